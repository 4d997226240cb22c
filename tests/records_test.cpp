/*
 * Pins the byte layout of the two record types, a branch record of 296 bytes and a house record of
 * 1280. Some tests write through the setters and compare raw bytes at fixed offsets; others plant
 * raw bytes and read them through the getters, so a mistake shared by setter and getter still
 * shows. Text is stored as a length byte followed by the characters and is cut at the field's
 * capacity. Links are signed 32-bit numbers, lowest byte first, at the end of the record.
 */
#include "store/records.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

namespace {

template <size_t N>
std::string TextAt(const std::array<std::uint8_t, N>& bytes, size_t offset, size_t length)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), length);
}

// The end is exclusive: (5, 31) covers bytes 5 to 30. An empty range counts as zero.
template <size_t N>
bool AllZero(const std::array<std::uint8_t, N>& bytes, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(TBranchRecord, FieldsSitAtTheirOffsets)
{
    // Name takes 1 + 30 bytes, Info 1 + 254, then come 2 bytes of alignment and two links of 4: 31
    // + 255 + 2 + 8 = 296.
    static_assert(sizeof(TBranchRecord::bytes) == 296);
    TBranchRecord record;
    record.SetName("Name");
    record.SetInfo("Some info");
    // All eight link bytes differ, so neither a wrong byte order nor swapped links could pass.
    record.SetNext(0x01020304);
    record.SetChild(0x0A0B0C0D);

    const auto& bytes = record.bytes;
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(TextAt(bytes, 1, 4), "Name");
    EXPECT_TRUE(AllZero(bytes, 5, 31));
    EXPECT_EQ(bytes[31], 9);
    EXPECT_EQ(TextAt(bytes, 32, 9), "Some info");
    EXPECT_TRUE(AllZero(bytes, 41, 288));
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 288, bytes.end())),
              (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A}));
}

TEST(TBranchRecord, BlankHasNoLinksAndNothingElse)
{
    const TBranchRecord record = TBranchRecord::Blank();
    EXPECT_TRUE(AllZero(record.bytes, 0, 288));
    // All bits set is -1, the value of NoLink. Zero could not mark a missing link, since slot 0 is
    // a real slot.
    for (size_t i = 288; i < 296; ++i) {
        EXPECT_EQ(record.bytes[i], 0xFF) << "byte " << i;
    }
    EXPECT_EQ(record.Next(), NoLink);
    EXPECT_EQ(record.Child(), NoLink);
    EXPECT_EQ(record.Name(), "");
}

TEST(TBranchRecord, ReadsLittleEndianLinksFromBytes)
{
    TBranchRecord record;
    record.bytes[288] = 0x78;
    record.bytes[289] = 0x56;
    record.bytes[290] = 0x34;
    record.bytes[291] = 0x12;
    // FE FF FF FF, lowest byte first, is 0xFFFFFFFE, which is -2 as a signed number.
    record.bytes[292] = 0xFE;
    record.bytes[293] = 0xFF;
    record.bytes[294] = 0xFF;
    record.bytes[295] = 0xFF;
    EXPECT_EQ(record.Next(), 0x12345678);
    EXPECT_EQ(record.Child(), -2);
}

TEST(TBranchRecord, SettingOneFieldLeavesTheOthersAndTheAlignmentAlone)
{
    TBranchRecord record;
    // With every byte at 0x5A, a setter that writes outside its field leaves a visible trace.
    record.bytes.fill(0x5A);
    record.SetName(std::string(30, 'n'));
    record.SetInfo("i");
    EXPECT_EQ(record.bytes[286], 0x5A);
    EXPECT_EQ(record.bytes[287], 0x5A);
    EXPECT_EQ(record.Next(), 0x5A5A5A5A);
    EXPECT_EQ(record.Child(), 0x5A5A5A5A);
    EXPECT_EQ(record.Name(), std::string(30, 'n'));
    EXPECT_EQ(record.Info(), "i");
}

TEST(THouseRecord, FiveFieldsOf255BytesThenNextAt1276)
{
    // Five fields of 255 bytes end at 1275, and one alignment byte puts the link at 1276, a
    // multiple of 4. Field i starts at 255 * i, so Year, the third, is at 510.
    static_assert(sizeof(THouseRecord::bytes) == 1280);
    THouseRecord record;
    record.bytes.fill(0x5A);
    record.Set(THouseRecord::Number, "12a");
    record.Set(THouseRecord::Kind, W("кирпичный"));
    record.Set(THouseRecord::Year, "1968");
    record.Set(THouseRecord::Flats, "80");
    record.Set(THouseRecord::Floors, "5");
    record.SetNext(7);

    const auto& bytes = record.bytes;
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(TextAt(bytes, 1, 3), "12a");
    // The length counts stored bytes: nine letters at one byte each.
    EXPECT_EQ(bytes[255], 9);
    EXPECT_EQ(TextAt(bytes, 256, 9), W("кирпичный"));
    EXPECT_EQ(bytes[510], 4);
    EXPECT_EQ(TextAt(bytes, 511, 4), "1968");
    EXPECT_EQ(bytes[765], 2);
    EXPECT_EQ(TextAt(bytes, 766, 2), "80");
    EXPECT_EQ(bytes[1020], 1);
    EXPECT_EQ(TextAt(bytes, 1021, 1), "5");
    EXPECT_EQ(bytes[1275], 0x5A) << "the alignment byte is not a field";
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 1276, bytes.end())),
              (std::vector<std::uint8_t>{0x07, 0x00, 0x00, 0x00}));
    EXPECT_EQ(record.Key(), "12a");
}

