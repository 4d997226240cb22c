/*
 * Exercises a file of fixed-size records on real files in a temporary folder: which number and
 * text a misuse or a system failure raises, and how position, count and size move when a call
 * succeeds. A table drives many of the failures: each row's trigger must throw, and the thrown
 * error is compared with the row. States that are hard to reach with plain files are injected
 * through FaultFileSystem or set by the guards DescriptorLimit and ImmutableFile, which undo their
 * change when they end.
 */
#include "store/io_error.h"
#include "store/record_file.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSize = 8;

// One fill per record makes a read from the wrong slot, or one that straddles two records, visible
// in a plain comparison.
std::vector<std::uint8_t> Record(std::uint8_t fill) { return std::vector<std::uint8_t>(kSize, fill); }

// A file of `records` whole records, record i filled with the byte i + 1, plus `tail` stray bytes.
std::string MakeFile(const TempDir& dir, int records, int tail = 0)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < records; ++i) {
        // Fills start at 1, so the first record differs from the zeroed buffers that the tests
        // read into.
        const auto record = Record(static_cast<std::uint8_t>(i + 1));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // MakeFile(dir, 1, 3) gives 8 bytes of 0x01 and 3 of 0xEE, 11 in all.
    bytes.insert(bytes.end(), static_cast<size_t>(tail), 0xEE);
    const std::string path = dir.File("records.dat");
    WriteBytes(path, bytes);
    return path;
}

// Lowers the soft limit of open descriptors to the lowest free descriptor, so that the next open
// fails; the old limit comes back when the guard ends.
class DescriptorLimit {
public:
    DescriptorLimit()
    {
        // The undefined-behaviour checker needs spare descriptors the first time it checks the
        // type of an object; let it see a failed open raise its error while they are there.
        RecordFile missing;
        missing.Name("/nonexistent-folder/town.db");
        EXPECT_THROW(missing.Open(kSize), IoError);
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // dup returns the lowest free descriptor, and closing it frees that number again. With 0
        // to 4 in use it gives 5, and a limit of 5 allows only the numbers 0 to 4, so the next
        // open fails.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        // Only the soft limit is lowered; the hard one is carried over, so the destructor can
        // raise the soft limit again without special rights.
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit saved_{};
};

// One row of the failure table: the number and text that the error thrown by the trigger must
// carry. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct FailureCase {
    const char* name;
    int code;
    const char* text;
    std::function<void(const TempDir&)> trigger;
};

// GoogleTest finds this function through the argument's type; without it a row would be printed as
// raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

