#pragma once

#include "store/file_system.h"

#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

// An output stream into a file handle through a large buffer. A failed write puts the stream
// in its bad state and keeps the error number; Finish reports it.
class FileOutput : private std::streambuf {
public:
    explicit FileOutput(std::unique_ptr<FileHandle> file);
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    std::ostream& Stream() { return stream_; }
    // Writes what is buffered, puts the file on the disk and closes it; throws
    // std::system_error with the first failure.
    void Finish();

private:
    int_type overflow(int_type byte) override;
    int sync() override;
    bool Drain();

    std::unique_ptr<FileHandle> file_;
    std::vector<char> buffer_;
    std::uint64_t offset_ = 0;
    int error_ = 0;
    std::ostream stream_;
};
