/*
 * Runs the report command inside the test process on a small town and compares its text, CSV and
 * JSON exactly, its HTML by parts. The fixture builds the database in a fresh temporary folder for
 * each test; Run then hands the arguments to RunTool with string streams in place of standard
 * output and error. Refused arguments and a damaged database must give an exit code and a message.
 * The last tests also look at the folder: a failed report leaves no file, and nothing is written
 * through a symbolic link.
 */
#include "tests/report_town.h"
#include "tests/store_fixture.h"
#include "tools/command_line.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

class ReportToolTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the folder exists and the path is set.
    ReportToolTest() { MakeReportTown(database); }

    int Run(std::vector<std::string> args)
    {
        // Both streams are emptied first, so after several runs in one test they hold the last
        // run's output only.
        out.str("");
        err.str("");
        return RunTool(args, ToolStreams{out, err, false});
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, not as an error.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Must stay declared before database, whose initialiser calls it: members are built in order
    // of declaration.
    TempDir dir;
    const std::string database = dir.File("town.db");
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ReportToolTest, CsvBytesToAFileAndToStandardOutputAreTheSame)
{
    // Two districts share the name Центр and each has a Жэк 1, yet the rows stay apart, so groups
    // are not merged by name. The total adds 3 + 1 + 1 houses and 10 + 20 + 7 flats, but takes the
    // largest floors_max, 9.
    const std::string expected = "district,office,houses,flats,houses_without_flats,floors_max\n"
                                 "Центр,Жэк 1,3,10,2,9\n"
                                 "Центр,Жэк 2,1,20,0,\n"
                                 "Центр,Жэк 1,1,7,0,3\n"
                                 "Итого,,5,37,2,9\n";
    ASSERT_EQ(Run({"report", database, "--by", "office", "--format", "csv", "-o", dir.File("r.csv")}), ExitOk)
        << err.str();
    EXPECT_EQ(Read(dir.File("r.csv")), expected);
    EXPECT_FALSE(FileExists(dir.File("r.csv.partial")));
    // Written with = this time, so both spellings of an option are covered.
    ASSERT_EQ(Run({"report", database, "--by=office", "--format=csv"}), ExitOk) << err.str();
    EXPECT_EQ(out.str(), expected);
}

TEST_F(ReportToolTest, JsonHasTheRowsAsObjects)
{
    ASSERT_EQ(Run({"report", database, "--by", "decade", "--format", "json"}), ExitOk) << err.str();
    // A group without a known number of floors gets null here, where CSV leaves the cell empty.
    // Houses without a year come after the decades and before the total.
    EXPECT_EQ(out.str(),
              "[\n"
              "  {\"decade\": \"1970-1979\", \"houses\": 1, \"flats\": 10, \"houses_without_flats\": 0, \"floors_max\": 5},\n"
              "  {\"decade\": \"1980-1989\", \"houses\": 1, \"flats\": 20, \"houses_without_flats\": 0, \"floors_max\": null},\n"
              "  {\"decade\": \"не указан\", \"houses\": 3, \"flats\": 7, \"houses_without_flats\": 2, \"floors_max\": 9},\n"
              "  {\"decade\": \"Итого\", \"houses\": 5, \"flats\": 37, \"houses_without_flats\": 2, \"floors_max\": 9}\n"
              "]\n");
}

TEST_F(ReportToolTest, TextAlignsKeysLeftAndNumbersRight)
{
    // With no options the report is by district and in text form.
    ASSERT_EQ(Run({"report", database}), ExitOk) << err.str();
    // Widths count characters, not UTF-8 bytes: the longest key has 13, and 13 + 6 + 5 + 20 + 10
    // plus four gaps of 2 make the rule's 62. An empty last cell leaves no trailing spaces, and a
    // district without houses is still listed.
    EXPECT_EQ(out.str(), "district       houses  flats  houses_without_flats  floors_max\n" + std::string(62, '-') +
                             "\n"
                         "Пустой, новый       0      0                     0\n"
                         "Центр               4     30                     2           9\n"
                         "Центр               1      7                     0           3\n"
                         "Итого               5     37                     2           9\n");
}

