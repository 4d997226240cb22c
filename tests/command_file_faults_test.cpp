/*
 * Creates a new set of database files under each kind of disk fault, placed at each file call in
 * turn, and judges what is left in the folder. A first run with nothing armed counts the calls,
 * and the later runs each start from an empty folder and a new disk. Once the create has returned
 * or thrown, the fault is disarmed, the files are looked for by name and a full set goes through
 * the database check.
 */
#include "store/io_error.h"
#include "store/slots.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "tools/check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace {

enum class Kind { Error, DiskFull, ShortTransfer, PowerCut };

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Error: return "error";
    case Kind::DiskFull: return "disk full";
    case Kind::ShortTransfer: return "short transfer";
    case Kind::PowerCut: break;
    }
    return "power cut";
}

// Arms the fault of `kind` at call `call`; call 0 arms nothing, for the run that counts the
// calls.
void Arm(FaultFileSystem& disk, Kind kind, long call)
{
    if (call == 0) {
        return;
    }
    switch (kind) {
    case Kind::Error: disk.FailCall(call, EIO); return;
    case Kind::DiskFull: disk.FailCall(call, ENOSPC); return;
    case Kind::ShortTransfer: disk.ShortTransferAt(call); return;
    case Kind::PowerCut: disk.PowerCutAfter(call); return;
    }
}

// "Создать" with each of its file calls failed in turn: afterwards there is no half-made set:
// either four whole files that check finds sound, or none of the three siblings.
TEST(CommandFileFaults, CreateFailedAtAnyCallLeavesAWholeSetOrNone)
{
    for (const Kind kind : {Kind::Error, Kind::DiskFull, Kind::ShortTransfer, Kind::PowerCut}) {
        long calls = 0;
        // Call 0 is the counting run: it sets `calls`, which bounds the rest of the loop.
        for (long call = 0; call == 0 || call <= calls; ++call) {
            const TempDir dir;
            FaultFileSystem disk;
            FileSet files(disk);
            files.AssignNames(DeriveFileNames(dir.File("town.db")));
            Arm(disk, kind, call);
            bool failed = false;
            try {
                CreateNewFileSet(files);
            } catch (const std::exception&) {
                failed = true;
            }
            if (call == 0) {
                ASSERT_FALSE(failed);
                calls = disk.Calls();
                continue;
            }
            SCOPED_TRACE(std::string(NameOf(kind)) + " at call " + std::to_string(call) + " " + disk.CallName(call));
            // Disarms the fault so that the check below reads through a working disk. The trace
            // above takes the call's name first, as the reset starts the call record anew.
            disk.Reset();
            const bool anySibling = FileExists(dir.File("town.wec")) || FileExists(dir.File("town.ulc")) ||
                                    FileExists(dir.File("town.kvr"));
            const bool allFour = FileExists(dir.File("town.db")) && FileExists(dir.File("town.wec")) &&
                                 FileExists(dir.File("town.ulc")) && FileExists(dir.File("town.kvr"));
            if (allFour) {
                const CheckReport report = CheckDatabase(dir.File("town.db"), {}, disk);
                EXPECT_TRUE(report.problems.empty()) << report.Summary();
            }
            // A power cut is left out here and below: it is held only to the check of a full set.
            if (failed && kind != Kind::PowerCut) {
                EXPECT_FALSE(anySibling) << "a failed create removes what it made, so it can be tried anew";
            }
            if (!failed && kind != Kind::PowerCut) {
                EXPECT_TRUE(allFour);
            }
        }
        // Guards against a loop that passes because it had hardly any calls to fail.
        EXPECT_GT(calls, 5);
    }
}

} // namespace
