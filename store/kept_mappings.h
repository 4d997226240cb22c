#pragma once

#include "store/file_system.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <vector>

// A read-only shared mapping of a whole file and some room past its end, through a descriptor
// of its own: unmapped and closed when its last holder lets go. It is the file's own pages, so
// it shows every write to the file at once, from any program.
class FileMapping {
public:
    FileMapping(int fd, FileIdentity identity, const std::uint8_t* base, std::size_t length)
        : fd_(fd), identity_(identity), base_(base), length_(length)
    {
    }
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    int Descriptor() const { return fd_; }
    FileIdentity Identity() const { return identity_; }
    const std::uint8_t* Base() const { return base_; }
    std::size_t Length() const { return length_; }

private:
    int fd_;
    FileIdentity identity_;
    const std::uint8_t* base_;
    std::size_t length_;
};

// The mappings of the last few files read through one, kept by the files' identity after their
// handles close, so that the next command's handles of the same files read through them at
// once instead of mapping and faulting the pages in again. Owned by the file system that reads
// through them; safe to use from several threads.
class KeptMappings {
public:
    static constexpr std::size_t kMaxKept = 8;

    // The kept mapping of that file, if any. Every lookup but one that finds its file, and every
    // mapping made, first drops the mappings of files whose last name is gone.
    std::shared_ptr<const FileMapping> Find(FileIdentity identity);
    // Maps the whole file open at `fd` and keeps the mapping, in place of a shorter one of the
    // same file; gives the longer of the two, or nothing when the file cannot be mapped.
    std::shared_ptr<const FileMapping> MapAndKeep(int fd);

    std::size_t Count();
    // Lets go of every kept mapping; those a handle still reads through end with it.
    void Clear();
    // How many mappings have been made since the program started.
    std::uint64_t MappingsMade();

private:
    void DropRemovedFiles();

    std::mutex mutex_;
    // The most recently used first.
    std::vector<std::shared_ptr<const FileMapping>> kept_;
    std::uint64_t made_ = 0;
};
