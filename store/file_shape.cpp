/*
 * Asks statx for a file's type, mode, inode, size and link count, by path or by descriptor,
 * through one shared helper.
 */
#include "store/file_shape.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

constexpr unsigned kShapeFields = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_NLINK;

std::optional<FileShape> Statx(int directory, const char* path, int flags)
{
    struct statx info {};
    if (::statx(directory, path, flags, kShapeFields, &info) != 0) {
        return std::nullopt;
    }
    return FileShape{info.stx_mode, makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino, info.stx_size,
                     info.stx_nlink};
}

} // namespace

std::optional<FileShape> ShapeOfPath(const std::string& path) { return Statx(AT_FDCWD, path.c_str(), 0); }

// With AT_EMPTY_PATH and an empty path, statx looks at `fd` itself.
std::optional<FileShape> ShapeOfDescriptor(int fd) { return Statx(fd, "", AT_EMPTY_PATH); }
