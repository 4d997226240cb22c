/*
 * Checks that a window follows changes which another process commits to the same database.
 * RefreshTest leaves the window's timer running and waits for the lists to change by themselves;
 * CommandCatchUpTest stops it, so the change must be picked up by the next command, by F5 or by a
 * direct call. In both, the peer runs to its end before this window looks. Selections are expected
 * to follow the entry and not its row number, and text typed but not yet added must survive.
 */
#include "tests/window_fixture.h"

#include <QProcess>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Two clerks on one database: this window, and another one in a program of its own.
class RefreshTest : public WindowTest {
protected:
    RefreshTest()
    {
        Create();
        AddDistrict("Заречный");
        AddDistrict("Центральный");
        // Row 1 is Центральный, as the list is sorted. The office goes under it and is left
        // selected, with the grid showing the offices.
        Click(form->ListBox1, 1);
        AddOffice("Жэк 1");
        form->Edit1->setText(QStringLiteral("набрано"));
        // The tests check that no message came up, so those of the setup are dropped.
        messages.messages.clear();
    }

    // The other window does one command (see peer_window.cpp) and exits.
    void Peer(const QStringList& command)
    {
        QProcess peer;
        peer.setWorkingDirectory(QString::fromStdString(dir.path()));
        peer.start(QStringLiteral(HR_PEER_WINDOW), QStringList{QString::fromStdString(Path("town.db"))} + command);
        // The wait blocks without running this window's event loop, so its timer cannot fire until
        // the test itself waits for something.
        ASSERT_TRUE(peer.waitForFinished(60000));
        ASSERT_EQ(peer.exitStatus(), QProcess::NormalExit);
        // A failed ASSERT leaves this method but not the test that called it; the peer's error
        // output goes into the failure text.
        ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    }

    std::string Selected(const ListBox* list) const
    {
        // No selection gives an empty string, so comparing with a name also checks that something
        // is selected.
        return list->SelectedIndex() < 0 ? std::string() : U(list->ItemText(list->SelectedIndex()));
    }
};

TEST_F(RefreshTest, AnotherWindowsDeleteShowsWithoutAClickAndKeepsTheSelectionAndTheTypedText)
{
    Peer({QStringLiteral("delete-district"), QStringLiteral("Заречный")});
    // QTRY_COMPARE runs the event loop until the values match or its time is up, which lets the
    // timer do its work. The checks after it rely on the refresh being done.
    QTRY_COMPARE(Items(form->ListBox1), Names{"Центральный"});
    EXPECT_EQ(Selected(form->ListBox1), "Центральный");
    EXPECT_EQ(Items(form->ListBox2), Names{"Жэк 1"});
    EXPECT_EQ(Selected(form->ListBox2), "Жэк 1");
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("набрано"));
    EXPECT_EQ(GridRow(form->StringGrid1, 1)[0], "Жэк 1");

    // Центральный has moved from row 1 to row 0; a click there must find it without a message.
    Click(form->ListBox1, 0);
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
    EXPECT_EQ(Items(form->ListBox2), Names{"Жэк 1"});
}

TEST_F(RefreshTest, AnotherWindowsAddShowsWithTheSelectedNameKeptAtItsNewRow)
{
    Peer({QStringLiteral("add-district"), QStringLiteral("Абрикосовый")});
    QTRY_COMPARE(Items(form->ListBox1), (Names{"Абрикосовый", "Заречный", "Центральный"}));
    // Абрикосовый sorts first and pushes the selected entry from row 1 to row 2.
    EXPECT_EQ(form->ListBox1->SelectedIndex(), 2);
    EXPECT_EQ(Selected(form->ListBox2), "Жэк 1");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
}

TEST_F(RefreshTest, TheGridFollowsWhenTheDistrictItShowsIsDeleted)
{
    // The click turns the grid from the offices to the districts, so the deleted entry is both
    // selected and shown.
    Click(form->ListBox1, 0);
    ASSERT_EQ(GridRow(form->StringGrid1, 1)[0], "Заречный");
    Peer({QStringLiteral("delete-district"), QStringLiteral("Заречный")});
    QTRY_COMPARE(Items(form->ListBox1), Names{"Центральный"});
    EXPECT_EQ(form->ListBox1->SelectedIndex(), -1);
    EXPECT_EQ(form->ListBox2->Count(), 0);
    // The heading row and the one district left.
    EXPECT_EQ(form->StringGrid1->RowCount(), 2);
    EXPECT_EQ(GridRow(form->StringGrid1, 1)[0], "Центральный");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
}

