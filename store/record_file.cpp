/*
 * Moves fixed-size records, or parts of them, between memory and one file by turning slot numbers
 * into byte offsets. Opening sets the record size and puts the position at slot 0; Read and Write
 * work at the position and advance it, while the part reads take a slot of their own. Short
 * transfers are repeated until the bytes are complete. While a transaction is set, writes go to it
 * and reads ask it before the file. System failures arrive as std::system_error and are passed on
 * as IoError.
 */
#include "store/record_file.h"

#include "store/io_error.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>

namespace {

// A missing file in a folder that is there is not found; without the folder the name itself
// is not a valid one.
IoError OpenFailure(int error, FileSystem& system, const std::string& path)
{
    // ENOENT is the same for a missing file and a missing folder, so the folder is looked up to
    // tell them apart. Other errors skip the lookup.
    if (error == ENOENT && system.TypeOf(DirectoryOf(path)) != PathType::Directory) {
        return IoError(IoError::InvalidFilename, error);
    }
    return IoError::FromSystem(error, IoStep::Open, path);
}

} // namespace

RecordFile::~RecordFile()
{
    if (handle_) {
        try {
            handle_->Close();
        } catch (const std::system_error&) {
            // Nothing can be reported from a destructor; Close() reports.
        }
    }
}

void RecordFile::Name(const std::string& path)
{
    // Moved out before anything can throw: if the close fails, the object already has the new name
    // and no open file.
    const std::unique_ptr<FileHandle> previous = std::move(handle_);
    path_ = path;
    named_ = true;
    if (previous) {
        try {
            previous->Close();
        } catch (const std::system_error& error) {
            throw IoError::FromSystem(error.code().value(), IoStep::Other, path_);
        }
    }
}

void RecordFile::OpenWith(OpenMode mode, int recordSize)
{
    if (!named_) {
        throw IoError(IoError::FileNotAssigned);
    }
    // Opening again closes the current file first, which also gives up its lock. If that close
    // fails, the new open is not tried.
    if (handle_) {
        Close();
    }
    // Held in a local until the type check passes, so a refused file never becomes the open one
    // and IsOpen() stays false.
    std::unique_ptr<FileHandle> handle;
    try {
        handle = system_->Open(path_, mode);
    } catch (const std::system_error& error) {
        throw OpenFailure(error.code().value(), *system_, path_);
    }
    try {
        // The type is asked of the open handle, not of the path, so the answer is about the very
        // object that later calls use. A read-only open of a directory can succeed on POSIX, which
        // is why directories are refused here.
        const PathType type = handle->Type();
        if (type == PathType::Directory) {
            throw IoError(IoError::AccessDenied, EISDIR);
        }
        if (type != PathType::Regular) {
            throw NotRegularFileError("Файл \"" + path_ +
                                      "\" — не обычный файл, а устройство или канал; файлом базы он быть не может.");
        }
    } catch (const std::system_error& error) {
        throw IoError::FromSystem(error.code().value(), IoStep::Other, path_);
    }
    handle_ = std::move(handle);
    recordSize_ = recordSize;
    position_ = 0;
}

void RecordFile::Open(int recordSize) { OpenWith(OpenMode::ReadWrite, recordSize); }

void RecordFile::OpenForReading(int recordSize) { OpenWith(OpenMode::ReadOnly, recordSize); }

void RecordFile::Create(int recordSize, Creation how)
{
    OpenWith(how == Creation::NewOnly ? OpenMode::CreateNew : OpenMode::CreateOrTruncate, recordSize);
}

void RecordFile::RequireOpen() const
{
    if (!handle_) {
        throw IoError(IoError::FileNotOpen);
    }
}

void RecordFile::Seek(Slot slot)
{
    RequireOpen();
    if (slot < 0) {
        throw IoError(IoError::InvalidSeek);
    }
    position_ = slot;
}

void RecordFile::Read(std::span<std::uint8_t> record)
{
    RequireOpen();
    const auto size = static_cast<std::size_t>(recordSize_);
    // A buffer of another size is refused before the file is touched, and the position stays.
    if (record.size() != size) {
        throw IoError(IoError::ReadBeyondEnd);
    }
    ReadExactly(static_cast<std::uint64_t>(position_) * size, record);
    // Reached only after a complete read, so after a failure the position still names the same
    // slot.
    ++position_;
}