// In each row the steps before the last must succeed: an IoError from an earlier step would be
// judged as if it were the expected one.
const FailureCase kFailures[] = {
    {"MissingFile", 2, "File not found",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(dir.File("absent.db"));
         file.Open(kSize);
     }},
    {"MissingFolderOnOpen", 3, "Invalid filename",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(dir.File("no-such-folder/town.db"));
         file.Open(kSize);
     }},
    {"MissingFolderOnCreate", 3, "Invalid filename",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(dir.File("no-such-folder/town.db"));
         file.Create(kSize);
     }},
    {"FileUsedAsFolder", 3, "Invalid filename",
     [](const TempDir& dir) {
         const std::string plain = MakeFile(dir, 1);
         RecordFile file;
         // A plain file stands where the path needs a folder. Linux reports that differently from
         // a missing folder, yet the expected number is the same 3.
         file.Name(plain + "/town.db");
         file.Create(kSize);
     }},
    {"NoDescriptorLeft", 4, "Too many open files",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         // Lowered only after MakeFile has run, since making the file needs a descriptor too.
         const DescriptorLimit limit;
         file.Open(kSize);
     }},
    {"FolderOpened", 5, "File access denied",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(dir.path());
         file.Open(kSize);
     }},
    {"FolderCreated", 5, "File access denied",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(dir.path());
         file.Create(kSize);
     }},
    {"WriteNeverOpened", 5, "File access denied",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         // Writing to a file that is not open gives 5, while seeking, reading, counting and
         // closing give 103 in the rows below.
         file.Write(Record(7));
     }},
    {"WriteAfterClose", 5, "File access denied",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         file.Open(kSize);
         file.Close();
         file.Write(Record(7));
     }},
    {"ShortFile", 100, "Read beyond end of file",
     [](const TempDir& dir) {
         RecordFile file;
         // Seven bytes, one short of a record: the opening passes and the read fails.
         file.Name(MakeFile(dir, 0, kSize - 1));
         file.Open(kSize);
         auto record = Record(0);
         file.Read(record);
     }},
    {"ReadPastEnd", 100, "Read beyond end of file",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 2));
         file.Open(kSize);
         // Slots count from 0, so slot 2 is the first one past two records. The seek itself is
         // allowed; the read raises the error.
         file.Seek(2);
         auto record = Record(0);
         file.Read(record);
     }},
    {"FullDisk", 101, "Disk full",
     [](const TempDir& dir) {
         FaultFileSystem disk;
         RecordFile file(disk);
         file.Name(MakeFile(dir, 1));
         file.Open(kSize);
         // Calls() + 1 is the next call to the file system, so the fault strikes the write and not
         // the opening.
         disk.FailCall(disk.Calls() + 1, ENOSPC);
         file.Write(Record(7));
     }},
    {"OpenUnnamed", 102, "I/O error 102",
     [](const TempDir&) {
         RecordFile file;
         file.Open(kSize);
     }},
    {"CreateUnnamed", 102, "I/O error 102",
     [](const TempDir&) {
         RecordFile file;
         file.Create(kSize);
     }},
    {"SeekClosed", 103, "I/O error 103",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         file.Seek(0);
     }},
    {"ReadClosed", 103, "I/O error 103",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         file.Open(kSize);
         file.Close();
         auto record = Record(0);
         file.Read(record);
     }},
    {"CountClosed", 103, "I/O error 103",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         file.Count();
     }},
    {"CloseClosed", 103, "I/O error 103",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         file.Open(kSize);
         file.Close();
         file.Close();
     }},
    {"CloseUnnamed", 103, "I/O error 103",
     [](const TempDir&) {
         RecordFile file;
         file.Close();
     }},
    {"SeekNoLink", 131, "I/O error 131",
     [](const TempDir& dir) {
         RecordFile file;
         file.Name(MakeFile(dir, 1));
         file.Open(kSize);
         // NoLink is -1, the end of a chain, so following a chain one step too far ends in this
         // error and not in a read at a negative offset.
         file.Seek(NoLink);
     }},
};

class RecordFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RecordFileFailure, ThrowsItsNumberAndText)
{
    const FailureCase& failure = GetParam();
    const TempDir dir;
    try {
        failure.trigger(dir);
        // Reached only when the trigger returns normally. An exception of another type passes the
        // catch below, and GoogleTest reports it as a failure.
        FAIL() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), failure.code);
        EXPECT_STREQ(error.what(), failure.text);
    }
}

