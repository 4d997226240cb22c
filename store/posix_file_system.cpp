#include "store/posix_file_system.h"

#include "store/file_shape.h"
#include "store/lock_wait.h"
#include "store/mapped_reads.h"
#include "store/parked_descriptors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void ThrowSystem(int error, const char* call)
{
    throw std::system_error(error, std::generic_category(), call);
}

void SyncDescriptor(int fd, int (*sync)(int), const char* call)
{
    while (sync(fd) != 0) {
        if (errno != EINTR) {
            ThrowSystem(errno, call);
        }
    }
}

PathType TypeOfMode(mode_t mode)
{
    if (S_ISREG(mode)) {
        return PathType::Regular;
    }
    return S_ISDIR(mode) ? PathType::Directory : PathType::Other;
}

int FlagsOf(OpenMode mode)
{
    switch (mode) {
    case OpenMode::ReadWrite: return O_RDWR;
    case OpenMode::ReadOnly: return O_RDONLY;
    case OpenMode::CreateOrTruncate: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew: break;
    }
    return O_RDWR | O_CREAT | O_EXCL;
}

// Where a handle's descriptor goes when it is closed: back to the park, when it was opened on
// a regular file by name in a mode that does not create.
struct ParkingPlace {
    std::string path;
    int flags = 0;
    FileIdentity identity;
};

class PosixFile final : public FileHandle {
public:
    PosixFile(int fd, PathType type, FileIdentity identity, MappedReads mapped, ParkedDescriptors& park,
              HeldNames& held, std::optional<ParkingPlace> place)
        : fd_(fd), type_(type), identity_(identity), mapped_(std::move(mapped)), park_(park), held_(held),
          place_(std::move(place))
    {
    }
    ~PosixFile() override
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    void WillRead(std::uint64_t offset, std::size_t length) override { mapped_.Prefetch(offset, length); }

    std::size_t ReadEachAt(std::span<const PartRead> reads) override { return mapped_.CopyEach(reads); }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override
    {
        if (mapped_.Copy(fd_, offset, bytes)) {
            return bytes.size();
        }
        for (;;) {
            const ssize_t got = ::pread(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                ThrowSystem(errno, "pread");
            }
        }
    }

    std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override
    {
        Changing();
        for (;;) {
            const ssize_t put = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (put >= 0) {
                return static_cast<std::size_t>(put);
            }
            if (errno != EINTR) {
                ThrowSystem(errno, "pwrite");
            }
        }
    }

    // Few calls (pwritev) for many pieces, and no copy of them into one buffer first.
    void WriteGathered(std::uint64_t offset, std::span<const std::span<const std::uint8_t>> pieces) override
    {
        Changing();
        std::vector<iovec> vectors;
        while (!pieces.empty()) {
            const auto batch = pieces.first(std::min<std::size_t>(pieces.size(), IOV_MAX));
            pieces = pieces.subspan(batch.size());
            vectors.clear();
            for (const auto piece : batch) {
                vectors.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
            }
            std::span<iovec> left(vectors);
            while (!left.empty()) {
                const ssize_t put = ::pwritev(fd_, left.data(), static_cast<int>(left.size()), static_cast<off_t>(offset));
                if (put < 0) {
                    if (errno != EINTR) {
                        ThrowSystem(errno, "pwritev");
                    }
                    continue;
                }
                if (put == 0) {
                    ThrowSystem(ENOSPC, "pwritev");
                }
                offset += static_cast<std::uint64_t>(put);
                auto done = static_cast<std::size_t>(put);
                while (!left.empty() && done >= left.front().iov_len) {
                    done -= left.front().iov_len;
                    left = left.subspan(1);
                }
                if (done > 0) {
                    left.front().iov_base = static_cast<std::uint8_t*>(left.front().iov_base) + done;
                    left.front().iov_len -= done;
                }
            }
        }
    }

