/*
 * Builds towns with GenerateTown and tests them from several sides: the checker's counts, the
 * lengths of the chains read straight from the record files, byte comparison of files, and an
 * export imported again. Together they show that a generated town has the form the store itself
 * would give it. The last tests cover refusals and a disk that fills up part way, where no new
 * file may remain.
 */
#include "store/chain.h"
#include "tools/check.h"
#include "store/cp1251.h"
#include "tools/export.h"
#include "tools/generate.h"
#include "tools/import.h"
#include "store/slots.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string ExportJson(const std::string& path)
{
    std::ostringstream out;
    ExportDatabase(path, ExportFormat::Json, out);
    return out.str();
}

// The lengths of the chains that hang below each record of the `parents` file.
template <class Child>
std::vector<long> ChildChainLengths(RecordFile& parents, RecordFile& children)
{
    // One entry for each parent, in slot order; a parent with no children gives 0, which the
    // callers' lower bound of 1 then catches.
    std::vector<long> lengths;
    parents.Open(TBranchRecord::kSize);
    children.Open(Child::kSize);
    // Reserved records at the start of the file are no real parents, so counting begins after
    // them.
    for (Slot slot = kOtherReservedRecords; slot < parents.Count(); ++slot) {
        long length = 0;
        WalkChain<Child>(children, ReadRecordAt<TBranchRecord>(parents, slot).Child(),
                         [&](Slot, const Child&) { ++length; });
        lengths.push_back(length);
    }
    // The street file is the child in one call and the parent in the next, so both files are
    // closed before returning to let the next call open them again.
    parents.Close();
    children.Close();
    return lengths;
}

TEST(ToolGenerate, MakesACheckCleanTownOfExactlyTheHousesAsked)
{
    TempDir dir;
    GenerateTown(dir.File("town.db"), 6000, 5);
    const CheckReport report = CheckDatabase(dir.File("town.db"));
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.levels[IndexOf(Level::House)].live, 6000);
    EXPECT_EQ(report.Free(), 0);
    // With no lost or free slots, the house file must hold 6000 live records and one reserved
    // record, 6001 in all.
    EXPECT_EQ(report.Lost(), 0);
    // Every slot is used: the files hold nothing but the reserved records and the live ones.
    EXPECT_EQ(ReadBytes(dir.File("town.kvr")).size(), 6001u * THouseRecord::kSize);
}

TEST(ToolGenerate, ChainsAreAsLongAsInARealTown)
{
    TempDir dir;
    GenerateTown(dir.File("town.db"), 8000, 9);
    FileSet files;
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    // Offices are the parents here and streets the children; the next call goes one level down,
    // from streets to houses.
    for (const long length : ChildChainLengths<TBranchRecord>(files.OfficeFile, files.StreetFile)) {
        EXPECT_GE(length, 1);
        EXPECT_LE(length, 30);
    }
    const auto houses = ChildChainLengths<THouseRecord>(files.StreetFile, files.HouseFile);
    long houseTotal = 0;
    for (const long length : houses) {
        EXPECT_GE(length, 1);
        EXPECT_LE(length, 45);
        houseTotal += length;
    }
    EXPECT_EQ(houseTotal, 8000);
    // The division drops the fraction, so the average has to reach 16: at most 500 streets for the
    // 8000 houses.
    EXPECT_GT(houseTotal / static_cast<long>(houses.size()), 15);
}

TEST(ToolGenerate, TheSameSeedGivesTheSameTown)
{
    TempDir dir;
    GenerateTown(dir.File("a.db"), 1000, 11);
    GenerateTown(dir.File("b.db"), 1000, 11);
    // A different seed has to change the house file, or equal files for a and b would prove
    // nothing about the seed.
    GenerateTown(dir.File("c.db"), 1000, 12);
    for (const char* suffix : {".db", ".wec", ".ulc", ".kvr"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(ReadBytes(dir.File(std::string("a") + suffix)), ReadBytes(dir.File(std::string("b") + suffix)));
    }
    EXPECT_NE(ReadBytes(dir.File("a.kvr")), ReadBytes(dir.File("c.kvr")));
}

// Importing the export adds every entry through the store's insert routines: the same town
// coming out again shows the generated chains are sorted exactly as the store sorts them.
TEST(ToolGenerate, TownSurvivesTheStoresOwnInsertRoutines)
{
    TempDir dir;
    GenerateTown(dir.File("town.db"), 2000, 3);
    const std::string json = ExportJson(dir.File("town.db"));
    WriteBytes(dir.File("town.json"), std::vector<std::uint8_t>(json.begin(), json.end()));
    ImportTown(dir.File("town.json"), dir.File("again.db"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long exports.
    EXPECT_TRUE(ExportJson(dir.File("again.db")) == json);
    // Two equal exports could both lack the texts, so the Cyrillic kind and street name are looked
    // for as well.
    EXPECT_NE(json.find("\"kind\":\"кирпичный\""), std::string::npos);
    EXPECT_NE(json.find("\"name\":\"улица "), std::string::npos);
}

TEST(ToolGenerate, WritesTheReservedRecordsAsANewDatabaseHasThem)
{
    TempDir dir;
    GenerateTown(dir.File("town.db"), 100, 1);
    FileSet fresh;
    CreateDatabase(fresh, dir, "fresh");
    for (const char* suffix : {".wec", ".ulc", ".kvr"}) {
        SCOPED_TRACE(suffix);
        const auto made = ReadBytes(dir.File(std::string("town") + suffix));
        const auto empty = ReadBytes(dir.File(std::string("fresh") + suffix));
        // Compares only as many bytes as the empty database has; the generated file goes on with
        // its live records.
        EXPECT_TRUE(std::equal(empty.begin(), empty.end(), made.begin()));
    }
    FileSet files;
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    // The district chain has to begin in the first slot after the reserved records.
    EXPECT_EQ(RootHead(files), kDistrictReservedRecords);
}

TEST(ToolGenerate, RefusesAnExistingFileAndAnEmptyTownIsADatabase)
{
    TempDir dir;
    // A house file alone, without town.db beside it, is enough for a refusal, and its one byte has
    // to stay as it was.
    WriteBytes(dir.File("town.kvr"), {9});
    EXPECT_THROW(GenerateTown(dir.File("town.db"), 10, 1), ToolError);
    EXPECT_EQ(ReadBytes(dir.File("town.kvr")), std::vector<std::uint8_t>{9});
    EXPECT_FALSE(FileExists(dir.File("town.db")));
    EXPECT_THROW(GenerateTown(dir.File("other.db"), -1, 1), ToolError);
    // Zero houses is a valid request, unlike -1, and gives a database that check accepts.
    GenerateTown(dir.File("empty.db"), 0, 1);
    EXPECT_EQ(CheckDatabase(dir.File("empty.db")).Summary(),
              "districts=0 offices=0 streets=0 houses=0 free=0 lost=0 problems=0");
}

TEST(ToolGenerate, AFailedWriteRemovesTheNewFiles)
{
    TempDir dir;
    FaultFileSystem disk;
    disk.FillDiskAfterWrites(3);
    EXPECT_THROW(GenerateTown(dir.File("town.db"), 100, 1, {}, disk), ToolError);
    // Covers the final names, the journal and the names ending in .making, so neither finished nor
    // half-written files may be left.
    for (const char* name : {"town.db", "town.wec", "town.ulc", "town.kvr", "town.jnl", ".town.db.making",
                             ".town.kvr.making"}) {
        EXPECT_FALSE(FileExists(dir.File(name))) << name;
    }
}

} // namespace