void RecordFile::ReadPart(Slot slot, int offset, std::span<std::uint8_t> bytes)
{
    RequireOpen();
    ReadExactly(OffsetOfPart(slot, offset, bytes.size()), bytes);
}

void RecordFile::ReadParts(std::span<const Part> parts)
{
    RequireOpen();
    // The requests are collected in a fixed array, so the parts go in batches: 70 of them as 32,
    // 32 and 6.
    constexpr std::size_t kBatch = 32;
    std::array<PartRead, kBatch> reads;
    while (!parts.empty()) {
        const auto batch = parts.first(std::min(kBatch, parts.size()));
        parts = parts.subspan(batch.size());
        for (std::size_t at = 0; at < batch.size(); ++at) {
            const Part& part = batch[at];
            // Every part of a batch is checked before the batch is read. When a later batch is
            // refused, the buffers of the earlier ones are already filled.
            reads[at] = {OffsetOfPart(part.slot, part.offset, part.bytes.size()), part.bytes};
        }
        const auto made = std::span(reads).first(batch.size());
        // Records the transaction holds are read from it, one by one.
        std::size_t done = pending_ == nullptr ? handle_->ReadEachAt(made) : 0;
        // Takes up where ReadEachAt stopped, at the first part it did not serve. ReadExactly then
        // reads the rest and raises the proper IoError for a failure or the end of the file.
        for (; done < made.size(); ++done) {
            ReadExactly(made[done].offset, made[done].bytes);
        }
    }
}

std::uint64_t RecordFile::OffsetOfPart(Slot slot, int offset, std::size_t length) const
{
    if (slot < 0) {
        throw IoError(IoError::InvalidSeek);
    }
    // The length is compared with what remains after `offset`, which avoids a sum that could
    // overflow. In a 296-byte record, offset 288 takes up to 8 bytes; offset 296 passes only with
    // length 0.
    if (offset < 0 || offset > recordSize_ || length > static_cast<std::size_t>(recordSize_ - offset)) {
        throw IoError(IoError::ReadBeyondEnd);
    }
    // Widened before multiplying: slot 2,000,000 of 1280-byte records starts at byte
    // 2,560,000,000, more than a signed 32-bit number holds.
    return static_cast<std::uint64_t>(slot) * static_cast<std::uint64_t>(recordSize_) +
           static_cast<std::uint64_t>(offset);
}

void RecordFile::WillReadPart(Slot slot, int offset, std::size_t length)
{
    // As a mere hint, this ignores a closed file or a negative argument where ReadPart would
    // throw.
    if (handle_ != nullptr && slot >= 0 && offset >= 0) {
        handle_->WillRead(static_cast<std::uint64_t>(slot) * static_cast<std::uint64_t>(recordSize_) +
                              static_cast<std::uint64_t>(offset),
                          length);
    }
}

void RecordFile::ReadExactly(std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    if (pending_ != nullptr) {
        // Every read lies within one record.
        const auto size = static_cast<std::uint64_t>(recordSize_);
        // Splits the byte offset back into slot and place: with 296-byte records, 880 is byte 288
        // of slot 2. When CopyOut returns false, the transaction did not supply the bytes and the
        // file is read.
        if (pending_->CopyOut(static_cast<Slot>(offset / size), static_cast<std::size_t>(offset % size), bytes)) {
            return;
        }
    }
    std::size_t done = 0;
    // ReadAt may deliver less than asked, so the loop asks for the remainder. Zero bytes means the
    // end of the file, and a record cut short there fails like one that is absent.
    while (done < bytes.size()) {
        std::size_t got = 0;
        try {
            got = handle_->ReadAt(offset + done, bytes.subspan(done));
        } catch (const std::system_error& error) {
            throw IoError::FromSystem(error.code().value(), IoStep::Other, path_);
        }
        if (got == 0) {
            throw IoError(IoError::ReadBeyondEnd);
        }
        done += got;
    }
}

void RecordFile::CutToWholeRecords()
{
    try {
        const std::uint64_t size = handle_->Size();
        // With 296-byte records, 700 bytes leave a tail of 108 and are cut to 592. A size that is
        // already a multiple is left alone, so a failed overwrite inside the file removes no
        // record.
        const std::uint64_t tail = size % static_cast<std::uint64_t>(recordSize_);
        if (tail != 0) {
            handle_->Truncate(size - tail);
        }
    } catch (const std::system_error&) {
        // The write's own failure is the one to report; check finds a tail left here.
    }
}