    // One call that writes and flushes only these bytes (RWF_DSYNC): the flush leaves out
    // other pages of the file written since its last one, which a whole-file flush would
    // write with them.
    void WriteDurably(std::uint64_t offset, std::span<const std::uint8_t> bytes) override
    {
        Changing();
        std::size_t done = 0;
        while (done < bytes.size()) {
            struct iovec piece {
                const_cast<std::uint8_t*>(bytes.data() + done), bytes.size() - done
            };
            const ssize_t put = ::pwritev2(fd_, &piece, 1, static_cast<off_t>(offset + done), RWF_DSYNC);
            if (put > 0) {
                done += static_cast<std::size_t>(put);
            } else if (put == 0) {
                ThrowSystem(ENOSPC, "pwritev2");
            } else if (errno == ENOSYS || errno == EOPNOTSUPP) {
                // A kernel without the flag: the plain write and the whole file's flush.
                FileHandle::WriteDurably(offset + done, bytes.subspan(done));
                return;
            } else if (errno != EINTR) {
                ThrowSystem(errno, "pwritev2");
            }
        }
    }

    std::uint64_t Size() override { return Shape().size; }

    // What an open file is, and which file it is, never change: both were asked on opening.
    PathType Type() override { return type_; }
    FileIdentity Identity() override { return identity_; }

    void Truncate(std::uint64_t size) override
    {
        Changing();
        while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            if (errno != EINTR) {
                ThrowSystem(errno, "ftruncate");
            }
        }
    }

    // fdatasync: the data and whatever reading it back needs, the size included, but not the
    // times, whose journal commit costs several times an in-place rewrite's own flush.
    void Sync() override { SyncDescriptor(fd_, ::fdatasync, "fdatasync"); }
    // fsync, for a folder: its entries are what is to be kept.
    void SyncEntries() { SyncDescriptor(fd_, ::fsync, "fsync"); }

    bool Lock(LockKind kind, std::chrono::milliseconds timeout) override
    {
        // A lock of the open file description, not of the process: closing another
        // descriptor of the same file keeps it.
        const bool locked = WaitForLock(fd_, kind == LockKind::Shared ? F_RDLCK : F_WRLCK, timeout);
        locked_ = locked_ || locked;
        return locked;
    }

    void Close() override
    {
        mapped_.Release();
        const int fd = fd_;
        fd_ = -1;
        if (place_ && (!locked_ || Unlock(fd))) {
            park_.Park(place_->path, place_->flags, place_->identity, fd);
            return;
        }
        // After an interrupted close the descriptor is gone on Linux; repeating it could close
        // a descriptor another thread has just been given.
        if (::close(fd) != 0 && errno != EINTR) {
            ThrowSystem(errno, "close");
        }
    }

private:
    // The file's size may change: the shape remembered for its name no longer holds.
    void Changing()
    {
        if (place_) {
            held_.Forget(place_->path);
        }
    }

    static bool Unlock(int fd)
    {
        struct flock whole {};
        whole.l_type = F_UNLCK;
        whole.l_whence = SEEK_SET;
        return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    }

    FileShape Shape()
    {
        const std::optional<FileShape> shape = ShapeOfDescriptor(fd_);
        if (!shape) {
            ThrowSystem(errno, "statx");
        }
        return *shape;
    }

    int fd_;
    PathType type_;
    FileIdentity identity_;
    MappedReads mapped_;
    ParkedDescriptors& park_;
    HeldNames& held_;
    std::optional<ParkingPlace> place_;
    bool locked_ = false;
};

bool Parks(OpenMode mode) { return mode == OpenMode::ReadWrite || mode == OpenMode::ReadOnly; }

// The handle of `fd`, open on the file `info` describes; it reads through the file's kept
// mapping at once when there is one.
std::unique_ptr<FileHandle> HandleOf(int fd, const FileShape& info, int readsBeforeMapping, KeptMappings& mappings,
                                     ParkedDescriptors& park, HeldNames& held, std::optional<ParkingPlace> place)
{
    const PathType type = TypeOfMode(info.mode);
    const FileIdentity identity{info.device, info.inode};
    std::shared_ptr<const FileMapping> kept;
    if (type == PathType::Regular && readsBeforeMapping != PosixFileSystem::kNeverMap) {
        kept = mappings.Find(identity);
    }
    return std::make_unique<PosixFile>(
        fd, type, identity,
        MappedReads(readsBeforeMapping, mappings, std::move(kept), info.size), park, held,
        std::move(place));
}

} // namespace