// Each case is named after its row, as in
// EveryRowOfTheTable/RecordFileFailure.ThrowsItsNumberAndText/MissingFile.
INSTANTIATE_TEST_SUITE_P(EveryRowOfTheTable, RecordFileFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// Marks a file immutable, the one read-only state that holds against root; cleared again when
// the guard ends so that the folder can be removed.
class ImmutableFile {
public:
    // A read-only descriptor is enough to change the flags. If the open or either ioctl fails,
    // set_ stays false and the test is skipped.
    explicit ImmutableFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            // Setting flags replaces the whole set, so the present ones are read first and kept.
            flags |= FS_IMMUTABLE_FL;
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ImmutableFile()
    {
        int flags = 0;
        // The flag is cleared only if this guard managed to set it.
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool IsSet() const { return set_; }

private:
    int fd_;
    bool set_ = false;
};

// A failure the system reports with a number outside the table says what happened, in the
// window's language, and which file, instead of a bare "I/O error N". Its number is the
// system's, never read as the table's: EIO is 5 and ENAMETOOLONG's read is no open.
TEST(RecordFileFailure, ASystemErrorOutsideTheTableSaysWhatAndNamesTheFile)
{
    // EMFILE from an open is the table's 4, but here it strikes a read, so the system's 24 is
    // kept. 4000 has no description of its own and is shown as a bare number.
    const std::vector<std::pair<int, std::string>> cases = {
        {ENAMETOOLONG, "Слишком длинное имя файла (ошибка 36)"},
        {EMFILE, "Слишком много открытых файлов (ошибка 24)"},
        {EIO, "Ошибка ввода-вывода на устройстве (ошибка 5)"},
        {ESTALE, "Устаревший дескриптор файла (ошибка 116)"},
        {4000, "Системная ошибка 4000"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(number);
        const TempDir dir;
        FaultFileSystem disk;
        RecordFile file(disk);
        const std::string path = MakeFile(dir, 1);
        file.Name(path);
        file.Open(kSize);
        disk.FailCall(disk.Calls() + 1, number);
        try {
            auto record = Record(0);
            file.Read(record);
            ADD_FAILURE() << "no error raised";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), IoError::SystemFailure);
            EXPECT_EQ(error.systemError(), number);
            EXPECT_EQ(error.what(), text + ", файл \"" + path + "\"");
        }
    }
}

TEST(RecordFileFailure, ReadOnlyFileIsAccessDenied)
{
    const TempDir dir;
    const std::string path = MakeFile(dir, 1);
    // Declared after dir, so it is destroyed first and the flag is off before the folder is
    // removed.
    const ImmutableFile readOnly(path);
    if (!readOnly.IsSet()) {
        GTEST_SKIP() << "this file system or user cannot mark a file immutable";
    }
    RecordFile file;
    file.Name(path);
    const std::function<void()> openings[] = {[&] { file.Open(kSize); }, [&] { file.Create(kSize); }};
    for (const auto& opening : openings) {
        try {
            opening();
            ADD_FAILURE() << "a read-only file was opened for writing";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), IoError::AccessDenied);
            EXPECT_STREQ(error.what(), "File access denied");
        }
    }
    EXPECT_EQ(ReadBytes(path), Record(1)) << "creating did not cut the file";
}

