#include "tests/window_fixture.h"

#include "store/entry_commands.h"
#include "store/journal_format.h"

#include <QTimer>

namespace {

// The window empties the journal into the files a moment after its own changes; what another
// program committed is that program's to empty, and a window that only browses takes no
// exclusive lock of the database for it.
TEST_F(WindowTest, TheIdleCheckpointEmptiesOnlyAfterTheWindowsOwnChanges)
{
    const auto JournalSize = [this] { return ReadBytes(Path("town.jnl")).size(); };
    Create();
    AddDistrict("Заречный", "4");
    ASSERT_GT(JournalSize(), kJournalHeaderSize);
    ASSERT_TRUE(form->CheckpointTimer->isActive());
    form->CheckpointOpenDatabase();
    EXPECT_EQ(JournalSize(), kJournalHeaderSize);

    {
        FileSet other;
        other.AssignNames(DeriveFileNames(Path("town.db")));
        AddEntry(other, Level::District, {}, {W("Центральный"), "3"});
    }
    const std::size_t othersEntry = JournalSize();
    ASSERT_GT(othersEntry, kJournalHeaderSize);
    Click(form->ListBox1, 0);
    form->CheckpointOpenDatabase();
    EXPECT_EQ(JournalSize(), othersEntry) << "another program's entry emptied by a window that only browsed";

    AddDistrict("Новый");
    form->CheckpointOpenDatabase();
    EXPECT_EQ(JournalSize(), kJournalHeaderSize);
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Новый", "Центральный"}));
}

} // namespace
