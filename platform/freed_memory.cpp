#include "platform/freed_memory.h"

// Any header of the C library says which library it is: __GLIBC__ is not known before one.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    constexpr int kKeptFreed = 32 << 20;
    constexpr int kMappedAlone = 16 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptFreed);
    mallopt(M_MMAP_THRESHOLD, kMappedAlone);
#endif
}
