#pragma once

#include "store/file_system.h"
#include "store/pending_records.h"
#include "store/slot.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

// What names a device, a FIFO or anything else that is neither a regular file nor a folder,
// where a record file is expected. It is never read: reading one could block or never end.
class NotRegularFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How Create treats a file of that name already there.
enum class Creation { CutExisting, NewOnly };

// One file of fixed-size records. Every operation either succeeds or throws IoError with the
// number of the failure. The record size is given when the file is opened or created, as the
// record files of the database have always worked.
class RecordFile {
public:
    explicit RecordFile(FileSystem& system = RealFileSystem()) : system_(&system) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Remembers a path; nothing is opened. A file still open is closed first, and a failed
    // close is reported after the new name is taken.
    void Name(const std::string& path);
    const std::string& Path() const { return path_; }
    bool IsNamed() const { return named_; }
    bool IsOpen() const { return handle_ != nullptr; }
    FileSystem& System() const { return *system_; }
    // How many records at the file's start are the level's own (the header; in the district
    // file the root too): no chain may lead onto them.
    Slot ReservedRecords() const { return reservedRecords_; }
    void SetReservedRecords(Slot count) { reservedRecords_ = count; }

    // Opens the existing file for reading and writing, shared, positioned at slot 0.
    void Open(int recordSize);
    // The same for reading only, as read-only media allow.
    void OpenForReading(int recordSize);
    // Creates the file or cuts it to zero length, and leaves it open. NewOnly refuses any
    // existing name, a dangling link included.
    void Create(int recordSize, Creation how = Creation::CutExisting);
    void Seek(Slot slot);
    void Read(std::span<std::uint8_t> record);
    // The bytes from `offset` within the record at `slot`, e.g. only its key and its links; the
    // position stays. Fails as Read does when the file does not hold them.
    void ReadPart(Slot slot, int offset, std::span<std::uint8_t> bytes);
    // Reads each of `parts` as ReadPart does, in one call to the file where it serves them so.
    struct Part {
        Slot slot = NoLink;
        int offset = 0;
        std::span<std::uint8_t> bytes;
    };
    void ReadParts(std::span<const Part> parts);
    // A hint that the `length` bytes at `offset` of the record at `slot` will be read soon.
    void WillReadPart(Slot slot, int offset, std::size_t length);
    // A write that fails part-way past the old end of the file is cut back to whole records,
    // so a full disk never leaves a partial record behind.
    void Write(std::span<const std::uint8_t> record);
    // Writes a released slot's record, as Write does. All released slots of a file hold the
    // same image but for their link at `linkOffset`, so a command's transaction keeps one image
    // and each slot's link instead of a copy of each record.
    void WriteReleased(std::span<const std::uint8_t> record, std::size_t linkOffset);
    // The device and inode of the file open.
    FileIdentity Identity() const;
    // Whole records in the file; a partial tail does not count.
    Slot Count() const;
    // The file's length in bytes, a partial tail included.
    std::uint64_t ByteSize() const;
    // Puts everything written so far on the disk, data and size; a closed file is opened for
    // it and closed again.
    void Sync();
    // An advisory lock of the whole file, held until this file is closed; false when another
    // holder kept it for all of `wait`.
    bool Lock(LockKind kind, std::chrono::milliseconds wait);
    void Close();

    // While set, writes go to `pending` instead of the file and reads see them there: the
    // command's transaction commits them later. Null puts writes through again.
    void Defer(PendingRecords* pending) { pending_ = pending; }

private:
    void OpenWith(OpenMode mode, int recordSize);
    void RequireOpen() const;
    void ReadExactly(std::uint64_t offset, std::span<std::uint8_t> bytes);
    // Where the `length` bytes at `offset` of the record at `slot` lie in the file; refuses a
    // negative slot and a part that leaves the record.
    std::uint64_t OffsetOfPart(Slot slot, int offset, std::size_t length) const;
    void CutToWholeRecords();
    // Write, or WriteReleased when `releasedLink` is given.
    void WriteRecord(std::span<const std::uint8_t> record, std::optional<std::size_t> releasedLink);

    FileSystem* system_;
    std::string path_;
    bool named_ = false;
    std::unique_ptr<FileHandle> handle_;
    int recordSize_ = 0;
    Slot position_ = 0;
    Slot reservedRecords_ = 1;
    PendingRecords* pending_ = nullptr;
};
