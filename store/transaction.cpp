#include "store/transaction.h"

#include "store/io_error.h"
#include "store/level.h"
#include "store/whole_transfer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <system_error>
#include <thread>

namespace {

// Equal bytes shorter than this between two changed runs of one record are journalled with
// them: a range costs its own head of 16 bytes.
constexpr std::size_t kJoinGap = 16;

IoError WriteFailure(const std::system_error& error, const RecordFile& file)
{
    return IoError::FromSystem(error.code().value(), IoStep::Write, file.Path());
}

std::unique_ptr<FileHandle> OpenForWriting(const RecordFile& file)
{
    try {
        return file.System().Open(file.Path(), OpenMode::ReadWrite);
    } catch (const std::system_error& error) {
        throw WriteFailure(error, file);
    }
}

// Writes pieces of one file, given in ascending order of offset, in few large writes: pieces
// close together are joined into one chunk, the file's own bytes between them read in, so that
// thousands of small ranges cost a few system calls instead of one each.
class ChunkedWriter {
public:
    explicit ChunkedWriter(FileHandle& handle) : handle_(handle) {}

    void Put(std::uint64_t offset, std::span<const std::uint8_t> bytes)
    {
        const std::uint64_t end = start_ + chunk_.size();
        if (!chunk_.empty() && (offset < end || offset - end > kChunkGap || offset + bytes.size() - start_ > kChunk)) {
            Flush();
        }
        if (chunk_.empty()) {
            start_ = offset;
        } else if (offset > end) {
            const std::size_t used = chunk_.size();
            chunk_.resize(used + static_cast<std::size_t>(offset - end));
            // The file's bytes between two pieces; zeros past its end.
            ReadOrZeros(handle_, end, std::span(chunk_).subspan(used));
        }
        chunk_.insert(chunk_.end(), bytes.begin(), bytes.end());
    }

    void Flush()
    {
        if (!chunk_.empty()) {
            WriteWhole(handle_, start_, chunk_);
            chunk_.clear();
        }
    }

private:
    static constexpr std::uint64_t kChunkGap = 4096;
    static constexpr std::uint64_t kChunk = 1U << 20;

    FileHandle& handle_;
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> chunk_;
};

// Records read at once to find what a command changed in them.
constexpr std::size_t kRunRecords = 1024;

// Calls `run(first, last)` for each run of consecutive slots in `slots` (ascending), as
// positions [first, last) in it, none longer than `longest`.
template <class Run>
void ForEachRun(std::span<const Slot> slots, std::size_t longest, Run&& run)
{
    for (std::size_t first = 0; first < slots.size();) {
        std::size_t last = first + 1;
        while (last < slots.size() && slots[last] == slots[last - 1] + 1 && last - first < longest) {
            ++last;
        }
        run(first, last);
        first = last;
    }
}

// The runs where `after` differs from `before`, joined across short equal stretches.
void AddDifferences(FileChange& change, std::uint64_t offset, std::span<const std::uint8_t> before,
                    std::span<const std::uint8_t> after)
{
    std::size_t i = 0;
    const std::size_t size = after.size();
    while (i < size) {
        // Equal stretches, most of a record, are passed a cache line, then eight bytes, at a time.
        while (i + 64 <= size && std::memcmp(before.data() + i, after.data() + i, 64) == 0) {
            i += 64;
        }
        while (i + 8 <= size && std::memcmp(before.data() + i, after.data() + i, 8) == 0) {
            i += 8;
        }
        while (i < size && before[i] == after[i]) {
            ++i;
        }
        if (i == size) {
            return;
        }
        const std::size_t start = i;
        std::size_t end = i;
        while (i < size) {
            if (before[i] != after[i]) {
                end = ++i;
            } else if (i - end >= kJoinGap) {
                break;
            } else {
                ++i;
            }
        }
        change.AddRange(offset + start, before.subspan(start, end - start), after.subspan(start, end - start));
    }
}

// Adds to `change` where the records kept for `slots` (ascending) differ from the file's.
void DescribeSlots(FileHandle& handle, const PendingRecords& pending, std::span<const Slot> slots,
                   std::size_t recordSize, FileChange& change)
{
    // The file's records of one run, read over whole: nothing is filled in first.
    const auto before = std::make_unique_for_overwrite<std::uint8_t[]>(std::min(slots.size(), kRunRecords) * recordSize);
    std::vector<std::uint8_t> scratch(recordSize);
    ForEachRun(slots, kRunRecords, [&](std::size_t first, std::size_t last) {
        const std::uint64_t offset = static_cast<std::uint64_t>(slots[first]) * recordSize;
        const std::span run(before.get(), (last - first) * recordSize);
        ReadOrZeros(handle, offset, run);
        for (std::size_t k = first; k < last; ++k) {
            AddDifferences(change, static_cast<std::uint64_t>(slots[k]) * recordSize,
                           run.subspan((k - first) * recordSize, recordSize), pending.Whole(slots[k], scratch));
        }
    });
}

// From this many records of one file on, a change is large: the second half of its records is
// described on a thread of its own (reading and comparing megabytes of records takes longer
// than starting one).
constexpr std::size_t kLargeChange = 4096;

// DescribeSlots of the first half of `slots` through `handle`, and of the second half at the
// same time through `second`, a handle of its own to the same file, their ranges joined in
// order. A failure on either side is the one thrown. When no thread can be started, all of
// them on this one.
void DescribeOnTwoThreads(FileHandle& handle, FileHandle& second, const PendingRecords& pending,
                          std::span<const Slot> slots, std::size_t recordSize, FileChange& change)
{
    const std::size_t half = slots.size() / 2;
    FileChange tail;
    std::exception_ptr tailFailure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                DescribeSlots(second, pending, slots.subspan(half), recordSize, tail);
            } catch (...) {
                tailFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        second.Close();
        DescribeSlots(handle, pending, slots, recordSize, change);
        return;
    }
    try {
        DescribeSlots(handle, pending, slots.first(half), recordSize, change);
    } catch (...) {
        worker.join();
        throw;
    }
    worker.join();
    if (tailFailure) {
        std::rethrow_exception(tailFailure);
    }
    second.Close();
    change.Append(tail);
}

} // namespace

