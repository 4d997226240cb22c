/*
 * Checks the fault-injecting file system itself, then uses it to break record files and the making
 * of a new file set at chosen calls. Tests arm a fault, often by number as Calls() plus one or
 * two, run the code and compare what is left on the disk. Since numbers follow the exact sequence
 * of calls, one call more or less in the code under test can move a fault to another step. Files
 * written, read or unlinked by the plain helpers go round the FaultFileSystem: they take no
 * numbers, work after a power cut and leave nothing to undo.
 */
#include "store/io_error.h"
#include "store/record_file.h"
#include "store/slots.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSize = 4;

// Parentheses pick the constructor taking count and value; braces would mean a list of two bytes.
Bytes Filled(std::uint8_t fill, std::size_t count = kSize) { return Bytes(count, fill); }

void WriteThrough(FileSystem& system, const std::string& path, std::uint64_t offset, const Bytes& bytes)
{
    // Never synced, so the write stays for a power cut to take back.
    auto file = system.Open(path, OpenMode::ReadWrite);
    ASSERT_EQ(file->WriteAt(offset, bytes), bytes.size());
    file->Close();
}

// A power cut keeps exactly what was synced: bytes overwritten or appended since a file's last
// sync go back, files made or renamed since their folder's last sync go away or back.
TEST(FaultFileSystem, APowerCutDropsEveryChangeNotYetSynced)
{
    const TempDir dir;
    FaultFileSystem disk;
    const std::string kept = dir.File("kept");
    const std::string synced = dir.File("synced");
    WriteBytes(kept, Filled(1, 8));
    WriteBytes(synced, Filled(2, 8));

    // Replaces bytes 4 to 7 and appends 8 to 11; the cut has to restore the old bytes and the
    // length of 8.
    WriteThrough(disk, kept, 4, Filled(9, 8));
    auto file = disk.Open(synced, OpenMode::ReadWrite);
    file->WriteAt(0, Filled(7, 12));
    file->Sync();
    // Comes after the sync, so the cut must undo it alone and bring back all twelve bytes.
    file->Truncate(2);
    file->Close();
    auto made = disk.Open(dir.File("made"), OpenMode::CreateNew);
    made->WriteAt(0, Filled(5));
    made->Sync();
    made->Close();
    // Written past disk, so it counts as already stored. The cut undoes the two steps below in
    // reverse: new is written back, then renamed to old.
    WriteBytes(dir.File("old"), Filled(3));
    disk.Rename(dir.File("old"), dir.File("new"));
    disk.Remove(dir.File("new"));
    ASSERT_FALSE(FileExists(dir.File("old")));

    // Names the next call: it still gets its answer, and the power goes as it ends.
    disk.PowerCutAfter(disk.Calls() + 1);
    EXPECT_EQ(disk.TypeOf(kept), PathType::Regular) << "the call the cut follows still works";
    EXPECT_THROW(disk.TypeOf(kept), std::system_error) << "nothing works after the cut";

    EXPECT_EQ(ReadBytes(kept), Filled(1, 8));
    EXPECT_EQ(ReadBytes(synced), Filled(7, 12));
    EXPECT_FALSE(FileExists(dir.File("made"))) << "its folder was never synced";
    EXPECT_EQ(ReadBytes(dir.File("old")), Filled(3));
    EXPECT_FALSE(FileExists(dir.File("new")));
}

TEST(FaultFileSystem, FolderSyncKeepsMadeFilesAndNumbersEveryCall)
{
    const TempDir dir;
    FaultFileSystem disk;
    auto made = disk.Open(dir.File("made"), OpenMode::CreateNew);
    made->WriteAt(0, Filled(5));
    made->Sync();
    made->Close();
    disk.SyncDirectory(DirectoryOf(dir.File("made")));
    // Open, WriteAt, Sync, Close and SyncDirectory, one number each.
    ASSERT_EQ(disk.Calls(), 5);
    EXPECT_EQ(disk.CallName(2), "WriteAt " + dir.File("made"));

    disk.PowerCutAfter(disk.Calls() + 1);
    disk.TypeOf(dir.File("made"));
    EXPECT_EQ(ReadBytes(dir.File("made")), Filled(5));
}

