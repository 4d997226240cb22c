/*
 * Wraps a real file system so that tests can break it at a chosen call. Numbered operations open a
 * CallScope, which runs Enter, where armed errors are thrown, and later Leave, where an armed
 * power cut strikes. Changes reach the real files at once, while a shared journal keeps what
 * undoes them; syncs merely drop entries from it, and CutPower plays the rest backwards. Files are
 * tracked by identity numbers, as renames change paths under open handles. Internal helpers use
 * real_ directly and so take no numbers.
 */
#include "tests/fault_file_system.h"

#include "store/whole_transfer.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace {

[[noreturn]] void Fail(int error) { throw std::system_error(error, std::generic_category(), "injected"); }

} // namespace

// Numbers one call; a power cut armed for it happens when the call is over, however it ends.
class CallScope {
public:
    CallScope(FaultFileSystem& system, const std::string& name, std::uint64_t offset = 0) : system_(system)
    {
        fault_ = system.Enter(name, offset);
    }
    ~CallScope() { system_.Leave(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    bool Short() const { return fault_ == FaultFileSystem::Fault::Short; }

private:
    FaultFileSystem& system_;
    FaultFileSystem::Fault fault_;
};

class FaultFile final : public FileHandle {
public:
    FaultFile(FaultFileSystem& system, std::unique_ptr<FileHandle> real, std::string path, int identity)
        : system_(system), real_(std::move(real)), path_(std::move(path)), identity_(identity)
    {
    }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override
    {
        CallScope call(system_, "ReadAt " + path_, offset);
        return real_->ReadAt(offset, call.Short() ? bytes.first(bytes.size() / 2) : bytes);
    }

    std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override
    {
        CallScope call(system_, "WriteAt " + path_, offset);
        // Zero means full, -1 no limit. The scope is already open here, so a write refused for
        // space still has its number and can be followed by a power cut.
        if (system_.writesBeforeFull_ == 0) {
            Fail(ENOSPC);
        }
        const auto part = call.Short() ? bytes.first(bytes.size() / 2) : bytes;
        // Must come before the real write, since it reads the bytes about to be overwritten and
        // needs the old size.
        system_.RecordData(identity_, *real_, offset, part.size(), real_->Size(), true);
        const std::size_t put = real_->WriteAt(offset, part);
        if (system_.writesBeforeFull_ > 0) {
            --system_.writesBeforeFull_;
        }
        return put;
    }

    std::uint64_t Size() override
    {
        CallScope call(system_, "Size " + path_);
        return real_->Size();
    }

    PathType Type() override
    {
        CallScope call(system_, "Type " + path_);
        return real_->Type();
    }

    FileIdentity Identity() override { return real_->Identity(); }

    void Truncate(std::uint64_t size) override
    {
        CallScope call(system_, "Truncate " + path_);
        const std::uint64_t before = real_->Size();
        // Shrinking saves the tail that is lost: from 12 bytes to 2, the ten from offset 2 on.
        // Growing destroys nothing, so a zero-length entry holds just the old size.
        if (size < before) {
            system_.RecordData(identity_, *real_, size, before - size, before, false);
        } else {
            system_.RecordData(identity_, *real_, before, 0, before, false);
        }
        real_->Truncate(size);
    }

    void Sync() override
    {
        CallScope call(system_, "Sync " + path_);
        // Runs before the scope ends, so a cut armed for this very call already finds the file's
        // data flushed.
        system_.Synced(identity_);
    }

    // The write, then its flush as a call of its own, so that a cut between the two finds the
    // bytes unflushed, any of their sectors kept or lost. The flush is modelled as the whole
    // file's: what else a journal holds unflushed is the note of what is in place, which a
    // power cut makes void by itself.
    void WriteDurably(std::uint64_t offset, std::span<const std::uint8_t> bytes) override
    {
        // Writing through *this gives the writes their own numbers and journal entries; the scope
        // below opens only afterwards, because numbered calls must not nest.
        WriteWhole(*this, offset, bytes);
        CallScope call(system_, "SyncWritten " + path_);
        system_.Synced(identity_);
    }

    bool Lock(LockKind kind, std::chrono::milliseconds timeout) override
    {
        CallScope call(system_, "Lock " + path_);
        return real_->Lock(kind, timeout);
    }

    void Close() override
    {
        // Taken out of real_ first, so the real handle is released even when the numbered call
        // throws. The object must not be used after Close, failed or not, as real_ is then null.
        const std::unique_ptr<FileHandle> real = std::move(real_);
        CallScope call(system_, "Close " + path_);
        real->Close();
    }

private:
    FaultFileSystem& system_;
    std::unique_ptr<FileHandle> real_;
    std::string path_;
    int identity_;
};

// Leaves tornSectors_, powerCuts_ and the identities alone: handles still open keep their numbers,
// and BootId does not return to an earlier value.
void FaultFileSystem::Reset()
{
    calls_ = 0;
    names_.clear();
    offsets_.clear();
    failures_.clear();
    shortCalls_.clear();
    powerCutAfter_ = 0;
    keptAtCut_ = 0;
    writesBeforeFull_ = -1;
    dark_ = false;
    readOnly_ = false;
    journal_.clear();
}

void FaultFileSystem::FailCall(long call, int error) { failures_[call] = error; }

void FaultFileSystem::ShortTransferAt(long call) { shortCalls_[call] = true; }

void FaultFileSystem::PowerCutAfter(long call, std::uint32_t kept)
{
    powerCutAfter_ = call;
    keptAtCut_ = kept;
}

void FaultFileSystem::FillDiskAfterWrites(long writes) { writesBeforeFull_ = writes; }

FaultFileSystem::Fault FaultFileSystem::Enter(const std::string& name, std::uint64_t offset)
{
    // Recorded before any fault is raised, so failed calls are counted too and names_ and offsets_
    // stay in step with the numbers.
    ++calls_;
    names_.push_back(name);
    offsets_.push_back(offset);
    if (dark_) {
        Fail(EIO);
    }
    const auto failure = failures_.find(calls_);
    if (failure != failures_.end()) {
        Fail(failure->second);
    }
    return shortCalls_.contains(calls_) ? Fault::Short : Fault::None;
}

void FaultFileSystem::Leave()
{
    // calls_ must still be this call's number, which holds as long as no numbered call runs inside
    // another. Leave is called from a destructor, where an escaping exception would end the
    // program, hence the catch.
    if (!dark_ && calls_ == powerCutAfter_) {
        try {
            CutPower();
        } catch (const std::system_error&) {
            // The files are left as far as the cut got; the test reading them will show it.
        }
    }
}

std::vector<bool> FaultFileSystem::KeptChanges()
{
    // Maps file and offset to a place number in order of first writing, so repeated writes at one
    // offset share a bit.
    std::map<std::pair<int, std::uint64_t>, int> places;
    std::vector<bool> kept;
    for (const Undo& undo : journal_) {
        if (undo.kind != Undo::Data || !undo.written) {
            kept.push_back(false);
            continue;
        }
        const int place = places.try_emplace({undo.file, undo.offset}, static_cast<int>(places.size())).first->second;
        // With keptAtCut_ 2, binary 10, place 1 survives and place 0 is undone. Places from 32 on
        // have no bit and are dropped; shifting by that much would be undefined.
        kept.push_back(place < 32 && (keptAtCut_ >> place & 1U) != 0);
    }
    unsyncedPlacesAtCut_ = static_cast<int>(places.size());
    return kept;
}

std::string FaultFileSystem::BootId() { return real_.BootId() + "+" + std::to_string(powerCuts_); }

void FaultFileSystem::CutPower()
{
    dark_ = true;
    ++powerCuts_;
    std::map<int, std::string> pathOf;
    for (const auto& [path, identity] : identities_) {
        pathOf[identity] = path;
    }
    const std::vector<bool> kept = KeptChanges();
    // Backwards, because each entry describes the state just before its own change: a file renamed
    // and then removed has to be written back before it can be renamed back.
    for (std::size_t index = journal_.size(); index-- > 0;) {
        const Undo& undo = journal_[index];
        switch (undo.kind) {
        case Undo::Data: {
            const auto path = pathOf.find(undo.file);
            // No path is left for a file whose removal or replacement was already synced, so there
            // is nothing to restore its data into.
            if (path == pathOf.end() || kept[index]) {
                break;
            }
            auto file = real_.Open(path->second, OpenMode::ReadWrite);
            file->Truncate(undo.sizeBefore);
            for (std::size_t done = 0; done < undo.bytes.size();) {
                done += file->WriteAt(undo.offset + done, std::span(undo.bytes).subspan(done));
            }
            file->Close();
            break;
        }
        case Undo::Created:
            real_.Remove(undo.path);
            pathOf.erase(undo.file);
            break;
        case Undo::Removed:
            Rewrite(undo.path, undo.bytes);
            pathOf[undo.file] = undo.path;
            break;
        case Undo::Renamed:
            // Moved back before the replaced target is rewritten, or the rewrite would overwrite
            // the moved file.
            real_.Rename(undo.target, undo.path);
            pathOf[undo.file] = undo.path;
            if (undo.replaced) {
                Rewrite(undo.target, *undo.replaced);
                pathOf[undo.replacedFile] = undo.target;
            }
            break;
        }
    }
    journal_.clear();
    identities_.clear();
    for (const auto& [identity, path] : pathOf) {
        identities_[path] = identity;
    }
}

int FaultFileSystem::IdentityOf(const std::string& path)
{
    // Numbers are never reused: a file made again under a removed path gets a new one, so older
    // journal entries are not taken for its own.
    const auto [place, added] = identities_.try_emplace(path, nextIdentity_);
    if (added) {
        ++nextIdentity_;
    }
    return place->second;
}

std::vector<std::uint8_t> FaultFileSystem::Content(const std::string& path)
{
    auto file = real_.Open(path, OpenMode::ReadOnly);
    std::vector<std::uint8_t> bytes(file->Size());
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t got = file->ReadAt(done, std::span(bytes).subspan(done));
        if (got == 0) {
            bytes.resize(done);
        }
        done += got;
    }
    file->Close();
    return bytes;
}

void FaultFileSystem::Rewrite(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    auto file = real_.Open(path, OpenMode::CreateOrTruncate);
    for (std::size_t done = 0; done < bytes.size();) {
        done += file->WriteAt(done, std::span(bytes).subspan(done));
    }
    file->Close();
}

void FaultFileSystem::RecordData(int file, FileHandle& handle, std::uint64_t offset, std::uint64_t length,
                                 std::uint64_t size, bool written)
{
    constexpr std::uint64_t kSector = 512;
    std::uint64_t at = offset;
    const std::uint64_t end = offset + length;
    // Runs at least once, so a change of length zero still records the old size. With torn
    // sectors, 600 bytes at 500 become the pieces 500 to 512, 512 to 1024 and 1024 to 1100; if the
    // file held 600 bytes, they save 12, 88 and no bytes.
    do {
        const std::uint64_t pieceEnd = written && tornSectors_ ? std::min(end, (at / kSector + 1) * kSector) : end;
        Undo undo(Undo::Data, file);
        undo.written = written;
        undo.sizeBefore = size;
        undo.offset = at;
        if (at < size) {
            undo.bytes.resize(static_cast<std::size_t>(std::min(pieceEnd, size) - at));
            for (std::size_t done = 0; done < undo.bytes.size();) {
                done += handle.ReadAt(at + done, std::span(undo.bytes).subspan(done));
            }
        }
        journal_.push_back(std::move(undo));
        at = pieceEnd;
    } while (at < end);
}

void FaultFileSystem::Synced(int file)
{
    // Entries for making, renaming or removing stay until the folder is synced, so a synced file
    // can still vanish with its name.
    std::erase_if(journal_, [file](const Undo& undo) { return undo.kind == Undo::Data && undo.file == file; });
}

std::unique_ptr<FileHandle> FaultFileSystem::Open(const std::string& path, OpenMode mode)
{
    CallScope call(*this, "Open " + path);
    if (readOnly_ && mode != OpenMode::ReadOnly) {
        throw std::system_error(EROFS, std::generic_category(), "open");
    }
    const bool creating = mode == OpenMode::CreateOrTruncate || mode == OpenMode::CreateNew;
    // Asked before the real opening, which may itself make the file exist.
    const bool existed = real_.TypeOf(path) != PathType::Missing;
    std::optional<std::vector<std::uint8_t>> before;
    // Only regular files are read beforehand; reading a FIFO could block and a device may have no
    // end.
    if (mode == OpenMode::CreateOrTruncate && existed && real_.TypeOf(path) == PathType::Regular) {
        before = Content(path);
    }
    auto real = real_.Open(path, mode);
    const int identity = IdentityOf(path);
    if (creating && !existed) {
        Undo undo(Undo::Created, identity);
        undo.path = path;
        journal_.push_back(std::move(undo));
    } else if (before) {
        // written stays false, so a cut before the next sync brings the old content back whatever
        // its mask keeps.
        Undo undo(Undo::Data, identity);
        undo.sizeBefore = before->size();
        undo.bytes = std::move(*before);
        journal_.push_back(std::move(undo));
    }
    return std::make_unique<FaultFile>(*this, std::move(real), path, identity);
}

PathType FaultFileSystem::TypeOf(const std::string& path)
{
    CallScope call(*this, "TypeOf " + path);
    return real_.TypeOf(path);
}

bool FaultFileSystem::IsLink(const std::string& path)
{
    CallScope call(*this, "IsLink " + path);
    return real_.IsLink(path);
}

void FaultFileSystem::Rename(const std::string& from, const std::string& to)
{
    CallScope call(*this, "Rename " + from);
    if (readOnly_) {
        throw std::system_error(EROFS, std::generic_category(), "rename");
    }
    Undo undo(Undo::Renamed, IdentityOf(from));
    undo.path = from;
    undo.target = to;
    // Read before the real rename destroys the target.
    if (real_.TypeOf(to) == PathType::Regular) {
        undo.replaced = Content(to);
        undo.replacedFile = IdentityOf(to);
    }
    real_.Rename(from, to);
    // The identity follows the file to its new name, so changes made through a handle opened
    // earlier still find it.
    identities_.erase(from);
    identities_[to] = undo.file;
    journal_.push_back(std::move(undo));
}

void FaultFileSystem::Remove(const std::string& path)
{
    CallScope call(*this, "Remove " + path);
    if (readOnly_) {
        throw std::system_error(EROFS, std::generic_category(), "unlink");
    }
    std::vector<std::uint8_t> content;
    if (real_.TypeOf(path) == PathType::Regular) {
        content = Content(path);
    }
    real_.Remove(path);
    const int identity = IdentityOf(path);
    identities_.erase(path);
    Undo undo(Undo::Removed, identity);
    undo.path = path;
    undo.bytes = std::move(content);
    journal_.push_back(std::move(undo));
}

void FaultFileSystem::SyncDirectory(const std::string& path)
{
    CallScope call(*this, "SyncDirectory " + path);
    if (real_.TypeOf(path) != PathType::Directory) {
        Fail(ENOTDIR);
    }
    // A rename is filed under its target's folder, so syncing just the old folder leaves it
    // pending. Folders are compared as strings, so the path must be spelled as DirectoryOf gives
    // it.
    std::erase_if(journal_, [&path](const Undo& undo) {
        return undo.kind != Undo::Data && DirectoryOf(undo.kind == Undo::Renamed ? undo.target : undo.path) == path;
    });
}
