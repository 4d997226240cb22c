// "Отменить" and "Вернуть" through the real menu items and their shortcuts, in a shown window:
// the files afterwards are byte for byte what they were, and only while no other program has
// changed the database since.

#include "tests/window_fixture.h"

#include "store/database_change.h"
#include "store/entry_commands.h"
#include "store/io_error.h"
#include "tests/child_process.h"
#include "tests/fault_file_system.h"
#include "tools/check.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cerrno>

namespace {

using Bytes = std::vector<std::vector<std::uint8_t>>;

class UndoTest : public WindowTest {
protected:
    // Two districts; Ленинский with an office, a street and three houses, all selected down to
    // the street, in a shown window on the page of the lists.
    void BuildTown()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->PageControl1->setCurrentWidget(form->TabSheet1);
        Create();
        Open();
        AddDistrict("Заречный", "3");
        AddDistrict("Ленинский", "5");
        AddOffice("Жэк-1", "100");
        AddStreet("Лесная", "1.2");
        AddHouse("2", "панельный", "1975", "60", "9");
        AddHouse("10", "деревянный", "1931", "8", "2");
        AddHouse("9", "кирпичный", "1960", "40", "5");
    }

    void Press(const QKeySequence& keys)
    {
        QTest::keySequence(form.get(), keys);
    }

    void ExpectSound()
    {
        const CheckReport report = CheckDatabase(Path("town.db"));
        EXPECT_TRUE(report.problems.empty()) << report.Summary();
        EXPECT_EQ(report.Lost(), 0) << report.Summary();
    }
};

TEST_F(UndoTest, TheEditMenuStartsWithUndoAndRedoDisabledUntilThereIsAChange)
{
    const QList<QAction*> items = form->N7Menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0], form->N37);
    EXPECT_EQ(items[1], form->N38);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(form->N37->text(), QString::fromUtf8("&Отменить"));
    EXPECT_EQ(form->N38->text(), QString::fromUtf8("&Вернуть"));
    EXPECT_EQ(form->N37->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(form->N38->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_FALSE(form->N37->isEnabled());
    EXPECT_FALSE(form->N38->isEnabled());
    BuildTown();
    EXPECT_TRUE(form->N37->isEnabled());
    EXPECT_EQ(form->N37->statusTip(), QString::fromUtf8("Отменить: добавление дома «9»"));
    EXPECT_FALSE(form->N38->isEnabled());
}

// A district deleted with everything below it comes back with Ctrl+Z: every byte of the four
// files, free chains included, as before; the lists show it selected.
TEST_F(UndoTest, ADistrictDeletedWithItsSubtreeComesBackWhole)
{
    BuildTown();
    Click(form->ListBox1, 1);
    const Bytes before = AllBytes();
    form->N17->trigger();
    ASSERT_EQ(LastMessage(), "");
    ASSERT_NE(AllBytes(), before);
    EXPECT_EQ(form->N37->statusTip(), QString::fromUtf8("Отменить: удаление района «Ленинский»"));

    Press(QKeySequence(Qt::CTRL | Qt::Key_Z));

    EXPECT_EQ(LastMessage(), "");
    EXPECT_EQ(AllBytes(), before);
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Ленинский"}));
    EXPECT_EQ(form->ListBox1->SelectedIndex(), 1);
    EXPECT_EQ(Items(form->ListBox2), std::vector<std::string>{"Жэк-1"});
    EXPECT_EQ(form->N37->statusTip(), QString::fromUtf8("Отменить: добавление дома «9»")) << "the change before";
    EXPECT_EQ(form->N38->statusTip(), QString::fromUtf8("Вернуть: удаление района «Ленинский»"));
    ExpectSound();
    form->N38->trigger();
    EXPECT_EQ(Items(form->ListBox1), std::vector<std::string>{"Заречный"});
    EXPECT_TRUE(Items(form->ListBox2).empty()) << "its parent is gone";
}

// An add taken back and done again, by Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z: the files are exactly
// as before the add, then exactly as after it, and the slot it took is taken again.
TEST_F(UndoTest, AnAddTakenBackAndDoneAgain)
{
    BuildTown();
    const Bytes before = AllBytes();
    AddHouse("7", "блочный", "2009", "60", "17");
    const Bytes after = AllBytes();
    Press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(AllBytes(), before);
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "2", "9"}));
    Press(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(AllBytes(), after);
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "2", "7", "9"}));
    EXPECT_EQ(form->ListBox4->SelectedIndex(), 2);
    Press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(AllBytes(), after);
    EXPECT_EQ(LastMessage(), "");
}