TEST(THouseRecord, AFullFieldDoesNotSpillIntoTheNext)
{
    THouseRecord record = THouseRecord::Blank();
    // An overrun of Year would show in Flats, and one of Floors in the link, so these must stay
    // blank.
    const std::string full(254, 'x');
    record.Set(THouseRecord::Year, full);
    record.Set(THouseRecord::Floors, full);
    EXPECT_EQ(record.Get(THouseRecord::Kind), "");
    EXPECT_EQ(record.Get(THouseRecord::Flats), "");
    EXPECT_EQ(record.Get(THouseRecord::Year), full);
    EXPECT_EQ(record.Get(THouseRecord::Floors), full);
    EXPECT_EQ(record.Next(), NoLink);
}

// One text to store, what the getter must give back, and what the length byte must hold.
struct CutCase {
    const char* name;
    std::string stored;
    std::string read;
    int lengthByte;
};

void PrintTo(const CutCase& cut, std::ostream* out) { *out << cut.name; }

class NameCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(NameCut, StoresAtMostTheCapacity)
{
    const CutCase& cut = GetParam();
    TBranchRecord record = TBranchRecord::Blank();
    record.SetName(cut.stored);
    EXPECT_EQ(record.bytes[0], cut.lengthByte);
    EXPECT_EQ(record.Name(), cut.read);
    EXPECT_EQ(record.bytes[31], 0) << "the cut must not reach the Info length";
}

// FortyCyrillic is cut inside a word: 5 + 1 + 6 + 1 + 14 + 1 + 2 = 30 characters.
INSTANTIATE_TEST_SUITE_P(
    Lengths, NameCut,
    ::testing::Values(CutCase{"Empty", "", "", 0}, CutCase{"Short", W("Мира"), W("Мира"), 4},
                      CutCase{"Exactly30", std::string(30, 'a'), std::string(30, 'a'), 30},
                      CutCase{"Forty", std::string(30, 'a') + std::string(10, 'b'), std::string(30, 'a'), 30},
                      CutCase{"FortyCyrillic", W("Улица Героев Сталинградской битвы №12345"),
                              W("Улица Героев Сталинградской би"), 30}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(CountedString, InfoAndHouseFieldsAreCutAt254)
{
    const std::string long300(300, 'q');
    TBranchRecord branch = TBranchRecord::Blank();
    branch.SetInfo(long300);
    EXPECT_EQ(branch.bytes[31], 254);
    EXPECT_EQ(branch.Info(), std::string(254, 'q'));
    EXPECT_EQ(branch.Next(), NoLink);

    THouseRecord house = THouseRecord::Blank();
    house.Set(THouseRecord::Floors, long300);
    EXPECT_EQ(house.bytes[1020], 254);
    EXPECT_EQ(house.Get(THouseRecord::Floors), std::string(254, 'q'));
    EXPECT_EQ(house.Next(), NoLink);
}

TEST(CountedString, StoringAShorterTextForgetsTheLongerOne)
{
    TBranchRecord record = TBranchRecord::Blank();
    record.SetName(W("Садовая"));
    record.SetName(W("Лес"));
    EXPECT_EQ(record.Name(), W("Лес"));
    // The length byte falls from 7 to 3, and it alone decides where the text ends.
    EXPECT_EQ(record.bytes[0], 3);
}

// A damaged length byte must never carry a read into the next field or past the record.
TEST(CountedString, LengthByteAboveTheCapacityReadsAsTheCapacity)
{
    TBranchRecord branch;
    branch.bytes.fill('z');
    branch.bytes[0] = 255;
    branch.bytes[31] = 255;
    EXPECT_EQ(branch.Name(), std::string(30, 'z'));
    EXPECT_EQ(branch.Info(), std::string(254, 'z'));

    THouseRecord house;
    house.bytes.fill('z');
    house.bytes[1020] = 255;
    EXPECT_EQ(house.Get(THouseRecord::Floors), std::string(254, 'z'));
    // 31 would be too long for a branch's Name but is within the 254 of this field, so it is taken
    // as it stands: the bound belongs to the field.
    house.bytes[0] = 31;
    EXPECT_EQ(house.Get(THouseRecord::Number), std::string(31, 'z'));
}

} // namespace