TEST_F(ReportToolTest, HtmlIsOneSelfContainedPageWithTheTableAndAnSvgChart)
{
    ASSERT_EQ(Run({"report", database, "--by", "kind", "--format", "html", "-o", dir.File("r.html")}), ExitOk)
        << err.str();
    const std::string html = Read(dir.File("r.html"));
    // The page must show in full without fetching anything from elsewhere.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("href="), std::string::npos);
    // The only references are to the chart's own gradients.
    const std::regex outside("url\\([^#]");
    EXPECT_FALSE(std::regex_search(html, outside));
    // The table: a row per kind and the total, cells in order.
    const std::regex row("<tr[^>]*><td>([^<]*)</td><td class=\"n\">([0-9]*)</td><td class=\"n\">([0-9]*)</td>");
    std::vector<std::string> rows;
    // Only the key and the first two numbers of a row are captured; the remaining cells are not
    // compared.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it) {
        rows.push_back((*it)[1].str() + "," + (*it)[2].str() + "," + (*it)[3].str());
    }
    // Keys that differ only in case stay separate groups: 1 + 2 + 2 = 5 houses and 0 + 10 + 27 =
    // 37 flats.
    EXPECT_EQ(rows, (std::vector<std::string>{"Кирпичный,1,0", "кирпичный,2,10", "панельный,2,27", "Итого,5,37"}));
    // The chart: one well-formed svg element that names the groups.
    const std::size_t start = html.find("<svg");
    const std::size_t end = html.find("</svg>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The 6 is the length of the closing tag, which must be included for the element to parse as
    // complete.
    QXmlStreamReader svg(QByteArray::fromStdString(html.substr(start, end + 6 - start)));
    QStringList texts;
    while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::Characters) {
            texts.append(svg.text().toString().trimmed());
        }
    }
    // Checked after the loop because the reader finds errors only as it goes; atEnd also turns
    // true on an error, so the loop ends either way.
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    for (const char* label : {"Кирпичный", "кирпичный", "панельный", "Домов", "Квартир"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(label))) << label;
    }
}

TEST_F(ReportToolTest, BadArgumentsAndDamagedFilesAreClearErrorsThatWriteNothing)
{
    EXPECT_EQ(Run({"report", database, "--by", "street"}), ExitUnusable);
    EXPECT_NE(err.str().find("--by must be district, office, kind or decade"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"report", database, "--format", "xml"}), ExitUnusable);
    EXPECT_NE(err.str().find("--format must be text, csv, json or html"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"report", database, "-o", dir.File("town.kvr")}), ExitUnusable);
    EXPECT_NE(err.str().find("would overwrite a file of the database"), std::string::npos) << err.str();

    // The street file cut short in the middle of a record that a chain links to.
    std::vector<std::uint8_t> streets = ReadBytes(dir.File("town.ulc"));
    streets.resize(streets.size() - 100);
    WriteBytes(dir.File("town.ulc"), streets);
    EXPECT_EQ(Run({"report", database, "--format", "csv", "-o", dir.File("r.csv")}), ExitUnusable);
    EXPECT_NE(err.str().find("Read beyond end of file"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    // Neither a half-made report nor a working file may remain after the failure.
    EXPECT_FALSE(FileExists(dir.File("r.csv")));
    EXPECT_FALSE(FileExists(dir.File("r.csv.partial")));
}

// A report's output file is made under a new name of its own: a link planted where the working
// file used to be written leads nowhere it could write, and a link given as the output is
// refused, not replaced.
TEST_F(ReportToolTest, WritesNothingOutsideItsOwnNewFile)
{
    const std::string precious = dir.File("precious.txt");
    WriteBytes(precious, {'k', 'e', 'e', 'p'});
    // The link stands at the output's name plus .partial. The report must still succeed, with the
    // link and its target left as they were.
    ASSERT_EQ(::symlink(precious.c_str(), dir.File("r.csv.partial").c_str()), 0);
    ASSERT_EQ(::symlink(precious.c_str(), dir.File("linked.csv").c_str()), 0);

    EXPECT_EQ(Run({"report", database, "--format", "csv", "-o", dir.File("r.csv")}), ExitOk) << err.str();
    EXPECT_EQ(Run({"report", database, "--format", "csv", "-o", dir.File("linked.csv")}), ExitUnusable);
    EXPECT_NE(err.str().find("is a symbolic link"), std::string::npos) << err.str();

    // Writing through either link would have changed these four bytes.
    EXPECT_EQ(ReadBytes(precious), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_NE(Read(dir.File("r.csv")).find("district,houses"), std::string::npos);
    // is_symlink looks at the link itself and does not follow it, so a link replaced by a plain
    // file would be noticed.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("r.csv.partial")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("linked.csv")));
}

} // namespace
