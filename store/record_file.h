#pragma once

#include "store/slot.h"

#include <cstdint>
#include <span>
#include <string>

// One file of fixed-size records over a POSIX descriptor. Every operation either succeeds or
// throws IoError with the number of the failure. The record size is given when the file is
// opened or created, as the record files of the database have always worked.
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Remembers a path; nothing is opened. A descriptor still open is released first.
    void Name(const std::string& path);
    const std::string& Path() const { return path_; }
    bool IsNamed() const { return named_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Opens the existing file for reading and writing, shared, positioned at slot 0.
    void Open(int recordSize);
    // Creates the file or cuts it to zero length, and leaves it open.
    void Create(int recordSize);
    void Seek(Slot slot);
    void Read(std::span<std::uint8_t> record);
    void Write(std::span<const std::uint8_t> record);
    // Whole records in the file; a partial tail does not count.
    Slot Count() const;
    void Close();

    // Test seam: after `writes` more successful writes (of any file), every write fails with
    // "Disk full" until the seam is cleared. A negative value clears it.
    static void FailWritesAfter(long writes);

private:
    void OpenWith(int flags, int recordSize);
    void RequireOpen() const;

    std::string path_;
    bool named_ = false;
    int fd_ = -1;
    int recordSize_ = 0;
    Slot position_ = 0;
};
