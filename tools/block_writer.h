#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Appends bytes to the end of an existing file through a large buffer: the bulk writes of the
// generator, one system call per few megabytes. Failures throw a ToolError naming the file and
// the system's reason.
class BlockWriter {
public:
    explicit BlockWriter(const std::string& path);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void Append(std::span<const std::uint8_t> bytes);
    // Writes what is buffered and closes the file.
    void Finish();

private:
    void Flush();

    std::string path_;
    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
};
