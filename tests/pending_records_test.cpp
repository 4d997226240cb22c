/*
 * Puts 12-byte records into a PendingRecords and checks that they come back unchanged. Two calls
 * do the putting: Put takes a record of any bytes, PutReleased one whose bytes are a single fill
 * except for a link at a given offset. Beside it the tests keep a std::map from slot to the bytes
 * last put there, and ExpectReadsBack holds the two against each other through each reading call.
 * Scripted orders come first, then a long random mix, then slots that were never put.
 */
#include "store/pending_records.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kRecordSize = 12;
constexpr std::size_t kLinkOffset = 4;

// A released record: `fill` everywhere but the link, which holds `link` byte by byte.
Bytes ReleasedRecord(std::uint8_t fill, std::uint8_t link)
{
    Bytes record(kRecordSize, fill);
    // The link's bytes count upwards, so one lost, swapped or shifted shows: link 1 gives 1, 2, 3
    // and so on from offset 4.
    for (std::size_t at = 0; at < sizeof(Slot); ++at) {
        record[kLinkOffset + at] = static_cast<std::uint8_t>(link + at);
    }
    return record;
}

// Bytes three apart, all different: first 10 gives 10, 13, 16 up to 43. No single fill matches
// them, and a piece read from the wrong offset cannot compare equal.
Bytes OwnRecord(std::uint8_t first)
{
    Bytes record(kRecordSize);
    for (std::size_t at = 0; at < kRecordSize; ++at) {
        record[at] = static_cast<std::uint8_t>(first + 3 * at);
    }
    return record;
}

// Every way of reading a kept record back gives exactly the bytes last written to its slot,
// whichever way they were kept.
void ExpectReadsBack(const PendingRecords& pending, const std::map<Slot, Bytes>& written, const std::string& trace)
{
    for (const auto& [slot, record] : written) {
        Bytes scratch(kRecordSize);
        const auto whole = pending.Whole(slot, scratch);
        EXPECT_EQ(Bytes(whole.begin(), whole.end()), record) << trace << " slot " << slot;

        std::vector<std::span<const std::uint8_t>> pieces;
        pending.AppendPieces(slot, pieces);
        // How many pieces a record comes in is left open; only their bytes, joined in order, must
        // match.
        Bytes joined;
        for (const auto piece : pieces) {
            joined.insert(joined.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(joined, record) << trace << " slot " << slot;

        // Every part, the ones that hold some of the link or end inside it included.
        for (std::size_t offset = 0; offset < kRecordSize; ++offset) {
            // That makes 78 parts of a 12-byte record; offset 3 with length 2, for one, takes the
            // byte before the link and the link's first.
            for (std::size_t length = 1; offset + length <= kRecordSize; ++length) {
                Bytes part(length);
                ASSERT_TRUE(pending.CopyOut(slot, offset, part)) << trace;
                EXPECT_EQ(part, Bytes(record.begin() + static_cast<std::ptrdiff_t>(offset),
                                      record.begin() + static_cast<std::ptrdiff_t>(offset + length)))
                    << trace << " slot " << slot << " part " << offset << "+" << length;
            }
        }
    }
    // The map iterates in ascending order with each slot once, so Slots() must be sorted and free
    // of duplicates however the puts were ordered.
    std::vector<Slot> slots;
    for (const auto& [slot, record] : written) {
        slots.push_back(slot);
    }
    EXPECT_EQ(pending.Slots(), slots) << trace;
    // End is one past the highest slot kept, or 0 with none: slots 5, 9 and 2 give 10.
    EXPECT_EQ(pending.End(), written.empty() ? 0 : written.rbegin()->first + 1) << trace;
}

TEST(PendingRecords, ReleasedAndOwnRecordsReadBackAsWrittenInEveryOrder)
{
    struct Step {
        Slot slot;
        bool released;
        std::uint8_t fill; // the image's fill for a released record, the first byte of an own one
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"released only, one image", {{5, true, 0}, {9, true, 0}, {2, true, 0}}},
        {"own records only", {{3, false, 10}, {1, false, 20}}},
        {"a released slot written again as an own record", {{4, true, 0}, {4, false, 30}}},
        {"an own record released afterwards", {{4, false, 30}, {4, true, 0}}},
        {"a released slot released again with another link", {{6, true, 0}, {6, true, 0}}},
        {"a second image differs from the first", {{1, true, 0}, {2, true, 0x55}, {3, true, 0}}},
        {"released, own and released slots mixed", {{8, true, 0}, {2, false, 40}, {8, false, 50}, {7, true, 0}, {2, true, 0}}},
    };
    for (const Case& c : cases) {
        PendingRecords pending;
        std::map<Slot, Bytes> written;
        // Grows with each released step, so a slot released twice gets a different link and a
        // stale one is noticed.
        std::uint8_t link = 1;
        for (const Step& step : c.steps) {
            const Bytes record = step.released ? ReleasedRecord(step.fill, link++) : OwnRecord(step.fill);
            if (step.released) {
                pending.PutReleased(step.slot, record, kLinkOffset);
            } else {
                pending.Put(step.slot, record);
            }
            written[step.slot] = record;
        }
        ExpectReadsBack(pending, written, c.name);
    }
}

TEST(PendingRecords, ManyWritesInAnyMixReadBackAsTheLastOfEachSlot)
{
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    PendingRecords pending;
    std::map<Slot, Bytes> written;
    for (int step = 0; step < 3000; ++step) {
        // 3000 steps over 200 slots write each about 15 times, so the kinds keep replacing one
        // another.
        const auto slot = static_cast<Slot>(random() % 200);
        const auto kind = random() % 4;
        const auto value = static_cast<std::uint8_t>(random());
        // Mostly released records of the one image, so that most are kept by their link.
        const Bytes record = kind == 0 ? OwnRecord(value) : ReleasedRecord(kind == 1 ? 0x11 : 0, value);
        if (kind == 0) {
            pending.Put(slot, record);
        } else {
            pending.PutReleased(slot, record, kLinkOffset);
        }
        written[slot] = record;
    }
    ExpectReadsBack(pending, written, "mixed");
}

TEST(PendingRecords, NothingKeptReadsAsNothing)
{
    PendingRecords pending;
    EXPECT_TRUE(pending.Empty());
    pending.PutReleased(3, ReleasedRecord(0, 9), kLinkOffset);
    EXPECT_FALSE(pending.Empty());
    Bytes part(2);
    // Slots 2 and 4 lie on either side of the one kept. Absence shows as false from CopyOut, an
    // empty span from Whole and no pieces added by AppendPieces.
    EXPECT_FALSE(pending.CopyOut(2, 0, part));
    Bytes scratch(kRecordSize);
    EXPECT_TRUE(pending.Whole(4, scratch).empty());
    std::vector<std::span<const std::uint8_t>> pieces;
    pending.AppendPieces(4, pieces);
    EXPECT_TRUE(pieces.empty());
}

} // namespace
