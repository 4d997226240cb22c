/*
 * Keeps the journal of a database: a header with a base and an applied mark, each in a sector of
 * its own, followed by entries numbered one after the other. Look reads the header into a state,
 * from which EntriesToRecover and EnsureExists work. Append writes an entry, MarkApplied notes how
 * far the entries have been carried out, and Empty moves the base past them. These three share one
 * handle opened at first need, while the reading methods open and close their own.
 */
#include "store/journal_file.h"

#include "store/file_set.h"
#include "store/io_error.h"
#include "store/quoted_text.h"
#include "store/whole_transfer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace {

// Failures of opening and reading are classed as writes too: ENOSPC becomes DiskFull and EACCES
// AccessDenied, while ENOENT or EMFILE keeps the system's own reason.
IoError JournalIoFailure(const std::system_error& error, const std::string& path)
{
    return IoError::FromSystem(error.code().value(), IoStep::Write, path);
}

// Whether a whole entry carrying `sequence` starts at `offset`. Bytes left from before an
// emptying carry older numbers: telling them apart costs the read of an entry's head.
bool WholeEntryAt(FileHandle& handle, std::uint64_t offset, std::uint64_t size, std::uint64_t sequence)
{
    if (offset >= size) {
        return false;
    }
    std::array<std::uint8_t, kJournalEntryHead> head{};
    if (ReadUpTo(handle, offset, head) < head.size()) {
        return false;
    }
    const auto decoded = DecodeEntryHead(head);
    // The length is checked against the bytes left before memory is taken for it, so a garbled
    // head cannot ask for more than the file holds. The subtraction cannot wrap, as offset is
    // below size here.
    if (!decoded || decoded->sequence != sequence || decoded->length > size - offset) {
        return false;
    }
    std::vector<std::uint8_t> bytes(decoded->length);
    std::size_t length = 0;
    // A readable head may stand before a body that was only partly written, so the entry must
    // decode as a whole.
    return ReadUpTo(handle, offset, bytes) == bytes.size() && DecodeEntry(bytes, sequence, length).has_value();
}

} // namespace

std::string JournalPathOf(const std::string& districtPath) { return DeriveFileNames(districtPath).journal; }

JournalFile::JournalFile(FileSystem& system, const std::string& districtPath)
    : system_(system), districtPath_(districtPath), path_(JournalPathOf(districtPath)), owner_(FileNameOf(districtPath))
{
}

JournalFile::~JournalFile()
{
    if (writable_) {
        // Close may throw, and an exception leaving a destructor would end the program.
        try {
            writable_->Close();
        } catch (const std::system_error&) {
            // Only a descriptor of a file already flushed where it counts is lost.
        }
    }
}

std::string JournalFile::Damaged(const std::string& what) const
{
    return "Журнал базы " + QuotedText(path_) + " " + what +
           ". Ничего не изменено. Проверьте базу программой housing-tool check; если она в порядке, "
           "переименуйте или удалите файл журнала.";
}

// Null means that there is no journal, which each caller settles for itself: Look reports it as
// absent, Append fails, and MarkApplied and Empty do nothing. Any other failure to open is thrown.
std::unique_ptr<FileHandle> JournalFile::OpenExisting(OpenMode mode)
{
    std::unique_ptr<FileHandle> handle;
    try {
        handle = system_.Open(path_, mode);
    } catch (const std::system_error& error) {
        if (error.code().value() == ENOENT) {
            return nullptr;
        }
        throw JournalIoFailure(error, path_);
    }
    if (handle->Type() != PathType::Regular) {
        handle->Close();
        throw JournalError(Damaged("— не обычный файл"));
    }
    return handle;
}

JournalState JournalFile::Look()
{
    JournalState state;
    try {
        const auto handle = OpenExisting(OpenMode::ReadOnly);
        if (!handle) {
            return state;
        }
        state.exists = true;
        state.size = handle->Size();
        std::vector<std::uint8_t> header(kJournalHeaderSize);
        const std::size_t got = ReadUpTo(*handle, 0, header);
        const auto sector = std::span(header).first(kJournalSectorSize);
        // A stop while Start was making the file can leave it short or zeroed. It is reported as
        // blank rather than damaged, and EnsureExists then starts it anew.
        if (got < header.size() || std::all_of(sector.begin(), sector.end(), [](std::uint8_t b) { return b == 0; })) {
            // The header is written and flushed before any entry: without it there is none.
            handle->Close();
            state.blank = true;
            return state;
        }
        const auto base = DecodeBase(sector);
        if (!base) {
            handle->Close();
            throw JournalError(Damaged("повреждён: его заголовок не читается"));
        }
        state.base = base->sequence;
        state.making = base->making;
        state.owner = base->owner;
        const auto applied = DecodeApplied(std::span(header).subspan(kJournalSectorSize));
        // The mark is believed only within the boot that wrote it, since MarkApplied does not
        // flush. It must also not lie before the base or point outside the entries of the file; a
        // mark that fails is ignored, not treated as damage.
        if (applied && applied->bootId == BootIdField(system_.BootId()) && applied->sequence >= state.base &&
            applied->end >= kJournalHeaderSize && applied->end <= state.size) {
            state.appliedKnown = true;
            state.appliedSequence = applied->sequence;
            state.appliedEnd = applied->end;
        }
        state.entryFollows = WholeEntryAt(*handle, state.AppendAt(), state.size, state.Sequence() + 1);
        handle->Close();
    } catch (const std::system_error& error) {
        throw JournalIoFailure(error, path_);
    }
    return state;
}