TEST_F(RefreshTest, TheGridKeepsTheChainItShowedAfterADeleteLeftNoEntryOfItSelected)
{
    AddOffice("Жэк 2");
    // Жэк 2 was selected by its add, so this deletes it and leaves the office list without a
    // selection while the grid still shows the offices.
    form->N18->trigger();
    ASSERT_EQ(Items(form->ListBox2), Names{"Жэк 1"});
    ASSERT_EQ(form->ListBox2->SelectedIndex(), -1);
    ASSERT_EQ(GridRow(form->StringGrid1, 1)[0], "Жэк 1");
    Peer({QStringLiteral("add-district"), QStringLiteral("Абрикосовый")});
    QTRY_COMPARE(Items(form->ListBox1), (Names{"Абрикосовый", "Заречный", "Центральный"}));
    EXPECT_EQ(Selected(form->ListBox1), "Центральный");
    // The offices' chain, as before, not the districts' that a click on the district shows.
    EXPECT_EQ(form->StringGrid1->RowCount(), 2);
    EXPECT_EQ(GridRow(form->StringGrid1, 0)[0], "Название жэка");
    EXPECT_EQ(GridRow(form->StringGrid1, 1)[0], "Жэк 1");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
}

// With the idle look stopped, each command catches up itself before it acts.
class CommandCatchUpTest : public RefreshTest {
protected:
    // Runs after the base constructor, so the setup is complete and the window shows the state
    // before the peer's change.
    CommandCatchUpTest() { form->WatchTimer->stop(); }
};

TEST_F(CommandCatchUpTest, AClickOnAStaleListActsOnTheEntryItShows)
{
    Peer({QStringLiteral("delete-district"), QStringLiteral("Заречный")});
    // Makes sure that the list is still stale; otherwise the click would prove nothing.
    ASSERT_EQ(Items(form->ListBox1), (Names{"Заречный", "Центральный"}));
    // Row 1 is Центральный in the old list, but the list has a single row after the catch-up. The
    // click must therefore go by the entry and not by the number.
    Click(form->ListBox1, 1);
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
    EXPECT_EQ(Items(form->ListBox1), Names{"Центральный"});
    EXPECT_EQ(Selected(form->ListBox1), "Центральный");
    EXPECT_EQ(Items(form->ListBox2), Names{"Жэк 1"});
}

TEST_F(CommandCatchUpTest, AnAddUnderAParentAnotherWindowAddedToShowsBothEntries)
{
    // The peer adds under Центральный, which is also the district selected here, so both offices
    // land in one chain.
    Peer({QStringLiteral("add-office"), QStringLiteral("Центральный"), QStringLiteral("Жэк 2")});
    AddOffice("Жэк 3");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
    EXPECT_EQ(Items(form->ListBox2), (Names{"Жэк 1", "Жэк 2", "Жэк 3"}));
    EXPECT_EQ(Selected(form->ListBox2), "Жэк 3");
}

TEST_F(CommandCatchUpTest, ADeleteOfAnEntryAnotherWindowDeletedSaysSoAndDeletesNothing)
{
    Click(form->ListBox1, 0);
    Peer({QStringLiteral("delete-district"), QStringLiteral("Заречный")});
    // Taken after the peer's commit, so a difference could come from this window alone.
    const auto before = AllBytes();
    form->N17->trigger();
    const std::string message = LastMessage();
    EXPECT_NE(message.find("\"Заречный\""), std::string::npos) << message;
    EXPECT_NE(message.find("изменилась после того, как списки были заполнены. Списки обновлены"), std::string::npos) << message;
    EXPECT_EQ(Items(form->ListBox1), Names{"Центральный"});
    EXPECT_EQ(AllBytes(), before);
}

// Another program's commit may leave every file's stamp as the window took it: file times are
// kept to a tick of milliseconds on many systems, and the journal keeps its length. The
// journal's number still tells the commit.
TEST_F(CommandCatchUpTest, AnotherProgramsCommitShowsWhenTheFilesStampsTellNothing)
{
    form->KnownStamp = StampOf(form->Files);
    Peer({QStringLiteral("add-district"), QStringLiteral("Абрикосовый")});
    // Only the files' part is brought up to date. What remains of the old stamp is then the one
    // trace of the peer's commit.
    form->KnownStamp.files = StampOf(form->Files).files;
    form->CatchUpWithOtherPrograms();
    EXPECT_EQ(Items(form->ListBox1), (Names{"Абрикосовый", "Заречный", "Центральный"}));
    EXPECT_EQ(Selected(form->ListBox1), "Центральный");
    EXPECT_EQ(form->KnownStamp, StampOf(form->Files)) << "caught up: the next look finds nothing new";
}

TEST_F(CommandCatchUpTest, F5ShowsAnotherWindowsChangeAtOnce)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Peer({QStringLiteral("add-district"), QStringLiteral("Абрикосовый")});
    QTest::keyClick(form->ListBox1, Qt::Key_F5);
    // Compared without waiting: the lists must be refilled by the time the key press has been
    // handled.
    EXPECT_EQ(Items(form->ListBox1), (Names{"Абрикосовый", "Заречный", "Центральный"}));
    EXPECT_EQ(Selected(form->ListBox1), "Центральный");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
}

} // namespace
