#include "tests/store_fixture.h"
#include "tools/check.h"
#include "tools/command_line.h"
#include "tools/reclaim.h"
#include "tools/shared_siblings.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// town.db and its copy town.bak.db, which the naming rule gives the same three siblings.
// A district added through town.db after the copy keeps its office, street and house live
// there; the copy has no way to them, so to it they are lost slots.
class SharedSiblings : public ::testing::Test {
protected:
    SharedSiblings()
    {
        CreateDatabase(files, dir);
        AddDistrict(W("Центральный"));
        std::filesystem::copy_file(dir.File("town.db"), dir.File("town.bak.db"));
        AddDistrict(W("Заречный"));
    }

    void AddDistrict(const std::string& name)
    {
        const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch(name));
        const Slot office = AddRecordUnder(files, Level::Office, district, MakeBranch(W("ЖЭК №1")));
        const Slot street = AddRecordUnder(files, Level::Street, office, MakeBranch(W("улица Мира")));
        AddRecordUnder(files, Level::House, street, MakeHouse("1"));
    }

    std::vector<std::vector<std::uint8_t>> Siblings() const
    {
        return {ReadBytes(dir.File("town.wec")), ReadBytes(dir.File("town.ulc")), ReadBytes(dir.File("town.kvr"))};
    }

    TempDir dir;
    FileSet files;
};

TEST_F(SharedSiblings, ReclaimRefusesNamingTheOtherDistrictFileAndChangesNothing)
{
    ASSERT_EQ(CheckDatabase(dir.File("town.bak.db")).Summary(),
              "districts=1 offices=1 streets=1 houses=1 free=0 lost=3 problems=0");
    const auto before = Siblings();
    const auto districts = ReadBytes(dir.File("town.bak.db"));
    try {
        ReclaimLostSlots(dir.File("town.bak.db"));
        ADD_FAILURE() << "reclaimed";
    } catch (const ToolError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("\"" + dir.File("town.db") + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("\"" + dir.File("town.kvr") + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("nothing was reclaimed"), std::string::npos) << message;
    }
    EXPECT_EQ(Siblings(), before);
    EXPECT_EQ(ReadBytes(dir.File("town.bak.db")), districts);
    EXPECT_EQ(CheckDatabase(dir.File("town.db")).Summary(),
              "districts=2 offices=2 streets=2 houses=2 free=0 lost=0 problems=0");

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunTool({"reclaim", dir.File("town.db")}, ToolStreams{out, err, false}), ExitUnusable);
    EXPECT_NE(err.str().find("\"" + dir.File("town.bak.db") + "\""), std::string::npos) << err.str();
    EXPECT_EQ(Siblings(), before);
}

TEST_F(SharedSiblings, FilesThatCannotBeDistrictFilesDoNotCount)
{
    // Exports and notes share the stem but are text; the siblings and a link to the district
    // file itself are no other database; a district file of another stem has other siblings.
    WriteBytes(dir.File("town.csv"), std::vector<std::uint8_t>(4000, 'x'));
    WriteBytes(dir.File("town.txt"), {1, 2, 3});
    std::filesystem::create_symlink(dir.File("town.db"), dir.File("town.link.db"));
    std::filesystem::create_directory(dir.File("town.old"));
    std::filesystem::copy_file(dir.File("town.bak.db"), dir.File("other.db"));
    std::filesystem::remove(dir.File("town.bak.db"));
    EXPECT_EQ(DistrictFilesSharingSiblings(dir.File("town.db")), std::vector<std::string>{});

    WriteBytes(dir.File("town.new.db"), ReadBytes(dir.File("other.db")));
    WriteBytes(dir.File("town.2.db"), ReadBytes(dir.File("other.db")));
    EXPECT_EQ(DistrictFilesSharingSiblings(dir.File("town.db")),
              (std::vector<std::string>{dir.File("town.2.db"), dir.File("town.new.db")}));
}

// A snapshot in another folder ("cp -al") or a share made of links: the copy's siblings are
// town.db's own files under other names, which no listing of the copy's folder finds.
TEST_F(SharedSiblings, SiblingsLinkedFromAnotherFolderStopReclaim)
{
    const auto before = Siblings();
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "hard links" : "symbolic links");
        std::filesystem::create_directory(dir.File("snap"));
        std::filesystem::copy_file(dir.File("town.bak.db"), dir.File("snap/town.bak.db"));
        for (const char* sibling : {"town.wec", "town.ulc", "town.kvr"}) {
            const std::string link = dir.File(std::string("snap/") + sibling);
            if (hard) {
                std::filesystem::create_hard_link(dir.File(sibling), link);
            } else {
                std::filesystem::create_symlink(dir.File(sibling), link);
            }
        }
        try {
            ReclaimLostSlots(dir.File("snap/town.bak.db"));
            ADD_FAILURE() << "reclaimed";
        } catch (const ToolError& error) {
            EXPECT_NE(std::string(error.what()).find("nothing was reclaimed"), std::string::npos) << error.what();
        }
        EXPECT_EQ(Siblings(), before);
        std::filesystem::remove_all(dir.File("snap"));
    }
}

// A read-only district file beside is still a database whose records live in the siblings.
TEST_F(SharedSiblings, AReadOnlyDistrictFileBesideStopsReclaim)
{
    std::filesystem::permissions(dir.File("town.db"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    const auto before = Siblings();
    try {
        ReclaimLostSlots(dir.File("town.bak.db"));
        ADD_FAILURE() << "reclaimed";
    } catch (const ToolError& error) {
        EXPECT_NE(std::string(error.what()).find("\"" + dir.File("town.db") + "\""), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(Siblings(), before);
}

TEST_F(SharedSiblings, ReclaimRunsOnceTheOtherDistrictFileHasMoved)
{
    std::filesystem::create_directory(dir.File("old"));
    std::filesystem::rename(dir.File("town.bak.db"), dir.File("old/town.bak.db"));
    WriteBytes(dir.File("town.csv"), std::vector<std::uint8_t>(4000, 'x'));
    auto districts = ReadBytes(dir.File("town.db"));
    districts.resize(districts.size() + TBranchRecord::kSize);
    WriteBytes(dir.File("town.db"), districts);
    const ReclaimOutcome outcome = ReclaimLostSlots(dir.File("town.db"));
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.check.Lost(), 1);
}

} // namespace