TEST(RecordFileFailure, DescriptorLimitComesBack)
{
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    {
        // The inner block ends the guard, so the second getrlimit sees what its destructor put
        // back.
        const DescriptorLimit limit;
    }
    rlimit after{};
    ::getrlimit(RLIMIT_NOFILE, &after);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

TEST(RecordFileFailure, FailedOpenLeavesNoFileBehind)
{
    const TempDir dir;
    RecordFile file;
    file.Name(dir.File("absent.db"));
    EXPECT_THROW(file.Open(kSize), IoError);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(FileExists(dir.File("absent.db")));
}

TEST(RecordFileFailure, ShortReadDoesNotMoveThePosition)
{
    const TempDir dir;
    RecordFile file;
    // Eleven bytes: record 0 is whole, and slot 1 has only 3 of its 8 bytes, so reading there must
    // raise.
    file.Name(MakeFile(dir, 1, 3));
    file.Open(kSize);
    file.Seek(1);
    auto record = Record(0);
    EXPECT_THROW(file.Read(record), IoError);
    // The file stays open and usable after the failed read.
    file.Seek(0);
    file.Read(record);
    EXPECT_EQ(record, Record(1));
}

TEST(RecordFile, ReadsAndWritesWholeRecordsAtTheirSlots)
{
    const TempDir dir;
    RecordFile file;
    file.Name(MakeFile(dir, 3));
    file.Open(kSize);
    file.Seek(1);
    // Each write moves on by one slot: from slot 1 the three writes land at 1, 2 and 3, and the
    // last grows the file from 3 records to 4.
    file.Write(Record(0x55));
    file.Write(Record(0x66));
    file.Write(Record(0x77));
    EXPECT_EQ(file.Count(), 4);
    auto record = Record(0);
    file.Seek(0);
    file.Read(record);
    EXPECT_EQ(record, Record(1));
    // There is no seek in between: the read of slot 0 moved the position to slot 1.
    file.Read(record);
    EXPECT_EQ(record, Record(0x55));
    file.Close();

    std::vector<std::uint8_t> expected;
    for (const std::uint8_t fill : {std::uint8_t{0x01}, std::uint8_t{0x55}, std::uint8_t{0x66}, std::uint8_t{0x77}}) {
        const auto bytes = Record(fill);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(ReadBytes(dir.File("records.dat")), expected);
}

TEST(RecordFile, OpeningAnOpenFileStartsAgainAtSlotZero)
{
    const TempDir dir;
    RecordFile file;
    file.Name(MakeFile(dir, 3));
    file.Open(kSize);
    file.Seek(2);
    // Opening again without a close raises nothing and forgets the seek to slot 2.
    file.Open(kSize);
    auto record = Record(0);
    file.Read(record);
    EXPECT_EQ(record, Record(1));
}

TEST(RecordFile, CreateCutsAnOpenFileToZeroAndStartsAtSlotZero)
{
    const TempDir dir;
    RecordFile file;
    file.Name(MakeFile(dir, 3));
    file.Open(kSize);
    file.Seek(2);
    // The position must go back from 2 to 0 along with the cut; otherwise the write below would
    // land at slot 2 and leave a gap of two records before it.
    file.Create(kSize);
    EXPECT_EQ(file.Count(), 0);
    file.Write(Record(9));
    file.Close();
    EXPECT_EQ(ReadBytes(dir.File("records.dat")), Record(9));
}

TEST(RecordFile, PartialTailCountsWholeRecordsOnly)
{
    const TempDir dir;
    RecordFile file;
    // 2 * 8 + 7 = 23 bytes, which hold 2 whole records.
    file.Name(MakeFile(dir, 2, kSize - 1));
    file.Open(kSize);
    EXPECT_EQ(file.Count(), 2);
}

TEST(RecordFile, TwoOpeningsOfOnePathSeeEachOthersWrites)
{
    const TempDir dir;
    const std::string path = MakeFile(dir, 2);
    RecordFile first;
    RecordFile second;
    first.Name(path);
    second.Name(path);
    first.Open(kSize);
    second.Open(kSize);
    first.Seek(1);
    // The second object must see this write without a close or a sync, so the record may not wait
    // in a buffer inside the first.
    first.Write(Record(0xAB));
    auto record = Record(0);
    second.Seek(1);
    second.Read(record);
    EXPECT_EQ(record, Record(0xAB));
    second.Seek(2);
    second.Write(Record(0xCD));
    // The count follows the file's present size, not one remembered from the opening: the other
    // object has just added the third record.
    EXPECT_EQ(first.Count(), 3);
}

TEST(RecordFile, NamingClosesTheOpenFileAndOpensNothing)
{
    const TempDir dir;
    RecordFile file;
    file.Name(MakeFile(dir, 1));
    file.Open(kSize);
    // The old file must not stay open under the new name, or later calls would reach the wrong
    // file.
    file.Name(dir.File("other.db"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Path(), dir.File("other.db"));
    EXPECT_FALSE(FileExists(dir.File("other.db")));
}

TEST(RecordFile, SeekingPastTheEndIsAllowedAndWritingThereGrowsTheFile)
{
    const TempDir dir;
    RecordFile file;
    file.Name(MakeFile(dir, 1));
    file.Open(kSize);
    file.Seek(5);
    // A record at slot 5 makes the file 6 * 8 = 48 bytes long; slots 1 to 4 become a gap that
    // reads as zeros.
    file.Write(Record(3));
    EXPECT_EQ(file.Count(), 6);
}

TEST(RecordFile, AFullDiskFailsEveryWriteAfterTheGivenWritesWithDiskFull)
{
    const TempDir dir;
    FaultFileSystem disk;
    RecordFile file(disk);
    file.Name(MakeFile(dir, 0));
    file.Open(kSize);
    disk.FillDiskAfterWrites(1);
    file.Write(Record(1));
    try {
        file.Write(Record(2));
        ADD_FAILURE() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::DiskFull);
    }
    disk.Reset();
    // The refused write did not move the position, so this record lands at slot 1 and the count is
    // 2, not 3.
    file.Write(Record(3));
    EXPECT_EQ(file.Count(), 2);
}

} // namespace
