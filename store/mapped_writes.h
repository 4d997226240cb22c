#pragma once

#include "store/file_system.h"

#include <cstdint>
#include <span>

// Copies each of `writes` (ascending, not overlapping) into a shared mapping of the part of the
// file at `fd` they lie in: the file's own pages, so that only the changed bytes are moved, not
// whole records. The pages written are made writable all at once first, cheaper than a fault
// each. `size` is the file's size; a piece past it is not written this way. False when nothing
// could be mapped, or a page could not be written (the disk cannot hold it, the file was
// shortened meanwhile): some pieces may then be written and others not, and the caller writes
// them all again another way, which reports the failure.
bool WriteThroughMapping(int fd, std::uint64_t size, std::span<const PartWrite> writes);