Transaction::Transaction(FileSet& files) : files_(files)
{
    for (const Level level : kLevels) {
        FileOf(files_, level).Defer(&pending_[IndexOf(level)]);
    }
}

Transaction::~Transaction()
{
    for (const Level level : kLevels) {
        FileOf(files_, level).Defer(nullptr);
    }
}

bool Transaction::Empty() const
{
    return std::all_of(pending_.begin(), pending_.end(), [](const PendingRecords& p) { return p.Empty(); });
}

JournalEntry Transaction::Describe(std::uint64_t sequence)
{
    JournalEntry entry{sequence, {}};
    for (const Level level : kLevels) {
        const PendingRecords& pending = pending_[IndexOf(level)];
        if (pending.Empty()) {
            continue;
        }
        const RecordFile& file = FileOf(files_, level);
        const auto recordSize = static_cast<std::size_t>(InfoOf(level).shape.size);
        auto& handle = handles_[IndexOf(level)];
        handle = OpenForWriting(file);
        slots_[IndexOf(level)] = pending.Slots();
        const std::vector<Slot>& slots = slots_[IndexOf(level)];
        FileChange change{static_cast<std::uint32_t>(IndexOf(level)), 0, 0, {}, {}};
        try {
            change.sizeBefore = handle->Size();
            change.sizeAfter = std::max(change.sizeBefore, static_cast<std::uint64_t>(pending.End()) * recordSize);
            if (slots.size() < kLargeChange) {
                DescribeSlots(*handle, pending, slots, recordSize, change);
            } else {
                DescribeOnTwoThreads(*handle, *OpenForWriting(file), pending, slots, recordSize, change);
            }
        } catch (const std::system_error& error) {
            throw WriteFailure(error, file);
        }
        if (!change.ranges.empty() || change.sizeAfter != change.sizeBefore) {
            entry.files.push_back(std::move(change));
        }
    }
    return entry;
}

void Transaction::WriteInPlace()
{
    for (const Level level : kLevels) {
        const std::unique_ptr<FileHandle> handle = std::move(handles_[IndexOf(level)]);
        if (!handle) {
            continue;
        }
        const PendingRecords& pending = pending_[IndexOf(level)];
        const auto recordSize = static_cast<std::uint64_t>(InfoOf(level).shape.size);
        const std::vector<Slot>& slots = slots_[IndexOf(level)];
        try {
            std::vector<std::span<const std::uint8_t>> records;
            ForEachRun(slots, slots.size(), [&](std::size_t first, std::size_t last) {
                records.clear();
                for (std::size_t k = first; k < last; ++k) {
                    pending.AppendPieces(slots[k], records);
                }
                handle->WriteGathered(static_cast<std::uint64_t>(slots[first]) * recordSize, records);
            });
            handle->Close();
        } catch (const std::system_error& error) {
            throw WriteFailure(error, FileOf(files_, level));
        }
    }
}

void ApplyEntry(FileSet& files, const JournalEntry& entry)
{
    for (const FileChange& change : entry.files) {
        const RecordFile& file = FileOf(files, LevelAt(change.file));
        const auto handle = OpenForWriting(file);
        try {
            const std::uint64_t size = handle->Size();
            if (size < change.sizeAfter) {
                handle->Truncate(change.sizeAfter);
            }
            ChunkedWriter writer(*handle);
            for (const JournalRange& range : change.ranges) {
                if (range.offset < change.sizeAfter) {
                    const auto inFile = std::min<std::uint64_t>(range.length, change.sizeAfter - range.offset);
                    writer.Put(range.offset, change.After(range).first(static_cast<std::size_t>(inFile)));
                }
            }
            writer.Flush();
            if (size > change.sizeAfter) {
                handle->Truncate(change.sizeAfter);
            }
            handle->Close();
        } catch (const std::system_error& error) {
            throw WriteFailure(error, file);
        }
    }
}
