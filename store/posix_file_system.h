#pragma once

#include "store/file_system.h"

// The file system of the operating system, through POSIX calls. Interrupted calls are
// repeated; every other failure keeps the exact error number.
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<FileHandle> Open(const std::string& path, OpenMode mode) override;
    PathType TypeOf(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void SyncDirectory(const std::string& path) override;
};