void RecordFile::Write(std::span<const std::uint8_t> record) { WriteRecord(record, std::nullopt); }

void RecordFile::WriteReleased(std::span<const std::uint8_t> record, std::size_t linkOffset)
{
    WriteRecord(record, linkOffset);
}

void RecordFile::WriteRecord(std::span<const std::uint8_t> record, std::optional<std::size_t> releasedLink)
{
    // A closed file gives AccessDenied here, while the reads, through RequireOpen, give
    // FileNotOpen.
    if (!handle_) {
        throw IoError(IoError::AccessDenied);
    }
    const auto size = static_cast<std::size_t>(recordSize_);
    if (record.size() != size) {
        throw IoError(IoError::DiskFull, ENOSPC);
    }
    if (pending_ != nullptr) {
        if (releasedLink) {
            pending_->PutReleased(position_, record, *releasedLink);
        } else {
            pending_->Put(position_, record);
        }
        // Advances as after a write to the file, so a run of writes fills successive slots in
        // either mode.
        ++position_;
        return;
    }
    const auto offset = static_cast<std::uint64_t>(position_) * size;
    std::size_t done = 0;
    while (done < size) {
        std::size_t put = 0;
        try {
            put = handle_->WriteAt(offset + done, record.subspan(done));
        } catch (const std::system_error& error) {
            // If no byte was written, this record has left no tail to cut.
            if (done > 0) {
                CutToWholeRecords();
            }
            throw IoError::FromSystem(error.code().value(), IoStep::Write, path_);
        }
        // Without this check, a write that accepts nothing and reports no error would repeat
        // forever.
        if (put == 0) {
            if (done > 0) {
                CutToWholeRecords();
            }
            throw IoError(IoError::DiskFull, ENOSPC);
        }
        done += put;
    }
    ++position_;
}

std::uint64_t RecordFile::ByteSize() const
{
    RequireOpen();
    try {
        return handle_->Size();
    } catch (const std::system_error& error) {
        throw IoError::FromSystem(error.code().value(), IoStep::Other, path_);
    }
}

FileIdentity RecordFile::Identity() const
{
    RequireOpen();
    try {
        return handle_->Identity();
    } catch (const std::system_error& error) {
        throw IoError::FromSystem(error.code().value(), IoStep::Other);
    }
}

Slot RecordFile::Count() const
{
    const std::uint64_t records = ByteSize() / static_cast<std::uint64_t>(recordSize_);
    // Held at INT32_MAX so that the narrowing to Slot cannot wrap to a negative count.
    const Slot count = records > INT32_MAX ? INT32_MAX : static_cast<Slot>(records);
    // The transaction may hold records past the file's end, so the larger of the two ends counts.
    return pending_ != nullptr ? std::max(count, pending_->End()) : count;
}

void RecordFile::Sync()
{
    if (!named_) {
        throw IoError(IoError::FileNotAssigned);
    }
    try {
        if (handle_) {
            handle_->Sync();
        } else {
            // Syncing any descriptor of a file puts all of its written data on the disk.
            const auto handle = system_->Open(path_, OpenMode::ReadOnly);
            handle->Sync();
            handle->Close();
        }
    } catch (const std::system_error& error) {
        throw IoError::FromSystem(error.code().value(), IoStep::Write, path_);
    }
}

bool RecordFile::Lock(LockKind kind, std::chrono::milliseconds wait)
{
    RequireOpen();
    try {
        return handle_->Lock(kind, wait);
    } catch (const std::system_error& error) {
        throw IoError::FromSystem(error.code().value(), IoStep::Other, path_);
    }
}

void RecordFile::Close()
{
    RequireOpen();
    // Taken out of the member first, so the file counts as closed even when the close fails; a
    // second Close() then throws FileNotOpen.
    const std::unique_ptr<FileHandle> handle = std::move(handle_);
    try {
        handle->Close();
    } catch (const std::system_error& error) {
        throw IoError::FromSystem(error.code().value(), IoStep::Other, path_);
    }
}
