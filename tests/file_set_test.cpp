/*
 * Pins how the names of a database's four files follow from the one chosen name, and what giving a
 * FileSet those names does. The derivation is checked as plain text from tables of paths, with no
 * file touched. The FileSet tests then show that AssignNames closes open files and only sets
 * paths, and that opening a file before it has a name ends in an IoError.
 */
#include "store/file_set.h"
#include "store/io_error.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

namespace {

struct NamingCase {
    std::string chosen;
    // The folder with its separator, then the file name up to its first dot; for a name without a
    // dot the stem is empty and only the folder stays.
    std::string siblingsWithoutSuffix;
};

// GoogleTest finds this by argument-dependent lookup and shows the chosen path when a case fails,
// instead of the bytes of the struct.
void PrintTo(const NamingCase& naming, std::ostream* out) { *out << '"' << naming.chosen << '"'; }

class NamingRule : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NamingRule, SiblingsAreDirectoryStemAndSuffix)
{
    const NamingCase& naming = GetParam();
    const FileNames names = DeriveFileNames(naming.chosen);
    EXPECT_EQ(names.district(), naming.chosen);
    EXPECT_EQ(names.office(), naming.siblingsWithoutSuffix + ".wec");
    EXPECT_EQ(names.street(), naming.siblingsWithoutSuffix + ".ulc");
    EXPECT_EQ(names.house(), naming.siblingsWithoutSuffix + ".kvr");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, NamingRule,
    ::testing::Values(NamingCase{R"(C:\data\town.2024.db)", R"(C:\data\town)"},
                      NamingCase{R"(C:\data\town.db)", R"(C:\data\town)"},
                      NamingCase{R"(C:\data\town)", R"(C:\data\)"},
                      NamingCase{R"(C:\data\.town)", R"(C:\data\)"},
                      NamingCase{R"(C:\my.data\v1.2\town)", R"(C:\my.data\v1.2\)"},
                      NamingCase{R"(C:\my.data\town.x.y.z)", R"(C:\my.data\town)"},
                      NamingCase{R"(C:town.db)", R"(C:town)"},
                      NamingCase{R"(town.db)", R"(town)"},
                      NamingCase{R"(\\server\share\town.db)", R"(\\server\share\town)"},
                      NamingCase{R"(C:\data\town.wec)", R"(C:\data\town)"},
                      NamingCase{R"(C:\data\town.)", R"(C:\data\town)"},
                      NamingCase{R"(C:\data\)", R"(C:\data\)"}));

// These cases and the Windows ones run in the same build, so both separators must be understood on
// either platform. An empty choice gives the bare suffixes, such as .wec.
INSTANTIATE_TEST_SUITE_P(Posix, NamingRule,
                         ::testing::Values(NamingCase{"/home/u/town.db", "/home/u/town"},
                                           NamingCase{"/home/u.v/town", "/home/u.v/"},
                                           NamingCase{"/home/u/.town", "/home/u/"},
                                           NamingCase{"/town.db", "/town"},
                                           NamingCase{"town.db", "town"},
                                           NamingCase{"a/b.c/d", "a/b.c/"},
                                           NamingCase{"a/b.c/d.e.f", "a/b.c/d"},
                                           NamingCase{"./town.db", "./town"},
                                           NamingCase{"", ""}));

TEST(NamingRule, ChosenFilesSharingAStemShareTheirSiblings)
{
    const FileNames first = DeriveFileNames(R"(C:\data\town.db)");
    const FileNames second = DeriveFileNames(R"(C:\data\town.2024.bak)");
    EXPECT_NE(first.district(), second.district());
    EXPECT_EQ(first.office(), second.office());
    EXPECT_EQ(first.street(), second.street());
    EXPECT_EQ(first.house(), second.house());
}

TEST(FileSet, AssignNamesNamesAllFourAndClosesWhatWasOpen)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir, "old");
    // Opened so that the IsOpen checks below can tell that AssignNames did the closing.
    files.DistrictFile.Open(TBranchRecord::kSize);
    files.HouseFile.Open(THouseRecord::kSize);

    files.AssignNames(DeriveFileNames(dir.File("new.db")));

    EXPECT_FALSE(files.DistrictFile.IsOpen());
    EXPECT_FALSE(files.HouseFile.IsOpen());
    EXPECT_EQ(files.DistrictFile.Path(), dir.File("new.db"));
    EXPECT_EQ(files.OfficeFile.Path(), dir.File("new.wec"));
    EXPECT_EQ(files.StreetFile.Path(), dir.File("new.ulc"));
    EXPECT_EQ(files.HouseFile.Path(), dir.File("new.kvr"));
    EXPECT_FALSE(FileExists(dir.File("new.db"))) << "naming opens nothing";
    EXPECT_FALSE(FileExists(dir.File("new.wec")));
}

TEST(FileSet, BeforeNamingEveryOpeningFailsWith102)
{
    FileSet files;
    for (RecordFile* file : {&files.DistrictFile, &files.OfficeFile, &files.StreetFile, &files.HouseFile}) {
        try {
            file->Open(TBranchRecord::kSize);
            // ADD_FAILURE does not leave the test, so the remaining files are still tried.
            ADD_FAILURE() << "an unnamed file opened";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), 102);
        }
    }
}

} // namespace