TEST(FaultFileSystem, FailsTheChosenCallWithItsErrorAndShortensTransfers)
{
    const TempDir dir;
    WriteBytes(dir.File("f"), Filled(1, 8));
    FaultFileSystem disk;
    // Opening is call 1, so these hit Size, ReadAt and WriteAt in turn; each transfer moves 4 of
    // its 8 bytes.
    disk.FailCall(2, EIO);
    disk.ShortTransferAt(3);
    disk.ShortTransferAt(4);
    auto file = disk.Open(dir.File("f"), OpenMode::ReadWrite);
    try {
        file->Size();
        ADD_FAILURE() << "the second call did not fail";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EIO);
    }
    Bytes read(8);
    EXPECT_EQ(file->ReadAt(0, read), 4u);
    EXPECT_EQ(file->WriteAt(0, Filled(6, 8)), 4u);
    file->Close();
    EXPECT_EQ(ReadBytes(dir.File("f")), (Bytes{6, 6, 6, 6, 1, 1, 1, 1}));
}

// A full disk in the middle of appending a record: the part written is cut off again, so the
// file never ends in a partial record.
TEST(RecordFileFault, AnAppendFailingPartWayLeavesWholeRecords)
{
    const TempDir dir;
    const std::string path = dir.File("f");
    WriteBytes(path, Filled(1, 2 * kSize));
    FaultFileSystem disk;
    RecordFile file(disk);
    file.Name(path);
    file.Open(kSize);
    file.Seek(2);
    // Arming takes no number, so both count from the same point: the write of the 4-byte record
    // moves 2 bytes, and the call that carries it on fails.
    disk.ShortTransferAt(disk.Calls() + 1);
    disk.FailCall(disk.Calls() + 2, ENOSPC);
    try {
        file.Write(Filled(2));
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::DiskFull);
    }
    EXPECT_EQ(ReadBytes(path), Filled(1, 2 * kSize));
    EXPECT_EQ(file.Count(), 2);

    // The same place is written again: the failed append must leave the file usable, and this time
    // the rest of the record goes through.
    file.Seek(2);
    disk.ShortTransferAt(disk.Calls() + 1);
    file.Write(Filled(3));
    EXPECT_EQ(file.Count(), 3) << "a short write is carried on to the end";
}

// Every close is reported: an explicit one, and the ones done when a file is renamed or
// opened anew.
TEST(RecordFileFault, AFailedCloseIsReportedWhereverTheFileIsClosed)
{
    const TempDir dir;
    WriteBytes(dir.File("a"), Filled(1));
    FaultFileSystem disk;
    FileSet files(disk);
    RecordFile& file = files.OfficeFile;
    file.Name(dir.File("a"));
    // Each entry closes the open file by another route; Name and Open do it although path and size
    // stay the same.
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"Close", [&] { file.Close(); }},
        {"Name", [&] { file.Name(dir.File("a")); }},
        {"Open", [&] { file.Open(kSize); }},
        {"AssignNames", [&] { files.AssignNames(DeriveFileNames(dir.File("a"))); }},
    };
    for (const auto& [label, close] : closers) {
        file.Name(dir.File("a"));
        file.Open(kSize);
        // Armed only after the file is open again, so that the failing call is the close.
        disk.FailCall(disk.Calls() + 1, EIO);
        try {
            close();
            ADD_FAILURE() << label << ": the failed close was not reported";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), IoError::SystemFailure) << label;
            EXPECT_EQ(error.systemError(), EIO) << label;
        }
    }
    EXPECT_EQ(files.DistrictFile.Path(), dir.File("a")) << "every file is named although a close failed";
}

// A device or a FIFO where a record file is expected is refused before anything is read or
// written; a FIFO opened for that never blocks.
TEST(RecordFileFault, AFileThatIsNotARegularFileIsRefusedUnread)
{
    const TempDir dir;
    // Neither kind may be read: opening a FIFO can block until a writer comes, and /dev/zero never
    // ends.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
    for (const char* name : {"fifo", "zero"}) {
        RecordFile file;
        file.Name(dir.File(name));
        EXPECT_THROW(file.Open(kSize), NotRegularFileError) << name;
        EXPECT_THROW(file.Create(kSize), NotRegularFileError) << name;
        EXPECT_FALSE(file.IsOpen());
    }
}

