/*
 * Keeps descriptors open so that a later request for the same path with the same flags can reuse
 * one. Park stores a descriptor with its path, flags, file identity and owning process; Take hands
 * it out again only if all four match. An entry leaving the list is closed unless Take returns it,
 * and mutex_ guards both the list and the reuse count.
 */
#include "store/parked_descriptors.h"

#include "store/file_shape.h"
#include "store/process_token.h"

#include <algorithm>
#include <unistd.h>

ParkedDescriptors::~ParkedDescriptors() { CloseAll(); }

void ParkedDescriptors::CloseAll()
{
    const std::lock_guard lock(mutex_);
    for (const Parked& one : parked_) {
        ::close(one.fd);
    }
    parked_.clear();
}

// Does not compare the file's identity, so Take can still return -1 after this says true.
bool ParkedDescriptors::Holds(const std::string& path, int flags)
{
    const std::lock_guard lock(mutex_);
    const std::uint64_t self = ProcessToken();
    return std::any_of(parked_.begin(), parked_.end(), [&](const Parked& one) {
        return one.owner == self && one.flags == flags && one.path == path;
    });
}

int ParkedDescriptors::Take(const std::string& path, int flags, FileIdentity identity)
{
    const std::lock_guard lock(mutex_);
    int found = -1;
    const std::uint64_t self = ProcessToken();
    std::erase_if(parked_, [&](const Parked& one) {
        if (one.owner != self) {
            // Parked before a fork: this process's copy of the descriptor goes.
            ::close(one.fd);
            return true;
        }
        if (one.flags != flags || one.path != path) {
            return false;
        }
        if (one.identity != identity) {
            // The name leads to another file now; this one is not asked for by it again.
            ::close(one.fd);
            return true;
        }
        // With two matches the first parked goes out and the second stays for a later call.
        if (found >= 0) {
            return false;
        }
        found = one.fd;
        return true;
    });
    if (found >= 0) {
        ++reused_;
    }
    return found;
}

void ParkedDescriptors::Park(const std::string& path, int flags, FileIdentity identity, int fd)
{
    const std::lock_guard lock(mutex_);
    // Park appends, so the front is the descriptor parked longest.
    if (parked_.size() >= kMaxParked) {
        ::close(parked_.front().fd);
        parked_.erase(parked_.begin());
    }
    parked_.push_back({path, flags, identity, fd, ProcessToken()});
}

std::size_t ParkedDescriptors::Count()
{
    const std::lock_guard lock(mutex_);
    CloseRemovedFilesLocked();
    return parked_.size();
}

std::uint64_t ParkedDescriptors::Reused()
{
    const std::lock_guard lock(mutex_);
    return reused_;
}

void ParkedDescriptors::CloseRemovedFiles()
{
    const std::lock_guard lock(mutex_);
    CloseRemovedFilesLocked();
}

// Callers hold mutex_. A link count of zero means the file's last name is gone, and an open
// descriptor would keep its disk space in use.
void ParkedDescriptors::CloseRemovedFilesLocked()
{
    std::erase_if(parked_, [](const Parked& one) {
        if (const std::optional<FileShape> info = ShapeOfDescriptor(one.fd); info && info->links > 0) {
            return false;
        }
        ::close(one.fd);
        return true;
    });
}
