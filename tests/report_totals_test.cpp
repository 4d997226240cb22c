/*
 * Checks the figures of the stock report against literal csv text. The fixture builds a small town
 * in a temporary directory and opens its level files, and Csv passes one grouping and scope
 * through BuildStockReport and then WriteReportCsv, so the expected rows cover the adding up and
 * the csv quoting together. The last test needs no database and calls DigitsValue and DecadeOf
 * directly.
 */
#include "tests/report_town.h"
#include "tests/store_fixture.h"
#include "tools/report_formats.h"
#include "tools/stock_report.h"

#include "store/hierarchy_walk.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class ReportTotalsTest : public ::testing::Test {
protected:
    ReportTotalsTest()
    {
        // The database has to exist before the files named after its path can be opened.
        MakeReportTown(dir.File("town.db"));
        files.AssignNames(DeriveFileNames(dir.File("town.db")));
        OpenLevelFiles(files);
    }

    // The report as csv text, the same table every format and the window show.
    std::string Csv(ReportGrouping grouping, const std::vector<Selected>& scope = {})
    {
        std::ostringstream out;
        WriteReportCsv(BuildStockReport(files, scope, grouping), out);
        return out.str();
    }

    // Declared before files, so files is destroyed first, while the directory object still exists.
    TempDir dir;
    FileSet files;
};

TEST_F(ReportTotalsTest, GroupsAndTotalsOfEveryGrouping)
{
    struct Case {
        ReportGrouping grouping;
        const char* csv;
    };
    // The first "Центр" has 10 + 0 + 0 + 20 = 30 flats: "abc" and an empty field add nothing, and
    // each counts its house as one without flats. A group with no readable floors, such as "Жэк 2"
    // with "x", shows an empty cell and not 0.
    const Case cases[] = {
        {ReportGrouping::District,
         "district,houses,flats,houses_without_flats,floors_max\n"
         "\"Пустой, новый\",0,0,0,\n"
         "Центр,4,30,2,9\n"
         "Центр,1,7,0,3\n"
         "Итого,5,37,2,9\n"},
        {ReportGrouping::Office,
         "district,office,houses,flats,houses_without_flats,floors_max\n"
         "Центр,Жэк 1,3,10,2,9\n"
         "Центр,Жэк 2,1,20,0,\n"
         "Центр,Жэк 1,1,7,0,3\n"
         "Итого,,5,37,2,9\n"},
        // Stored bytes order: "К" (0xCA) before "к" (0xEA) before "п" (0xEF).
        {ReportGrouping::Kind,
         "kind,houses,flats,houses_without_flats,floors_max\n"
         "Кирпичный,1,0,1,9\n"
         "кирпичный,2,10,1,5\n"
         "панельный,2,27,0,3\n"
         "Итого,5,37,2,9\n"},
        {ReportGrouping::Decade,
         "decade,houses,flats,houses_without_flats,floors_max\n"
         "1970-1979,1,10,0,5\n"
         "1980-1989,1,20,0,\n"
         "не указан,3,7,2,9\n"
         "Итого,5,37,2,9\n"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Csv(test.grouping), test.csv) << static_cast<int>(test.grouping);
    }
}

TEST_F(ReportTotalsTest, ScopeCoversTheSelectedDistrictAndOffice)
{
    // The second of the two districts named "Центр" is the one at row 2.
    EXPECT_EQ(Csv(ReportGrouping::Office, {{W("Центр"), 2}}),
              "district,office,houses,flats,houses_without_flats,floors_max\n"
              "Центр,Жэк 1,1,7,0,3\n"
              "Итого,,1,7,0,3\n");
    // The second entry picks an office by its row inside the chosen district, where "Жэк 2" is row
    // 1, so only house 4 is left.
    EXPECT_EQ(Csv(ReportGrouping::Decade, {{W("Центр"), 1}, {W("Жэк 2"), 1}}),
              "decade,houses,flats,houses_without_flats,floors_max\n"
              "1980-1989,1,20,0,\n"
              "Итого,1,20,0,\n");
}

TEST_F(ReportTotalsTest, ScopeThatTheListsNoLongerShowIsRefused)
{
    // Row 0 holds "Пустой, новый", so name and row disagree and the report must throw, not pick
    // one of the two.
    EXPECT_THROW(BuildStockReport(files, std::vector<Selected>{{W("Центр"), 0}}, ReportGrouping::District),
                 SelectionMismatch);
}

TEST(ReportFieldsTest, NumbersAndDecadesAreReadOnlyFromDigits)
{
    // Blanks around the digits are dropped, but a blank between them, a sign or a letter voids the
    // field. The largest value accepted here is 999999999, and leading zeros do not count towards
    // that limit.
    const std::pair<const char*, std::optional<std::int64_t>> numbers[] = {
        {"12", 12},      {" 12\t", 12},  {"007", 7},   {"0", 0},          {"", std::nullopt},
        {"  ", std::nullopt}, {"1 2", std::nullopt}, {"-3", std::nullopt}, {"12a", std::nullopt},
        {"+3", std::nullopt}, {"999999999", 999999999}, {"1000000000", std::nullopt},
        {"0001000000", 1000000},
    };
    for (const auto& [text, value] : numbers) {
        EXPECT_EQ(DigitsValue(text), value) << '"' << text << '"';
    }
    // Years of one to four digits are accepted, and here a leading zero does count: "01975" has
    // five digits and gets no decade.
    const std::pair<const char*, const char*> decades[] = {
        {"1975", "1970-1979"}, {"1975 ", "1970-1979"}, {" 1900", "1900-1909"}, {"812", "810-819"},
        {"7", "0-9"},          {"19 75", "не указан"}, {"12345", "не указан"}, {"", "не указан"},
        {"1975г", "не указан"}, {"01975", "не указан"},
    };
    for (const auto& [year, decade] : decades) {
        EXPECT_EQ(DecadeOf(year), decade) << '"' << year << '"';
    }
}

} // namespace
