/*
 * Drives error reporting, the file dialog, program exit, the radio group and the combo box without
 * a user at the screen. What would come from or go to the outside is set up first: recorders take
 * the error texts, the dialog gets a scripted path, the exit goes to a lambda. Tests that click or
 * move the focus wait until their window is exposed or active, because both depend on it.
 */
#include "platform/combo_box.h"
#include "platform/error_dispatch.h"
#include "platform/open_dialog.h"
#include "platform/platform_error.h"
#include "platform/program_exit.h"
#include "platform/radio_group.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

TEST(Dispatch, ShowsTheErrorsTextAndTheProgramGoesOn)
{
    RecordedMessages recorded;
    bool after = false;
    Dispatch([] { throw PlatformError("List index out of bounds (-1)"); });
    Dispatch([] { throw std::runtime_error("Файл не найден"); });
    Dispatch([] { throw 42; });
    Dispatch([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(recorded.messages, QStringList({QStringLiteral("List index out of bounds (-1)"),
                                              QString::fromUtf8("Файл не найден"), QStringLiteral("Unknown error")}));
}

TEST(Dispatch, ARecorderPutsBackTheSinkBeforeIt)
{
    // The inner text must not turn up here, and this recorder must receive again once the inner
    // one is gone.
    RecordedMessages outer;
    {
        RecordedMessages inner;
        Dispatch([] { throw std::runtime_error("inner"); });
        EXPECT_EQ(inner.messages, QStringList{QStringLiteral("inner")});
    }
    Dispatch([] { throw std::runtime_error("outer"); });
    EXPECT_EQ(outer.messages, QStringList{QStringLiteral("outer")});
}

TEST(OpenDialog, AScriptedAnswerIsTheChoice)
{
    OpenDialog dialog;
    EXPECT_EQ(dialog.FileName(), "");
    const QString path = QString::fromUtf8("/tmp/город/town.dat");
    OpenDialog::SetNextAnswer(path);
    EXPECT_TRUE(dialog.Execute(nullptr));
    // The choice comes back as bytes in the encoding used for file names, not as a QString.
    EXPECT_EQ(dialog.FileName(), QFile::encodeName(path).toStdString());
    // Cancelled: no choice, and the path chosen last stays.
    OpenDialog::SetNextAnswer(std::nullopt);
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.FileName(), QFile::encodeName(path).toStdString());
}

TEST(ProgramExit, TestsCanTakeTheExit)
{
    int status = -1;
    SetProgramExit([&](int code) { status = code; });
    ExitProgram(3);
    // The lambda refers to the local status, so it has to be taken out before the test returns.
    SetProgramExit({});
    EXPECT_EQ(status, 3);
}

TEST(RadioGroup, StartsWithNoItemChosen)
{
    RadioGroup group(QStringLiteral("Меню вывода"), {QStringLiteral("one"), QStringLiteral("two")}, nullptr);
    EXPECT_EQ(group.title(), QString::fromUtf8("Меню вывода"));
    ASSERT_EQ(group.ItemCount(), 2);
    EXPECT_EQ(group.Item(1)->text(), QStringLiteral("two"));
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    // ItemIndex could say -1 while a button still shows its mark, so the buttons are asked as
    // well.
    EXPECT_FALSE(group.Item(0)->isChecked() || group.Item(1)->isChecked());
    // Past the end the last item is taken: with two items, 7 becomes 1. Were it ignored, the -1
    // set before would still stand.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 1);
}

TEST(RadioGroup, TheUserChoosesByClicking)
{
    RadioGroup group(QStringLiteral("Меню вывода"), {QStringLiteral("one"), QStringLiteral("two")}, nullptr);
    group.resize(249, 73);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    // On the round mark: the item's row is wider than its text.
    const QPoint mark(6, group.Item(0)->height() / 2);
    QTest::mouseClick(group.Item(0), Qt::LeftButton, {}, mark);
    EXPECT_EQ(group.ItemIndex(), 0);
    QTest::mouseClick(group.Item(1), Qt::LeftButton, {}, mark);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_LT(group.Item(0)->y(), group.Item(1)->y());
}

namespace {

// A line edit and a combo box in one active window. SetUp focuses the line edit, so that the combo
// box's first entry happens in the test; the spy counts from construction and would include an
// entry made during setup.
class ComboBoxEnterTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(other);
        column->addWidget(combo);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    }

    // The wait runs the event loop, so a signal sent late, or one too many, is counted before the
    // next check.
    void FocusAndWait(QWidget* widget)
    {
        widget->setFocus();
        QTest::qWait(10);
    }

    // Declared first because it is the parent of both controls and deletes them; the spy needs the
    // combo box and so comes last.
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    ComboBox* combo = new ComboBox(&window);
    QSignalSpy entered{combo, &ComboBox::Entered};
};

} // namespace

TEST_F(ComboBoxEnterTest, FiresOncePerEntry)
{
    EXPECT_TRUE(combo->isEditable());
    FocusAndWait(combo);
    EXPECT_EQ(entered.count(), 1);
    FocusAndWait(combo->lineEdit());
    EXPECT_EQ(entered.count(), 1);
    FocusAndWait(other);
    FocusAndWait(combo->lineEdit());
    EXPECT_EQ(entered.count(), 2);
}

TEST_F(ComboBoxEnterTest, ItsDropDownAndOtherWindowsAreNoNewEntry)
{
    FocusAndWait(combo);
    combo->addItem(QStringLiteral("remembered"));
    combo->showPopup();
    QTest::qWait(10);
    combo->hidePopup();
    QTest::qWait(10);
    EXPECT_EQ(entered.count(), 1);

    QWidget box;
    auto* boxButton = new QLineEdit(&box);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    boxButton->setFocus();
    QTest::qWait(10);
    box.hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(10);
    // Without the focus back in the combo box, an unchanged count would prove nothing about
    // returning from another window.
    EXPECT_TRUE(combo->hasFocus() || combo->lineEdit()->hasFocus());
    EXPECT_EQ(entered.count(), 1);
}
