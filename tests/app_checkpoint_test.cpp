#include "tests/window_fixture.h"

#include "store/entry_commands.h"
#include "store/journal_file.h"

#include <QTimer>

namespace {

// The window empties the journal into the files a moment after its own changes; what another
// program committed is that program's to empty, and a window that only browses takes no
// exclusive lock of the database for it.
TEST_F(WindowTest, TheIdleCheckpointEmptiesOnlyAfterTheWindowsOwnChanges)
{
    const auto Journal = [this] { return JournalFile(RealFileSystem(), Path("town.db")).Look(); };
    Create();
    AddDistrict("Заречный", "4");
    ASSERT_TRUE(Journal().HoldsEntries());
    ASSERT_TRUE(form->CheckpointTimer->isActive());
    form->CheckpointOpenDatabase();
    EXPECT_FALSE(Journal().HoldsEntries());

    {
        FileSet other;
        other.AssignNames(DeriveFileNames(Path("town.db")));
        AddEntry(other, Level::District, {}, {W("Центральный"), "3"});
    }
    const JournalState othersEntry = Journal();
    ASSERT_TRUE(othersEntry.HoldsEntries());
    Click(form->ListBox1, 0);
    form->CheckpointOpenDatabase();
    EXPECT_TRUE(Journal().HoldsEntries()) << "another program's entry emptied by a window that only browsed";
    EXPECT_EQ(Journal().base, othersEntry.base);

    AddDistrict("Новый");
    form->CheckpointOpenDatabase();
    EXPECT_FALSE(Journal().HoldsEntries());
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Новый", "Центральный"}));
}

} // namespace
