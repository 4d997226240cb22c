#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>

// Every file operation of the program and the tools goes through this narrow interface, so
// that tests can fail any one of them, shorten a transfer or cut the power. Failures throw
// std::system_error holding the system's error number (generic category); each caller turns
// that number into its own message.

enum class PathType { Missing, Regular, Directory, Other };

enum class OpenMode {
    ReadWrite,        // an existing file
    ReadOnly,         // an existing file
    CreateOrTruncate, // read-write; made when missing, cut to zero length otherwise
    CreateNew,        // read-write; refused with EEXIST when the name exists in any form
};

enum class LockKind { Shared, Exclusive };

// What the system tells of a file without reading it: which file the name leads to, its size,
// and when its content and its entry last changed. Two equal stamps of one name, taken at two
// moments, mean that nothing wrote the file in between, as far as the system can tell.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One read of a batch: the bytes at `offset` of a file, into `bytes`.
struct PartRead {
    std::uint64_t offset = 0;
    std::span<std::uint8_t> bytes;
};

// What a file is, whatever names it goes by.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class FileHandle {
public:
    virtual ~FileHandle() = default;

    // One transfer at `offset`: the number of bytes moved, which may be fewer than asked; a
    // read returns 0 at the end of the file. Interrupted calls are repeated inside.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
    // A hint that `length` bytes at `offset` will be read soon, so that a handle that can
    // start bringing them in does, alongside other work. Nothing is read or checked.
    virtual void WillRead(std::uint64_t /*offset*/, std::size_t /*length*/) {}
    // Reads of many small parts in one call, for a handle that serves them cheaper together:
    // makes as many of `reads`, from the first on, whole, and returns how many; the caller
    // reads the others with ReadAt. Makes none unless a handle says otherwise.
    virtual std::size_t ReadEachAt(std::span<const PartRead> /*reads*/) { return 0; }
    virtual std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // Writes all of `pieces`, one after the other, from `offset` on.
    virtual void WriteGathered(std::uint64_t offset, std::span<const std::span<const std::uint8_t>> pieces);
    virtual std::uint64_t Size() = 0;
    virtual PathType Type() = 0;
    // The device and inode of the file open, so that two names of one file (links) are told.
    virtual FileIdentity Identity() = 0;
    virtual void Truncate(std::uint64_t size) = 0;
    // Puts the file's data and size on the disk (not its times).
    virtual void Sync() = 0;
    // Writes all of `bytes` at `offset` and puts them on the disk with what reading them back
    // needs, as a write and a Sync do; other writes of the file not yet flushed may stay so.
    virtual void WriteDurably(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // An advisory lock of the whole file, held by this handle until it is closed, whatever
    // other handles of the same file do. Tries until `timeout` has passed; false when another
    // holder kept it that long.
    virtual bool Lock(LockKind kind, std::chrono::milliseconds timeout) = 0;
    // Reports a failed close; the handle is closed afterwards all the same.
    virtual void Close() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Never blocks on a FIFO or a device: check Type() before reading from what was opened.
    virtual std::unique_ptr<FileHandle> Open(const std::string& path, OpenMode mode) = 0;
    // The type of what the path names, links followed.
    virtual PathType TypeOf(const std::string& path) = 0;
    // The stamp of what the path names, links followed; a name that cannot be looked at gives
    // the stamp of a missing file.
    virtual FileStamp StampOf(const std::string& path) = 0;
    // Whether the name itself is a symbolic link, whatever it leads to (nothing, too).
    virtual bool IsLink(const std::string& path) = 0;
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    virtual void Remove(const std::string& path) = 0;
    // Puts the directory's entries (files made, renamed, removed) on the disk.
    virtual void SyncDirectory(const std::string& path) = 0;
    // What tells this run of the machine from the next: it changes when the machine restarts,
    // and with it whatever was written and not put on the disk may be gone.
    virtual std::string BootId() = 0;
    // Lets go of whatever the file system keeps of files no longer open (descriptors, mappings),
    // so that the files of a database closed or left for another are released at once.
    virtual void ReleaseCaches() {}
    // A lock that keeps every program that takes it from replacing the files at `paths` is being
    // taken: until the matching ReleaseNames, a file system may trust what it last found at
    // those names, except where this program itself changes them through it (HeldNames).
    virtual void HoldNames(std::span<const std::string> /*paths*/) {}
    virtual void ReleaseNames(std::span<const std::string> /*paths*/) {}
};

// The operating system's files, for the program's tools and whatever is not a database the
// window has open; that database has a file system of its own (FileSet).
FileSystem& RealFileSystem();

// The folder that holds `path`: what precedes its last '/', "." when it has none.
std::string DirectoryOf(const std::string& path);
