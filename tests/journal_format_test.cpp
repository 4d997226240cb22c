#include "store/journal_format.h"

#include <gtest/gtest.h>

namespace {

JournalEntry TwoFiles()
{
    return {7,
            {{0, 592, 888, {{288, {1, 2, 3, 4}, {5, 6, 7, 8}}, {592, std::vector<std::uint8_t>(9, 0), {'a', 'b', 'c', 0, 0, 0, 0, 0, 9}}}},
             {3, 2560, 2560, {{1300, {0xff}, {0x00}}}}}};
}

// An entry reads back as written, only as the entry expected next, and never when any byte of
// it is changed or missing.
TEST(JournalFormat, AnEntryReadsBackWholeOrNotAtAll)
{
    const JournalEntry entry = TwoFiles();
    const std::vector<std::uint8_t> bytes = entry.Encode();
    ASSERT_EQ(bytes.size(), entry.EncodedSize());
    std::size_t length = 0;
    const auto back = DecodeEntry(bytes, 7, length);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, entry);
    EXPECT_EQ(length, bytes.size());

    EXPECT_FALSE(DecodeEntry(bytes, 8, length).has_value()) << "not the sequence expected";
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
    EXPECT_EQ(back.files[1].ranges[0].offset, 288U);
    EXPECT_EQ(back.files[1].ranges[0].after, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(back.Reversed(), TwoFiles());
}

TEST(JournalFormat, HeaderSectorsReadBackAndRefuseDamage)
{
    const auto base = EncodeBase({41, true});
    ASSERT_TRUE(DecodeBase(base).has_value());
    EXPECT_EQ(DecodeBase(base)->sequence, 41U);
    EXPECT_TRUE(DecodeBase(base)->making);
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

} // namespace
