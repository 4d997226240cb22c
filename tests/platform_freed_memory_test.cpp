// The window keeps the memory a large command freed for the next command, instead of handing it
// back to the system and having the next command pay for the unmapping.

#include "platform/freed_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(FreedMemory, ALargeBlockFreedStaysWithTheProgram)
{
#if defined(__GLIBC__)
    if (kOwnAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator keeps memory by rules of its own";
    }
    KeepFreedMemoryForReuse();
    // Larger than the C library maps alone by default, smaller than what is kept.
    constexpr std::size_t kBlock = 8U << 20;
    const std::size_t before = mallinfo2().arena;
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    EXPECT_GE(mallinfo2().arena, before + kBlock) << "taken from the heap, not mapped on its own";
    std::free(block);
    EXPECT_GE(mallinfo2().arena, before + kBlock) << "kept once freed";
#else
    GTEST_SKIP() << "only the GNU C library's allocator is set";
#endif
}

} // namespace
