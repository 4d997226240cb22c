#pragma once

#include "store/file_system.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The real file system with faults on demand, for tests. Every call, of the file system or of
// a handle it opened, gets the next number from 1 on. A chosen call can fail with any error
// number, move only part of its bytes, or be the last before a power cut, which drops every
// change not yet synced: written bytes and sizes back to what the last sync of each file left,
// files made, renamed or removed since their folder's last sync back as they were. Syncs are
// only recorded, not done: the power cut is what shows their effect, and real ones are slow.
class FaultFileSystem final : public FileSystem {
public:
    explicit FaultFileSystem(FileSystem& real = RealFileSystem()) : real_(real) {}

    // The calls made since the last Reset().
    long Calls() const { return calls_; }
    // What the numbered call was, as "WriteAt /path", for test traces.
    const std::string& CallName(long call) const { return names_.at(static_cast<std::size_t>(call - 1)); }
    // Where the numbered call read or wrote in its file; 0 for every other call.
    std::uint64_t CallOffset(long call) const { return offsets_.at(static_cast<std::size_t>(call - 1)); }
    // Numbers calls from 1 again, disarms every fault and forgets what is unsynced: what the
    // files hold now counts as on the disk.
    void Reset();

    // The call throws `error` and changes nothing.
    void FailCall(long call, int error);
    // The call's read or write moves half its bytes, rounded down.
    void ShortTransferAt(long call);
    // The call does its work, then the power goes: every later call fails with EIO. Of the
    // places written since their file's last sync (numbered from 0 in the order first written),
    // those whose bit is set in `kept` hold their last bytes all the same, as pages written
    // back in any order would; the others hold what they held before.
    void PowerCutAfter(long call, std::uint32_t kept = 0);
    // From now on a power cut treats every 512-byte sector of a write as a place of its own,
    // as a disk that tears a write between sectors does.
    void TearWritesIntoSectors() { tornSectors_ = true; }
    // How many places written since their file's last sync the last power cut found.
    int UnsyncedPlacesAtCut() const { return unsyncedPlacesAtCut_; }
    // Media that cannot be written: every opening to write, every rename and removal fails
    // with EROFS until Reset.
    void MakeReadOnly() { readOnly_ = true; }
    // A disk that fills up: after `writes` more writes every write fails with ENOSPC.
    void FillDiskAfterWrites(long writes);

    std::unique_ptr<FileHandle> Open(const std::string& path, OpenMode mode) override;
    PathType TypeOf(const std::string& path) override;
    FileStamp StampOf(const std::string& path) override { return real_.StampOf(path); }
    bool IsLink(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void SyncDirectory(const std::string& path) override;
    // The real boot id, changed by every power cut: after one the machine has restarted.
    std::string BootId() override;

private:
    friend class CallScope;
    friend class FaultFile;

    enum class Fault { None, Fail, Short };

    // One change not yet on the disk, undone in reverse order by a power cut.
    struct Undo {
        enum Kind { Data, Created, Removed, Renamed };
        Undo(Kind what, int identity) : kind(what), file(identity) {}

        Kind kind;
        int file;                         // the file's identity
        std::string path;                 // Created, Removed: its path; Renamed: the old path
        std::string target;               // Renamed: the new path
        bool written = false;             // Data: made by a write, not by cutting the file
        std::uint64_t sizeBefore = 0;     // Data: the size before the change
        std::uint64_t offset = 0;         // Data: where `bytes` stood
        std::vector<std::uint8_t> bytes;  // Data: overwritten bytes; Removed: the content
        std::optional<std::vector<std::uint8_t>> replaced; // Renamed: a target it replaced
        int replacedFile = -1;                             // Renamed: that target's identity
    };

    // Numbers the call and applies what is armed for it; throws when it is to fail.
    Fault Enter(const std::string& name, std::uint64_t offset);
    void Leave();
    void CutPower();
    int IdentityOf(const std::string& path);
    std::vector<std::uint8_t> Content(const std::string& path);
    void Rewrite(const std::string& path, const std::vector<std::uint8_t>& bytes);
    void RecordData(int file, FileHandle& handle, std::uint64_t offset, std::uint64_t length, std::uint64_t size,
                    bool written);
    // For each Data change of the journal, whether the cut keeps it.
    std::vector<bool> KeptChanges();
    void Synced(int file);

    FileSystem& real_;
    long calls_ = 0;
    std::vector<std::string> names_;
    std::vector<std::uint64_t> offsets_;
    std::map<long, int> failures_;
    std::map<long, bool> shortCalls_;
    long powerCutAfter_ = 0;
    std::uint32_t keptAtCut_ = 0;
    int unsyncedPlacesAtCut_ = 0;
    long writesBeforeFull_ = -1;
    bool dark_ = false;
    int powerCuts_ = 0;
    bool tornSectors_ = false;
    bool readOnly_ = false;
    std::map<std::string, int> identities_;
    int nextIdentity_ = 0;
    std::vector<Undo> journal_;
};