std::vector<JournalEntry> JournalFile::EntriesToRecover(const JournalState& state)
{
    std::vector<JournalEntry> entries;
    // Without a believed mark every entry since the base is returned, including those that may
    // have been carried out already, so applying an entry a second time must do no harm.
    const std::uint64_t from = state.appliedKnown ? state.appliedEnd : kJournalHeaderSize;
    if (state.size <= from) {
        return entries;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.size - from));
    try {
        const auto handle = OpenExisting(OpenMode::ReadOnly);
        // The file may have shrunk or gone since Look, so only the bytes really read are decoded.
        bytes.resize(handle ? ReadUpTo(*handle, from, bytes) : 0);
        if (handle) {
            handle->Close();
        }
    } catch (const std::system_error& error) {
        throw JournalIoFailure(error, path_);
    }
    std::uint64_t sequence = state.Sequence() + 1;
    std::span<const std::uint8_t> rest(bytes);
    while (!rest.empty()) {
        std::size_t length = 0;
        auto entry = DecodeEntry(rest, sequence, length);
        // The first entry that is torn or carries another number ends the list. If 8 is expected
        // first and the file holds 8, 9 and then an old 5, the entries 8 and 9 are returned.
        if (!entry) {
            break;
        }
        entries.push_back(std::move(*entry));
        rest = rest.subspan(length);
        ++sequence;
    }
    return entries;
}

void JournalFile::EnsureExists(const JournalState& state)
{
    // Start truncates the file, so it may run only when there are no entries to lose.
    if (!state.exists || state.blank) {
        Start(false);
    }
}

void JournalFile::Start(bool making)
{
    // The shared handle is let go before the file is made anew; Writable opens it again when next
    // needed.
    writable_.reset();
    try {
        const auto handle = system_.Open(path_, OpenMode::CreateOrTruncate);
        if (handle->Type() != PathType::Regular) {
            handle->Close();
            throw JournalError(Damaged("— не обычный файл"));
        }
        WriteWhole(*handle, 0, EncodeBase({0, making, owner_}));
        WriteWhole(*handle, kJournalSectorSize, EncodeApplied({0, kJournalHeaderSize, BootIdField(system_.BootId())}));
        handle->Sync();
        handle->Close();
        // Flushing the file does not make its name in the folder durable, so the folder is flushed
        // as well.
        system_.SyncDirectory(DirectoryOf(path_));
    } catch (const std::system_error& error) {
        throw JournalIoFailure(error, path_);
    }
}

// A missing journal leaves nothing kept, so the next call tries to open it again.
FileHandle* JournalFile::Writable()
{
    if (!writable_) {
        writable_ = OpenExisting(OpenMode::ReadWrite);
    }
    return writable_.get();
}

void JournalFile::Append(const JournalEntry& entry, std::uint64_t at)
{
    try {
        FileHandle* handle = Writable();
        if (handle == nullptr) {
            // IoError is not a std::system_error, so it passes the handler below unchanged.
            throw IoError(IoError::FileNotFound, ENOENT);
        }
        try {
            handle->WriteDurably(at, entry.Encode());
        } catch (...) {
            // What was appended is not an entry anyone may rely on: cut it off again, as far as
            // the file lets us; recovery drops whatever stays all the same.
            try {
                handle->Truncate(at);
            } catch (const std::system_error&) {
            }
            throw;
        }
    } catch (const std::system_error& error) {
        throw JournalIoFailure(error, path_);
    }
}

// Written without a flush to keep it cheap: a lost mark only makes recovery return more entries.
// Without a journal nothing is marked.
void JournalFile::MarkApplied(std::uint64_t sequence, std::uint64_t end)
{
    try {
        if (FileHandle* handle = Writable()) {
            WriteWhole(*handle, kJournalSectorSize, EncodeApplied({sequence, end, BootIdField(system_.BootId())}));
        }
    } catch (const std::system_error& error) {
        throw JournalIoFailure(error, path_);
    }
}

// The entries up to `sequence` are not returned for recovery afterwards, so what they changed must
// already be durable in the record files. The header alone makes them void: after emptying at 40
// the next entry must carry 41, which no leftover does.
void JournalFile::Empty(std::uint64_t sequence)
{
    try {
        FileHandle* handle = Writable();
        if (handle == nullptr) {
            return;
        }
        WriteWhole(*handle, 0, EncodeBase({sequence, false, owner_}));
        WriteWhole(*handle, kJournalSectorSize,
                   EncodeApplied({sequence, kJournalHeaderSize, BootIdField(system_.BootId())}));
        // Up to kJournalKeptSize the file keeps its length, and later entries overwrite the old
        // bytes; only what lies beyond is cut off.
        if (handle->Size() > kJournalKeptSize) {
            handle->Truncate(kJournalKeptSize);
        }
        handle->Sync();
    } catch (const std::system_error& error) {
        throw JournalIoFailure(error, path_);
    }
}
