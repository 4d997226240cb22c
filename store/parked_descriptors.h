#pragma once

#include "store/kept_mappings.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Descriptors of regular files the program has closed, kept open for the next opening of the
// same name in the same mode, so that a command's few files cost one stat each instead of an
// open, an fstat and a close. One is given again only while the name still leads to the file
// it was opened on: a file replaced by rename or removed is opened afresh. A descriptor is
// parked holding no lock and no mapping; nothing read through it is kept. A descriptor parked
// by another process (this one's parent, before a fork) is never given: it shares the parent's
// open file description, and with it the parent's locks.
class ParkedDescriptors {
public:
    static constexpr std::size_t kMaxParked = 16;

    ParkedDescriptors() = default;
    ~ParkedDescriptors();
    ParkedDescriptors(const ParkedDescriptors&) = delete;
    ParkedDescriptors& operator=(const ParkedDescriptors&) = delete;

    // Whether a descriptor of `path` in `flags` is parked, so that stating the path is worth it.
    bool Holds(const std::string& path, int flags);
    // A parked descriptor of `path` in `flags` open on the file `identity`, taken out of the
    // park; -1 when there is none. Those of `path` open on another file are closed.
    int Take(const std::string& path, int flags, FileIdentity identity);
    // Parks `fd`, open on `identity` as `path` in `flags`; the longest parked goes when full.
    void Park(const std::string& path, int flags, FileIdentity identity, int fd);
    // Closes the descriptors of files whose last name is gone: each holds its file's space on
    // the disk. Called when a file not parked is opened, not on every opening, as every check
    // costs a system call.
    void CloseRemovedFiles();
    // Closes every parked descriptor.
    void CloseAll();

    std::size_t Count();
    // How many openings were served by a parked descriptor since the program started.
    std::uint64_t Reused();

private:
    struct Parked {
        std::string path;
        int flags = 0;
        FileIdentity identity;
        int fd = -1;
        std::uint64_t owner = 0; // the ProcessToken of the process that parked it
    };

    void CloseRemovedFilesLocked();

    std::mutex mutex_;
    // The most recently parked last.
    std::vector<Parked> parked_;
    std::uint64_t reused_ = 0;
};
