/*
 * Checks what the tool does to files it did not make, and to a database that is only half made.
 * Export must replace a plain output file, refuse a link or a FIFO, and leave unrelated files
 * alone. Generate and import must refuse a path where a name of the set is taken, even by a link
 * to nowhere. The last two tests look at an unfinished set, once from inside the making callback
 * and once after killing a child process. The links, signals and child processes are real, so a
 * POSIX system is needed.
 */
#include "store/io_error.h"
#include "store/set_making.h"
#include "store/slots.h"
#include "tests/child_process.h"
#include "tests/store_fixture.h"
#include "tools/command_line.h"
#include "tools/generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// What a command may touch outside the database: only the file it was told to write.
class ToolOutsideFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeSmallTown(files, dir);
        WriteBytes(dir.File("precious.txt"), Bytes("another user's work\n"));
    }

    int Run(const std::vector<std::string>& args)
    {
        std::ostringstream out;
        // Clears the text of the run before, so that a test reads only the last command's
        // messages; standard output is dropped.
        err.str("");
        return RunTool(args, ToolStreams{out, err, false});
    }

    // The names in the folder besides the database's own.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            // With position 0, rfind tests the start of the name, so town.jnl and any other name
            // beginning with "town." count as the database's own.
            if (name.rfind("town.", 0) != 0 && name != "precious.txt" && name != "out.csv") {
                names.push_back(name);
            }
        }
        return names;
    }

    TempDir dir;
    FileSet files;
    std::ostringstream err;
};

TEST_F(ToolOutsideFiles, ExportWritesOnlyItsOwnNewFileAndNeverReplacesALinkOrASpecialFile)
{
    const std::string precious = dir.File("precious.txt");
    const std::string out = dir.File("out.csv");
    struct Case {
        const char* name;
        // Makes the starting state of the case. It returns void because the ASSERT macros used
        // inside need that.
        std::function<void()> plant;
        int status;
        const char* says;
        // What the folder holds afterwards besides the database, precious.txt and out.csv.
        std::vector<std::string> kept;
        // Whether out.csv is then a regular file holding the export.
        bool exported;
    };
    // The dangling link and the FIFO show why the output's own type counts: a look that follows
    // links would find nothing at the first, and opening the second for writing would normally
    // wait for a reader.
    const std::vector<Case> cases = {
        {"a link planted where the old partial file was", [&] { ASSERT_EQ(::symlink(precious.c_str(), (out + ".partial").c_str()), 0); },
         ExitOk, "exported", {"out.csv.partial"}, true},
        {"an unrelated file of that name", [&] { WriteBytes(out + ".partial", Bytes("mine\n")); }, ExitOk, "exported",
         {"out.csv.partial"}, true},
        {"a link as the output", [&] { ASSERT_EQ(::symlink(precious.c_str(), out.c_str()), 0); }, ExitUnusable,
         "is a symbolic link", {}, false},
        {"a dangling link as the output", [&] { ASSERT_EQ(::symlink("/nonexistent/share/x", out.c_str()), 0); },
         ExitUnusable, "is a symbolic link", {}, false},
        {"a FIFO as the output", [&] { ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0); }, ExitUnusable, "a device or a FIFO",
         {}, false},
        {"an old regular output", [&] { WriteBytes(out, Bytes("old\n")); }, ExitOk, "exported", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers returns a finished list, so removing files does not disturb a directory walk.
        // It skips out.csv, which is removed on its own below. The remove call takes away a link
        // itself and never its target, and a missing file is no error.
        for (const std::string& name : Leftovers()) {
            std::filesystem::remove(dir.File(name));
        }
        std::filesystem::remove(out);
        c.plant();
        // Taken before the run, to compare afterwards. Neither call follows links, so a dangling
        // link still has the type of a link.
        const bool wasLink = std::filesystem::is_symlink(out);
        const auto typeBefore = std::filesystem::symlink_status(out).type();

        EXPECT_EQ(Run({"export", dir.File("town.db"), "-o", out}), c.status) << err.str();

        EXPECT_TRUE(Holds(err.str(), c.says)) << err.str();
        // Would change if export wrote through one of the planted links, two of which lead to this
        // file.
        EXPECT_EQ(ReadBytes(precious), Bytes("another user's work\n"));
        EXPECT_EQ(Leftovers(), c.kept);
        if (c.name == std::string("an unrelated file of that name")) {
            EXPECT_EQ(ReadBytes(out + ".partial"), Bytes("mine\n"));
        }
        if (c.exported) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(out)));
            const auto written = ReadBytes(out);
            EXPECT_TRUE(Holds(std::string(written.begin(), written.end()), "level,district"));
        } else {
            EXPECT_EQ(std::filesystem::is_symlink(out), wasLink);
            EXPECT_EQ(std::filesystem::symlink_status(out).type(), typeBefore);
        }
    }
}

