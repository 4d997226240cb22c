/*
 * Turns one file of a database set into a hard or symbolic link to another and checks that the
 * form, the store's functions and the command-line tool refuse such a set. The fixture builds a
 * whole set first, then swaps the name given by the test parameter; the tests look for both paths
 * in the message, and two of them compare the set's bytes before and after. The last test stands
 * apart and checks locks between databases that share files.
 */
#include "store/database_lock.h"
#include "tests/window_fixture.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// One name of the set made a link of another: offices and streets, or districts and offices,
// would share one file and overwrite each other's records.
struct SecondName {
    // Ends up in the test's name, so it must be unique and made of letters, digits or underscores.
    const char* what;
    const char* link;
    const char* target;
    bool hard;
};

class SecondNameTest : public WindowTest, public ::testing::WithParamInterface<SecondName> {
protected:
    // District Д with office Жэк and street Лесная; then the case's name becomes a link.
    SecondNameTest()
    {
        CreateDatabase(files, dir);
        const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Д")));
        const Slot office = AddRecordUnder(files, Level::Office, district, MakeBranch(W("Жэк")));
        AddRecordUnder(files, Level::Street, office, MakeBranch(W("Лесная")));
        const SecondName& name = GetParam();
        // The old name has to go first, as making a link fails on a name that exists.
        std::filesystem::remove(Path(name.link));
        if (name.hard) {
            std::filesystem::create_hard_link(Path(name.target), Path(name.link));
        } else {
            std::filesystem::create_symlink(Path(name.target), Path(name.link));
        }
    }

    std::vector<std::vector<std::uint8_t>> SetBytes() const
    {
        // Reading follows links, so a write through either of the two names shows here.
        return {ReadBytes(Path("town.db")), ReadBytes(Path("town.wec")), ReadBytes(Path("town.ulc")),
                ReadBytes(Path("town.kvr"))};
    }

    void ExpectBothNamed(const std::string& message) const
    {
        const SecondName& name = GetParam();
        EXPECT_NE(message.find(Path(name.link)), std::string::npos) << message;
        EXPECT_NE(message.find(Path(name.target)), std::string::npos) << message;
    }

    FileSet files;
};

TEST_P(SecondNameTest, OpenAndCreateRefuseTheSetAndNothingIsWritten)
{
    const auto before = SetBytes();
    Open();
    ExpectBothNamed(LastMessage());
    EXPECT_NE(LastMessage().find("один и тот же файл"), std::string::npos) << LastMessage();
    EXPECT_EQ(form->ListBox1->Count(), 0);

    // Emptied so that the next check sees the message of Create and not the one left by Open.
    messages.messages.clear();
    Create();
    ExpectBothNamed(LastMessage());
    AddDistrict("Я");
    // One comparison at the end covers the opening, the creation and the added district together.
    EXPECT_EQ(SetBytes(), before);
}

TEST_P(SecondNameTest, EveryCommandOfTheStoreRefusesIt)
{
    const auto before = SetBytes();
    const std::vector<Selected> district{{W("Д"), 0}};
    // Caught by hand because the message is checked as well; an exception of another type fails
    // the test.
    try {
        AddEntry(files, Level::Office, district, {W("Жэк 2"), ""});
        ADD_FAILURE() << "the add went through";
    } catch (const SharedFileError& error) {
        ExpectBothNamed(error.what());
    }
    EXPECT_THROW(SelectedEntryFields(files, Level::District, district), SharedFileError);
    EXPECT_EQ(SetBytes(), before);
}

TEST_P(SecondNameTest, ToolCommandsRefuseIt)
{
    for (const char* command : {"check", "reclaim", "export"}) {
        SCOPED_TRACE(command);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunTool({command, Path("town.db")}, ToolStreams{out, err, false}), ExitUnusable);
        ExpectBothNamed(err.str());
        EXPECT_NE(err.str().find("one file under two names"), std::string::npos) << err.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SecondNameTest,
                         ::testing::Values(SecondName{"StreetsSymlinkedToOffices", "town.ulc", "town.wec", false},
                                           SecondName{"StreetsHardLinkedToOffices", "town.ulc", "town.wec", true},
                                           SecondName{"OfficesHardLinkedToDistricts", "town.wec", "town.db", true},
                                           SecondName{"HousesSymlinkedToDistricts", "town.kvr", "town.db", false}),
                         [](const ::testing::TestParamInfo<SecondName>& param) { return std::string(param.param.what); });

// Two district files that share their siblings (a backup beside the original, by the naming
// rule) are two databases that write the same office, street and house files.
TEST(SharedSiblingLock, KeepsApartTwoDatabasesThatShareTheirSiblings)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    std::filesystem::copy_file(dir.File("town.db"), dir.File("town.bak.db"));
    FileSet other;
    CreateDatabase(other, dir, "other");

    // Held to the end of the test; the 50 ms limits below bound how long the refused locks wait
    // for it.
    const DatabaseLock writing(RealFileSystem(), dir.File("town.db"), LockKind::Exclusive);
    EXPECT_THROW(DatabaseLock(RealFileSystem(), dir.File("town.bak.db"), LockKind::Exclusive,
                              std::chrono::milliseconds{50}),
                 DatabaseBusyError);
    EXPECT_THROW(DatabaseLock(RealFileSystem(), dir.File("town.bak.db"), LockKind::Shared,
                              std::chrono::milliseconds{50}),
                 DatabaseBusyError);
    // The counter-check: a database in the same folder with siblings of its own can still be
    // locked.
    EXPECT_NO_THROW(DatabaseLock(RealFileSystem(), dir.File("other.db"), LockKind::Exclusive,
                                 std::chrono::milliseconds{50}));
}

} // namespace