// A replace that moved the entry to another place in its chain, taken back.
TEST_F(UndoTest, AReplaceThatMovedTheEntryIsTakenBack)
{
    BuildTown();
    Click(form->ListBox1, 0);
    const Bytes before = AllBytes();
    form->N21->trigger();
    form->Edit1->setText(QString::fromUtf8("Южный"));
    form->BitBtn1->click();
    ASSERT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Ленинский", "Южный"}));
    form->N37->trigger();
    EXPECT_EQ(AllBytes(), before);
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Ленинский"}));
    EXPECT_EQ(form->ListBox1->SelectedIndex(), 0) << "the entry changed back is selected";
}

// A hundred changes taken back one by one reach the files of the start, and done again reach
// the files of the end.
TEST_F(UndoTest, AHundredChangesBackAndForth)
{
    BuildTown();
    std::vector<Bytes> states{AllBytes()};
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 9) {
            Click(form->ListBox4, 0);
            form->N20->trigger();
        } else {
            AddHouse(std::to_string(100 + i), "k", "1990", "1", "1");
        }
        states.push_back(AllBytes());
    }
    for (int i = 100; i > 0; --i) {
        ASSERT_TRUE(form->N37->isEnabled()) << i;
        form->N37->trigger();
        ASSERT_EQ(AllBytes(), states[static_cast<std::size_t>(i - 1)]) << "back to change " << i - 1;
    }
    EXPECT_EQ(form->N37->statusTip(), QString::fromUtf8("Отменить: добавление дома «9»"));
    for (int i = 1; i <= 100; ++i) {
        form->N38->trigger();
        ASSERT_EQ(AllBytes(), states[static_cast<std::size_t>(i)]) << "forth to change " << i;
    }
    ExpectSound();
}

// Another program's add between a change and its undo: the undo writes nothing, says why, and
// the history goes.
TEST_F(UndoTest, AChangeByAnotherProgramStopsTheUndo)
{
    BuildTown();
    AddHouse("7");
    const pid_t other = Spawn([this] {
        FileSet files;
        files.AssignNames(DeriveFileNames(Path("town.db")));
        AddEntry(files, Level::District, {}, {"Ш", ""});
    });
    ASSERT_EQ(ExitStatusOf(other), 0);
    const Bytes before = AllBytes();
    form->N37->trigger();
    EXPECT_EQ(LastMessage(), "Отменить «добавление дома «7»» нельзя: после него базу изменила другая программа. "
                             "Ничего не изменено; история изменений окна очищена.");
    EXPECT_EQ(AllBytes(), before);
    EXPECT_FALSE(form->N37->isEnabled());
    EXPECT_FALSE(form->N38->isEnabled());
}

// Opening a database drops the history: nothing of another database is ever taken back.
TEST_F(UndoTest, OpeningADatabaseDropsTheHistory)
{
    BuildTown();
    Open();
    EXPECT_FALSE(form->N37->isEnabled());
}

// An undo failed at each of its file calls, or cut by the power after it: the files hold the
// change or its undoing, never a mix, once the next program opened them.
TEST(UndoFaults, AnUndoIsAllOrNothing)
{
    long calls = 0;
    for (long call = 0; call == 0 || call <= calls; ++call) {
        for (const bool cut : {false, true}) {
            const TempDir dir;
            FaultFileSystem disk;
            FileSet files(disk);
            MakeSmallTown(files, dir);
            const Bytes before{ReadBytes(dir.File("town.db")), ReadBytes(dir.File("town.kvr"))};
            DeleteEntry(files, Level::District, std::vector<Selected>{{W("А"), 0}});
            const JournalEntry change = files.LastChange;
            const Bytes deleted{ReadBytes(dir.File("town.db")), ReadBytes(dir.File("town.kvr"))};
            disk.Reset();
            if (call > 0) {
                cut ? disk.PowerCutAfter(call) : disk.FailCall(call, EIO);
            }
            bool done = false;
            try {
                done = ApplyAsChange(files, change.Reversed(), change.sequence);
            } catch (const std::exception&) {
            }
            if (call == 0) {
                ASSERT_TRUE(done);
                ASSERT_EQ((Bytes{ReadBytes(dir.File("town.db")), ReadBytes(dir.File("town.kvr"))}), before);
                calls = disk.Calls();
                break;
            }
            disk.Reset();
            { const DatabaseLock settle(disk, dir.File("town.db"), LockKind::Exclusive); }
            const Bytes now{ReadBytes(dir.File("town.db")), ReadBytes(dir.File("town.kvr"))};
            EXPECT_TRUE(now == before || now == deleted) << "call " << call << (cut ? " cut" : " failed");
            if (done) {
                EXPECT_EQ(now, before);
            }
        }
    }
    EXPECT_GT(calls, 5);
}

} // namespace