// The set's names as links leading nowhere (a share that is not mounted): making a database
// there refuses, names the first such file, and leaves every link as it was.
TEST(ToolMakingOverLinks, ALinkLeadingNowhereIsAnExistingNameAndStays)
{
    struct Case {
        const char* name;
        std::vector<std::string> links; // names of the set made links to a missing share
        std::string named;              // the file the refusal names
    };
    const std::vector<Case> cases = {
        {"all four files", {"town.db", "town.wec", "town.ulc", "town.kvr"}, "town.db"},
        {"only the house file", {"town.kvr"}, "town.kvr"},
        {"only the journal", {"town.jnl"}, "town.jnl"},
    };
    for (const char* command : {"generate", "import"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ", " + c.name);
            // A new folder for each pair of command and case, six in all, so no links carry over.
            const TempDir dir;
            WriteBytes(dir.File("in.json"), Bytes("{\"districts\":[{\"name\":\"A\",\"info\":\"\",\"offices\":[]}]}"));
            for (const std::string& link : c.links) {
                ASSERT_EQ(::symlink(("/nonexistent/share/" + link).c_str(), dir.File(link).c_str()), 0);
            }
            const std::vector<std::string> args =
                command == std::string("generate")
                    ? std::vector<std::string>{"generate", dir.File("town.db"), "--houses", "10"}
                    : std::vector<std::string>{"import", dir.File("in.json"), dir.File("town.db")};
            std::ostringstream out;
            std::ostringstream err;

            EXPECT_EQ(RunTool(args, ToolStreams{out, err, false}), ExitUnusable);

            EXPECT_TRUE(Holds(err.str(), "\"" + dir.File(c.named) + "\"")) << err.str();
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                names.push_back(entry.path().filename().string());
            }
            std::vector<std::string> expected = c.links;
            expected.push_back("in.json");
            // A directory walk has no fixed order, so both lists are sorted before comparing.
            // Equality also shows that no temporary file was left.
            std::sort(names.begin(), names.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(names, expected);
            for (const std::string& link : c.links) {
                EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link))) << link;
            }
        }
    }
}

// While a set is being made, none of its names opens as a database: a window or a tool that
// looks meanwhile finds no database, instead of an empty one whose adds the making would lose.
TEST(ToolMakingOverLinks, ASetBeingMadeIsNoDatabaseUntilItIsComplete)
{
    const TempDir dir;
    const std::string path = dir.File("town.db");
    FileSet files;
    bool looked = false;
    // The callback runs in the middle of the making, before MakeFileSet completes the set. Once
    // the empty files are created, the commands are run against the final path and must fail.
    MakeFileSet(files, DeriveFileNames(path), [&](FileSet& made) {
        CreateEmptyFileSet(made, Creation::NewOnly);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"check", path},
                                                     std::vector<std::string>{"reclaim", path},
                                                     std::vector<std::string>{"export", path}}) {
            std::ostringstream out;
            std::ostringstream err;
            EXPECT_EQ(RunTool(args, ToolStreams{out, err, false}), ExitUnusable) << args[0];
            EXPECT_TRUE(Holds(err.str(), "not a database")) << err.str();
        }
        // The same must hold for code that opens a file of the set directly, without going through
        // a command.
        FileSet window;
        window.AssignNames(DeriveFileNames(path));
        EXPECT_THROW(window.DistrictFile.Open(TBranchRecord::kSize), IoError);
        looked = true;
    });
    // Without this, the test could pass even if the callback were never called.
    EXPECT_TRUE(looked);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunTool({"check", path}, ToolStreams{out, err, false}), ExitOk) << err.str();
}

// A generate stopped by SIGTERM leaves nothing a check takes for a database and nothing that
// blocks the same command run again.
TEST(ToolMakingOverLinks, AGenerateStoppedBySigtermCanBeRunAgain)
{
    const TempDir dir;
    const std::string path = dir.File("town.db");
    const pid_t child = Spawn([&] { GenerateTown(path, 2000000, 3); });
    // Stop it part-way: once its house file has records.
    const std::string houses = MakingNameOf(dir.File("town.kvr"));
    // The existence test comes first, since file_size throws on a missing file. The threshold is 1
    // << 16 = 65536 bytes in the house file under the name it has during the making.
    while (!std::filesystem::exists(houses) || std::filesystem::file_size(houses) < (std::uintmax_t{1} << 16)) {
        // With WNOHANG, waitpid gives 0 while the child runs and its id once it has ended, so a
        // child that ends early fails the test instead of leaving the loop waiting for ever.
        ASSERT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the child ended before it was stopped";
        ::usleep(1000);
    }
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    // An exit status lies between 0 and 255, so -1 means the child did not exit by itself.
    EXPECT_EQ(ExitStatusOf(child), -1);

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunTool({"check", path}, ToolStreams{out, err, false}), ExitUnusable) << out.str();
    EXPECT_TRUE(Holds(err.str(), "not a database")) << err.str();
    EXPECT_EQ(RunTool({"generate", path, "--houses", "100"}, ToolStreams{out, err, false}), ExitOk) << err.str();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Exactly the finished set and its journal: nothing the stopped run left under temporary names
    // is still there after the second run.
    EXPECT_EQ(names, (std::vector<std::string>{"town.db", "town.jnl", "town.kvr", "town.ulc", "town.wec"}));
    EXPECT_EQ(RunTool({"check", path}, ToolStreams{out, err, false}), ExitOk) << out.str();
}

} // namespace
