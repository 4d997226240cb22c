#include "store/parked_descriptors.h"

#include <algorithm>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

ParkedDescriptors& ParkedDescriptors::Shared()
{
    static ParkedDescriptors shared;
    // A child made by fork shares the open file descriptions of the parent's descriptors, and a
    // lock belongs to the description: a descriptor the child took from the park would share
    // its locks with the parent. So the child starts with an empty park.
    static const bool forkHandled = [] {
        ::pthread_atfork([] { shared.mutex_.lock(); }, [] { shared.mutex_.unlock(); },
                         [] {
                             for (const Parked& one : shared.parked_) {
                                 ::close(one.fd);
                             }
                             shared.parked_.clear();
                             shared.mutex_.unlock();
                         });
        return true;
    }();
    static_cast<void>(forkHandled);
    return shared;
}

bool ParkedDescriptors::Holds(const std::string& path, int flags)
{
    const std::lock_guard lock(mutex_);
    return std::any_of(parked_.begin(), parked_.end(),
                       [&](const Parked& one) { return one.flags == flags && one.path == path; });
}

int ParkedDescriptors::Take(const std::string& path, int flags, FileIdentity identity)
{
    const std::lock_guard lock(mutex_);
    int found = -1;
    std::erase_if(parked_, [&](const Parked& one) {
        if (one.flags != flags || one.path != path) {
            return false;
        }
        if (one.identity != identity) {
            // The name leads to another file now; this one is not asked for by it again.
            ::close(one.fd);
            return true;
        }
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
    if (parked_.size() >= kMaxParked) {
        ::close(parked_.front().fd);
        parked_.erase(parked_.begin());
    }
    parked_.push_back({path, flags, identity, fd});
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

void ParkedDescriptors::CloseRemovedFilesLocked()
{
    std::erase_if(parked_, [](const Parked& one) {
        struct stat info {};
        if (::fstat(one.fd, &info) == 0 && info.st_nlink > 0) {
            return false;
        }
        ::close(one.fd);
        return true;
    });
}
