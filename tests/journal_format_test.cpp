/*
 * Checks the journal's byte formats in memory, with no file touched. Entries and the two header
 * sectors are encoded, decoded and compared, then decoded again after a cut, a flipped bit or a
 * wrong sequence, which must yield no value instead of a partial one. One sample entry, built
 * afresh on each call, serves both the round trip and the reversal test.
 */
#include "store/journal_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

JournalEntry TwoFiles()
{
    // The file grows from 592 to 888 bytes, so the sizes differ and a reversal has to swap them.
    FileChange districts{0, 592, 888, {}, {}};
    districts.AddRange(288, Bytes{1, 2, 3, 4}, Bytes{5, 6, 7, 8});
    // This range starts at the old end, 592, where the file held nothing yet, so its bytes before
    // are zeros.
    districts.AddRange(592, Bytes(9, 0), Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0, 9});
    FileChange houses{3, 2560, 2560, {}, {}};
    houses.AddRange(1300, Bytes{0xff}, Bytes{0x00});
    return {7, {districts, houses}};
}

// An entry reads back as written, only as the entry expected next, and never when any byte of
// it is changed or missing.
TEST(JournalFormat, AnEntryReadsBackWholeOrNotAtAll)
{
    const JournalEntry entry = TwoFiles();
    const std::vector<std::uint8_t> bytes = entry.Encode();
    // The recovery tests place entries one after another by EncodedSize, so it must equal the
    // bytes really written.
    ASSERT_EQ(bytes.size(), entry.EncodedSize());
    std::size_t length = 0;
    const auto back = DecodeEntry(bytes, 7, length);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, entry);
    EXPECT_EQ(length, bytes.size());

    EXPECT_FALSE(DecodeEntry(bytes, 8, length).has_value()) << "not the sequence expected";
    // Starts at 0, so empty input is covered too, and ends one byte short of the whole entry.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(DecodeEntry(std::span(bytes).first(cut), 7, length).has_value()) << "cut at " << cut;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::vector<std::uint8_t> changed = bytes;
        changed[at] ^= 0x01;
        EXPECT_FALSE(DecodeEntry(changed, 7, length).has_value()) << "byte " << at;
    }
}

TEST(JournalFormat, TheReversedEntryTakesTheChangeBack)
{
    const JournalEntry back = TwoFiles().Reversed();
    ASSERT_EQ(back.files.size(), 2U);
    EXPECT_EQ(back.files[0].file, 3U);
    EXPECT_EQ(back.files[1].sizeBefore, 888U);
    EXPECT_EQ(back.files[1].sizeAfter, 592U);
    // The files come back in opposite order, but the ranges within a file keep theirs: 288 is
    // still first, not 592.
    EXPECT_EQ(back.files[1].ranges[0].offset, 288U);
    const auto after = back.files[1].After(back.files[1].ranges[0]);
    EXPECT_EQ(Bytes(after.begin(), after.end()), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(back.Reversed(), TwoFiles());
}

TEST(JournalFormat, HeaderSectorsReadBackAndRefuseDamage)
{
    const auto base = EncodeBase({41, true, "town.bak.db"});
    ASSERT_TRUE(DecodeBase(base).has_value());
    EXPECT_EQ(DecodeBase(base)->sequence, 41U);
    EXPECT_TRUE(DecodeBase(base)->making);
    EXPECT_EQ(DecodeBase(base)->owner, "town.bak.db");
    const auto applied = EncodeApplied({40, 4096, BootIdField("boot")});
    ASSERT_TRUE(DecodeApplied(applied).has_value());
    EXPECT_EQ(DecodeApplied(applied)->end, 4096U);
    EXPECT_EQ(DecodeApplied(applied)->bootId, BootIdField("boot"));
    for (const std::size_t at : {0UL, 9UL, 16UL, 300UL, 511UL}) {
        auto changed = base;
        changed[at] ^= 0x80;
        EXPECT_FALSE(DecodeBase(changed).has_value()) << at;
    }
    EXPECT_FALSE(DecodeBase(applied).has_value()) << "the other sector";
}

// The owner is a file's own name in the journal's folder, or none in a header written before
// owners were kept (zeros after the base sequence). A name that would lead elsewhere is no
// sound header, however well sealed.
TEST(JournalFormat, TheOwnerIsAFileNameOfTheJournalsFolderOrNone)
{
    // The explicit length 8 keeps the zero byte inside the last name; without it the string would
    // end at "town", a sound name.
    const struct {
        std::string owner;
        bool sound;
    } cases[] = {
        {"", true},
        {"town.2024.db", true},
        {std::string(kJournalOwnerCapacity, 'x'), true},
        {"../town.db", false},
        {"sub/town.db", false},
        {"c:town.db", false},
        {"a\\b.db", false},
        {std::string("town\0.db", 8), false},
    };
    for (const auto& item : cases) {
        const auto decoded = DecodeBase(EncodeBase({7, false, item.owner}));
        EXPECT_EQ(decoded.has_value(), item.sound) << item.owner;
        if (decoded) {
            EXPECT_EQ(decoded->owner, item.owner);
        }
    }
    // With no owner, everything from byte 24 up to the last four is zero, the same layout as the
    // older header, so the first case above covers both.
    auto older = EncodeBase({7, false, ""});
    ASSERT_TRUE(std::all_of(older.begin() + 24, older.end() - 4, [](std::uint8_t b) { return b == 0; }));
}

} // namespace