std::unique_ptr<FileHandle> PosixFileSystem::Open(const std::string& path, OpenMode mode)
{
    const int flags = FlagsOf(mode);
    ParkedDescriptors& park = park_;
    if (!Parks(mode)) {
        held_.Forget(path);
    } else if (park.Holds(path, flags)) {
        std::optional<FileShape> info = held_.Shape(path);
        if (!info) {
            info = ShapeOfPath(path);
        }
        if (info && S_ISREG(info->mode)) {
            const FileIdentity identity{info->device, info->inode};
            if (const int fd = park.Take(path, flags, identity); fd >= 0) {
                held_.Remember(path, *info);
                return HandleOf(fd, *info, readsBeforeMapping_, mappings_, park_, held_,
                                ParkingPlace{path, flags, identity});
            }
        }
    } else {
        park.CloseRemovedFiles();
    }
    // Non-blocking, so that opening a FIFO or a device returns at once. The flag changes nothing
    // for a regular file; from anything else it is taken off again.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ThrowSystem(errno, "open");
    }
    const std::optional<FileShape> info = ShapeOfDescriptor(fd);
    if (!info) {
        const int error = errno;
        ::close(fd);
        ThrowSystem(error, "statx");
    }
    if (S_ISREG(info->mode)) {
        std::optional<ParkingPlace> place;
        if (Parks(mode)) {
            place = ParkingPlace{path, flags, FileIdentity{info->device, info->inode}};
            held_.Remember(path, *info);
        }
        return HandleOf(fd, *info, readsBeforeMapping_, mappings_, park_, held_, std::move(place));
    }
    auto file = HandleOf(fd, *info, readsBeforeMapping_, mappings_, park_, held_, std::nullopt);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ThrowSystem(errno, "fcntl");
    }
    return file;
}

PathType PosixFileSystem::TypeOf(const std::string& path)
{
    if (const std::optional<FileShape> info = ShapeOfPath(path)) {
        return TypeOfMode(info->mode);
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return PathType::Missing;
    }
    ThrowSystem(errno, "statx");
}

FileStamp PosixFileSystem::StampOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    return {true,
            static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec};
}

bool PosixFileSystem::IsLink(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        return S_ISLNK(info.st_mode);
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    ThrowSystem(errno, "lstat");
}

void PosixFileSystem::Rename(const std::string& from, const std::string& to)
{
    held_.Forget(from);
    held_.Forget(to);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ThrowSystem(errno, "rename");
    }
}

void PosixFileSystem::Remove(const std::string& path)
{
    held_.Forget(path);
    if (::unlink(path.c_str()) != 0) {
        ThrowSystem(errno, "unlink");
    }
}

void PosixFileSystem::SyncDirectory(const std::string& path)
{
    auto directory = Open(path, OpenMode::ReadOnly);
    static_cast<PosixFile&>(*directory).SyncEntries();
    directory->Close();
}

std::string PosixFileSystem::BootId()
{
    static const std::string id = [] {
        std::string text;
        const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char bytes[64] = {};
            const ssize_t got = ::read(fd, bytes, sizeof bytes);
            ::close(fd);
            if (got > 0) {
                text.assign(bytes, static_cast<std::size_t>(got));
            }
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        // Without one every run counts as a new boot: recovery then only does more work.
        return text.empty() ? std::string("unknown-") + std::to_string(::getpid()) : text;
    }();
    return id;
}

void PosixFileSystem::ReleaseCaches()
{
    park_.CloseAll();
    mappings_.Clear();
}

FileSystem& RealFileSystem()
{
    static PosixFileSystem system;
    return system;
}

std::string DirectoryOf(const std::string& path)
{
    const auto cut = path.find_last_of('/');
    if (cut == std::string::npos) {
        return ".";
    }
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}