// "Создать" failing at any call leaves no file it made; a power cut after any call leaves the
// whole set or no district file (what else it left goes with the next try); either way trying
// again works, and a success survives a cut.
TEST(CreateNewFileSet, FailingAtAnyCallLeavesNoFileItMade)
{
    const TempDir dir;
    const FileNames names = DeriveFileNames(dir.File("town.db"));
    FaultFileSystem disk;
    FileSet files(disk);
    files.AssignNames(names);
    CreateNewFileSet(files);
    // The undisturbed run gives the number of calls the loops have to go through; the names are
    // copied because Reset forgets them.
    const long calls = disk.Calls();
    std::vector<std::string> callNames;
    for (long call = 1; call <= calls; ++call) {
        callNames.push_back(disk.CallName(call));
    }
    const Bytes district = ReadBytes(names.district());
    ASSERT_EQ(district.size(), 592u);

    for (const bool powerCut : {false, true}) {
        for (long call = 1; call <= calls; ++call) {
            SCOPED_TRACE((powerCut ? "power cut after " : "failing ") + callNames[static_cast<std::size_t>(call - 1)]);
            // Clears the set that the clean run or the round before left, so the next making
            // starts without a district file.
            if (FileExists(names.district())) {
                for (const std::string* name : {&names.district(), &names.office(), &names.street(), &names.house(),
                                                &names.journal}) {
                    ::unlink(name->c_str());
                }
            }
            disk.Reset();
            if (powerCut) {
                disk.PowerCutAfter(call);
            } else {
                disk.FailCall(call, EIO);
            }
            bool failed = false;
            try {
                CreateNewFileSet(files);
            } catch (const IoError&) {
                failed = true;
            }
            const bool complete = FileExists(names.office()) && FileExists(names.street()) &&
                                  FileExists(names.house()) && FileExists(names.district()) &&
                                  ReadBytes(names.district()) == district;
            // Success is possible despite the fault, as when the cut comes after the last call's
            // work is done.
            if (!failed) {
                EXPECT_TRUE(complete) << "a success must survive the cut";
            } else if (powerCut) {
                // The district file decides: without it, other files left by the cut do not count
                // as a set.
                EXPECT_TRUE(complete || !FileExists(names.district())) << "the whole set or none";
            } else {
                for (const std::string* name : {&names.district(), &names.office(), &names.street(), &names.house(),
                                                &names.journal}) {
                    EXPECT_FALSE(FileExists(*name)) << *name;
                }
            }
            // Restores the power and disarms the fault, so the retry runs undisturbed with the
            // same FileSet that just failed.
            disk.Reset();
            if (FileExists(names.district())) {
                // A set in place is never made over: the names are taken.
                EXPECT_THROW(CreateNewFileSet(files), IoError);
                EXPECT_EQ(ReadBytes(names.district()), district) << "the set in place stays";
            } else {
                CreateNewFileSet(files);
                EXPECT_EQ(ReadBytes(names.district()), district) << "trying again works";
            }
        }
    }
}

TEST(CreateNewFileSet, AFullDiskAtTheFifthWriteRemovesTheFilesMade)
{
    const TempDir dir;
    FaultFileSystem disk;
    FileSet files(disk);
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    // Four writes pass and the fifth gets ENOSPC. Removing files needs no write, so clearing up
    // still works on the full disk.
    disk.FillDiskAfterWrites(4);
    try {
        CreateNewFileSet(files);
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::DiskFull);
    }
    for (const char* name : {"town.db", "town.wec", "town.ulc", "town.kvr"}) {
        EXPECT_FALSE(FileExists(dir.File(name))) << name;
    }
}

TEST(CreateNewFileSet, AnExistingDistrictFileStaysAsItWasWhenTheMakingFails)
{
    const TempDir dir;
    FaultFileSystem disk;
    FileSet files(disk);
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    WriteBytes(dir.File("town.db"), Filled(9, 1000));
    // Lets two writes through, so a making that gets that far fails at its third, with the old
    // district file still to be kept.
    disk.FillDiskAfterWrites(2);
    EXPECT_THROW(CreateNewFileSet(files), IoError);
    EXPECT_EQ(ReadBytes(dir.File("town.db")), Filled(9, 1000)) << "it is replaced only by a whole new set";
    EXPECT_FALSE(FileExists(dir.File("town.wec")));
}

} // namespace
