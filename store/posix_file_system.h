#pragma once

#include "store/file_system.h"
#include "store/held_names.h"
#include "store/kept_mappings.h"
#include "store/parked_descriptors.h"

#include <limits>

// The file system of the operating system, through POSIX calls. Interrupted calls are
// repeated; every other failure keeps the exact error number. A handle reads through a memory
// map of its file, which shows the file's bytes exactly as reading it would: at once when one
// is kept from an earlier handle of the same file, otherwise once it has read
// `readsBeforeMapping` times outside one (0: from its first read). A regular file opened
// without creating it is closed into the park of descriptors, for the next opening of the same
// name while it leads to the same file; while a database lock holds the name, whether it does is
// asked once (HeldNames). The parked descriptors and kept mappings belong to this instance:
// gone with it, or with ReleaseCaches.
class PosixFileSystem final : public FileSystem {
public:
    // A mapping is made once and kept for the commands after, so even a click that reads a few
    // hundred records is cheaper through it than through a system call per record.
    static constexpr int kReadsBeforeMapping = 0;
    // Every read from the file itself, kept mappings unused.
    static constexpr int kNeverMap = std::numeric_limits<int>::max();

    explicit PosixFileSystem(int readsBeforeMapping = kReadsBeforeMapping) : readsBeforeMapping_(readsBeforeMapping)
    {
    }

    std::unique_ptr<FileHandle> Open(const std::string& path, OpenMode mode) override;
    PathType TypeOf(const std::string& path) override;
    FileStamp StampOf(const std::string& path) override;
    bool IsLink(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void SyncDirectory(const std::string& path) override;
    // The kernel's boot id, read once.
    std::string BootId() override;
    void ReleaseCaches() override;
    void HoldNames(std::span<const std::string> paths) override { held_.Hold(paths); }
    void ReleaseNames(std::span<const std::string> paths) override { held_.Release(paths); }

    // How many reads outside a mapping a handle opened from now on makes before it maps.
    void SetReadsBeforeMapping(int reads) { readsBeforeMapping_ = reads; }
    KeptMappings& Mappings() { return mappings_; }
    ParkedDescriptors& Park() { return park_; }

private:
    int readsBeforeMapping_;
    KeptMappings mappings_;
    ParkedDescriptors park_;
    HeldNames held_;
};
