#include "store/database_lock.h"
#include "store/entry_commands.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "tools/check.h"
#include "tools/reclaim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A power cut at any call of reclaim, with the writes not yet synced reaching the disk in any
// order: the header never leads the free chain into slots whose new links are not there.
TEST(ToolReclaim, PowerCutWithUnsyncedWritesLandingInAnyOrderLeavesSoundFiles)
{
    long calls = 0;
    {
        const TempDir dir;
        FaultFileSystem disk;
        MakeTownWithLostHouses(dir, disk, {"1"}, 3);
        disk.Reset();
        ASSERT_TRUE(ReclaimLostSlots(dir.File("town.db"), {}, disk).done);
        calls = disk.Calls();
        disk.Reset();
        const CheckReport after = CheckDatabase(dir.File("town.db"), {}, disk);
        ASSERT_TRUE(after.problems.empty());
        ASSERT_EQ(after.Lost(), 0);
    }
    long cutsWithChoices = 0;
    for (long call = 1; call <= calls; ++call) {
        int places = 0;
        for (std::uint32_t kept = 0; kept < (std::uint32_t{1} << places); ++kept) {
            const TempDir dir;
            FaultFileSystem disk;
            MakeTownWithLostHouses(dir, disk, {"1"}, 3);
            disk.Reset();
            disk.PowerCutAfter(call, kept);
            try {
                ReclaimLostSlots(dir.File("town.db"), {}, disk);
            } catch (const std::exception&) {
                // The cut is reported as a failed call; the files tell the rest.
            }
            places = disk.UnsyncedPlacesAtCut();
            ASSERT_LT(places, 16);
            cutsWithChoices += places > 1 ? 1 : 0;
            SCOPED_TRACE("power cut after call " + std::to_string(call) + " " + disk.CallName(call) +
                         ", kept places " + std::to_string(kept));
            disk.Reset();
            { const DatabaseLock settle(disk, dir.File("town.db"), LockKind::Exclusive); }
            const CheckReport after = CheckDatabase(dir.File("town.db"), {}, disk);
            EXPECT_TRUE(after.Lost() == 0 || after.Lost() == 3) << "all slots reclaimed or none: " << after.Lost();
            ASSERT_TRUE(after.problems.empty()) << after.problems.front().file << ": slot "
                                                << after.problems.front().slot << ": "
                                                << after.problems.front().what;
            EXPECT_EQ(after.levels[IndexOf(Level::House)].live, 1);
        }
    }
    EXPECT_GT(cutsWithChoices, 0) << "some cut found several unsynced writes to choose from";
}

} // namespace
