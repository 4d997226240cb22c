#include "store/database_change.h"
#include "store/database_lock.h"
#include "store/entry_commands.h"
#include "store/journal_file.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "tools/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// `town.db` and `town.bak.db` in one folder share `town.wec`, `town.ulc`, `town.kvr` and so the
// journal `town.jnl`. What one of them committed belongs in its own district file, whichever of
// the two completes or empties the journal.
namespace {

const std::vector<Selected> kStreet = {{W("А"), 0}, {W("Жэк 1"), 0}, {W("Лесная"), 0}};

class SharedSiblings : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSet made(disk);
        MakeSmallTown(made, dir);
        WriteBytes(dir.File("town.bak.db"), ReadBytes(dir.File("town.db")));
        disk.Reset();
        main.AssignNames(DeriveFileNames(dir.File("town.db")));
        backup.AssignNames(DeriveFileNames(dir.File("town.bak.db")));
        backupBytes = ReadBytes(dir.File("town.bak.db"));
    }

    // The power goes now: what was written since each file's last flush is lost.
    void CutPowerNow()
    {
        disk.PowerCutAfter(disk.Calls() + 1);
        disk.TypeOf("/");
        disk.Reset();
    }

    std::vector<std::string> Districts(FileSet& files)
    {
        const auto lock = LockDatabase(files, LockKind::Shared);
        return BranchKeys(files.DistrictFile, RootHead(files));
    }

    // The owner's name as the journal's header holds it: its length after the base sequence,
    // then its bytes.
    std::string JournalOwner()
    {
        const std::vector<std::uint8_t> bytes = ReadBytes(dir.File("town.jnl"));
        const std::size_t length = bytes.at(24) | bytes.at(25) << 8;
        return std::string(bytes.begin() + 28, bytes.begin() + 28 + static_cast<std::ptrdiff_t>(length));
    }

    const TempDir dir;
    FaultFileSystem disk;
    FileSet main{disk};
    FileSet backup{disk};
    std::vector<std::uint8_t> backupBytes;
};

TEST_F(SharedSiblings, EntriesLeftByOneAreCompletedIntoItsOwnDistrictFileByTheOther)
{
    AddEntry(main, Level::District, {}, {W("В"), ""});
    AddEntry(main, Level::House, kStreet, {"9", "", "", "", ""});
    const std::vector<std::uint8_t> mainBytes = ReadBytes(dir.File("town.db"));
    const std::vector<std::uint8_t> houseBytes = ReadBytes(dir.File("town.kvr"));
    CutPowerNow();
    ASSERT_NE(ReadBytes(dir.File("town.db")), mainBytes) << "the district's write was lost at the cut";

    EXPECT_EQ(Districts(backup), (std::vector<std::string>{W("А"), W("Б")}));
    EXPECT_EQ(ReadBytes(dir.File("town.bak.db")), backupBytes) << "the other's district written into this one";
    EXPECT_EQ(ReadBytes(dir.File("town.db")), mainBytes);
    EXPECT_EQ(ReadBytes(dir.File("town.kvr")), houseBytes);
    EXPECT_EQ(JournalOwner(), "town.bak.db") << "emptied in the completing database's name";

    // And back: what the backup commits and leaves is completed into the backup.
    AddEntry(backup, Level::District, {}, {W("Г"), ""});
    const std::vector<std::uint8_t> backupAfter = ReadBytes(dir.File("town.bak.db"));
    CutPowerNow();
    EXPECT_EQ(Districts(main), (std::vector<std::string>{W("А"), W("Б"), W("В")}));
    EXPECT_EQ(ReadBytes(dir.File("town.db")), mainBytes);
    EXPECT_EQ(ReadBytes(dir.File("town.bak.db")), backupAfter);
    for (const char* name : {"town.db", "town.bak.db"}) {
        const CheckReport report = CheckDatabase(dir.File(name), {}, disk);
        EXPECT_EQ(report.Lost(), 0) << name;
        EXPECT_TRUE(report.problems.empty()) << name << ": " << report.Summary();
    }
}

// One's changes are in place but not yet on the disk when the other commits and checkpoints:
// the other puts them on the disk before it empties the journal, or a power cut would lose a
// change reported done.
TEST_F(SharedSiblings, TheOtherPutsTheOwnersChangesOnTheDiskBeforeItEmptiesTheJournal)
{
    AddEntry(main, Level::District, {}, {W("В"), ""});
    AddEntry(backup, Level::House, kStreet, {"9", "", "", "", ""});
    ASSERT_TRUE(CheckpointDatabase(backup));
    CutPowerNow();
    EXPECT_EQ(Districts(main), (std::vector<std::string>{W("А"), W("Б"), W("В")}));
    EXPECT_EQ(Districts(backup), (std::vector<std::string>{W("А"), W("Б")}));
    EXPECT_EQ(HouseKeys(main.HouseFile, ReadBranch(main.StreetFile, 1).Child()),
              (std::vector<std::string>{"1", "3", "9"}));
}

// The district file that committed the entries is gone: its district changes have no file to
// go to and must not land in this one, so nothing is changed and the message says why.
TEST_F(SharedSiblings, EntriesOfAVanishedDistrictFileAreRefusedWithAClearMessage)
{
    AddEntry(main, Level::District, {}, {W("В"), ""});
    CutPowerNow();
    std::filesystem::remove(dir.File("town.db"));
    const std::vector<std::uint8_t> journal = ReadBytes(dir.File("town.jnl"));
    try {
        Districts(backup);
        ADD_FAILURE() << "opened past another database's unfinished changes";
    } catch (const JournalError& error) {
        EXPECT_NE(std::string(error.what()).find(dir.File("town.db")), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Ничего не изменено"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadBytes(dir.File("town.bak.db")), backupBytes);
    EXPECT_EQ(ReadBytes(dir.File("town.jnl")), journal);
}

} // namespace
