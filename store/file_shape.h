#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

// What a file is, which file it is, how long it is and how many names it has: everything the
// store asks of a file but its times. Asking a file's times makes the kernel give its next
// write a fine-grained time, which always differs from the last, so the write dirties the
// inode and the file's next flush writes the inode too: one more write to the disk for every
// command, where writes in quick succession would otherwise share one time and leave the inode
// clean.
struct FileShape {
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t links = 0;
};

// The shape of the file a path names, following links; nothing, with errno set, when it cannot
// be asked.
std::optional<FileShape> ShapeOfPath(const std::string& path);
// The shape of the file an open descriptor is on.
std::optional<FileShape> ShapeOfDescriptor(int fd);
