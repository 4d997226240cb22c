// The marks of the records a walk meets cost memory by the records met. A damaged link names
// any slot up to the largest; marking it must not cost a table reaching that far.

#include "store/slot_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::size_t allocatedBytes = 0;

} // namespace

void* operator new(std::size_t size)
{
    allocatedBytes += size;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

constexpr Slot kFarSlots[] = {4095, 4096, 1'000'000, std::numeric_limits<Slot>::max() - 1,
                              std::numeric_limits<Slot>::max()};

TEST(SlotMarks, AFarSlotCostsOnePageNotATableUpToIt)
{
    for (const Slot slot : kFarSlots) {
        VisitedSlots marks;
        const std::size_t before = allocatedBytes;
        EXPECT_TRUE(marks.Mark(slot)) << slot;
        EXPECT_LT(allocatedBytes - before, std::size_t{64} << 10) << slot;
        EXPECT_FALSE(marks.Mark(slot)) << slot;
    }
}

TEST(SlotMarks, MarksOfDistantSlotsStayApart)
{
    VisitedSlots marks;
    for (const Slot slot : kFarSlots) {
        EXPECT_TRUE(marks.Mark(slot)) << slot;
    }
    for (const Slot slot : kFarSlots) {
        EXPECT_FALSE(marks.Mark(slot)) << slot;
    }
    EXPECT_TRUE(marks.Mark(0));
    EXPECT_TRUE(marks.Mark(4097));
}

// Marks of neighbouring records share a word of bits: one must never stand for another.
TEST(SlotMarks, NeighbouringSlotsAreMarkedApart)
{
    VisitedSlots marks;
    constexpr Slot kSpan = 260;
    for (const Slot first : {0, 1}) {
        for (Slot slot = first; slot < kSpan; slot += 2) {
            EXPECT_TRUE(marks.Mark(slot)) << slot;
        }
    }
    for (Slot slot = 0; slot < kSpan; ++slot) {
        EXPECT_FALSE(marks.Mark(slot)) << slot;
    }
    EXPECT_TRUE(marks.Mark(kSpan));
}

} // namespace
