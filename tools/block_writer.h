#pragma once

#include "store/file_system.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Appends bytes to the end of an existing file through a large buffer: the bulk writes of the
// generator, one system call per few megabytes. Failures throw a ToolError naming the file and
// the system's reason.
class BlockWriter {
public:
    BlockWriter(FileSystem& system, const std::string& path);
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void Append(std::span<const std::uint8_t> bytes);
    // Writes what is buffered, puts the file on the disk and closes it.
    void Finish();

private:
    void Flush();

    std::string path_;
    std::unique_ptr<FileHandle> file_;
    std::uint64_t end_ = 0;
    std::vector<std::uint8_t> buffer_;
};
