#include "store/kept_mappings.h"

#include "store/file_shape.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A descriptor of the file open at `fd` with an open file description of its own. A mapping
// holds the description it was made from, and the handle's lock belongs to that description:
// mapping through the handle's own descriptor, or a dup of it, would keep the lock taken for
// as long as the mapping is kept.
int ReopenForReading(int fd)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    int own = -1;
    do {
        own = ::open(link.c_str(), O_RDONLY | O_CLOEXEC);
    } while (own < 0 && errno == EINTR);
    return own;
}

// Room mapped past the file's end, so that the records added to it are read through the same
// mapping instead of a new one whose pages would all fault in afresh. Only bytes within the
// size a handle saw are ever read from it.
std::size_t LengthWithRoom(std::size_t size)
{
    constexpr std::size_t kLeastRoom = std::size_t{1} << 20;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = size + size / 8 + kLeastRoom;
    return (length + page - 1) / page * page;
}

} // namespace

FileMapping::~FileMapping()
{
    ::munmap(const_cast<std::uint8_t*>(base_), length_);
    ::close(fd_);
}

void KeptMappings::Clear()
{
    const std::lock_guard lock(mutex_);
    kept_.clear();
}

std::shared_ptr<const FileMapping> KeptMappings::Find(FileIdentity identity)
{
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(kept_.begin(), kept_.end(),
                                    [identity](const auto& mapping) { return mapping->Identity() == identity; });
    if (found == kept_.end()) {
        // Looked for only on a miss: a file just opened has a name, and the files of a command
        // are asked for again and again, each check costing a system call.
        DropRemovedFiles();
        return nullptr;
    }
    std::rotate(kept_.begin(), found, found + 1);
    return kept_.front();
}

std::shared_ptr<const FileMapping> KeptMappings::MapAndKeep(int fd)
{
    const int own = ReopenForReading(fd);
    if (own < 0) {
        return nullptr;
    }
    const std::optional<FileShape> info = ShapeOfDescriptor(own);
    if (!info || info->size == 0) {
        ::close(own);
        return nullptr;
    }
    const auto length = LengthWithRoom(static_cast<std::size_t>(info->size));
    void* base = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, own, 0);
    if (base == MAP_FAILED) {
        ::close(own);
        return nullptr;
    }
    auto mapping = std::make_shared<const FileMapping>(own, FileIdentity{info->device, info->inode},
                                                       static_cast<const std::uint8_t*>(base), length);
    const std::lock_guard lock(mutex_);
    ++made_;
    DropRemovedFiles();
    const auto same = std::find_if(kept_.begin(), kept_.end(), [&mapping](const auto& kept) {
        return kept->Identity() == mapping->Identity();
    });
    if (same != kept_.end()) {
        if ((*same)->Length() >= length) {
            mapping = *same;
        }
        kept_.erase(same);
    }
    kept_.insert(kept_.begin(), mapping);
    if (kept_.size() > kMaxKept) {
        kept_.pop_back();
    }
    return mapping;
}

std::size_t KeptMappings::Count()
{
    const std::lock_guard lock(mutex_);
    DropRemovedFiles();
    return kept_.size();
}

std::uint64_t KeptMappings::MappingsMade()
{
    const std::lock_guard lock(mutex_);
    return made_;
}

// A file removed, or replaced by rename, keeps its pages and its space on the disk for as long
// as it is mapped; a replaced town file may be more than a gigabyte, so its mapping goes once
// its last name is gone (when a file not kept is next opened: the file put in its place, say)
// rather than when newer files push it out. While a mapping is kept its
// descriptor holds the file, so no new file can take its identity.
void KeptMappings::DropRemovedFiles()
{
    std::erase_if(kept_, [](const auto& mapping) {
        const std::optional<FileShape> info = ShapeOfDescriptor(mapping->Descriptor());
        return !info || info->links == 0;
    });
}
