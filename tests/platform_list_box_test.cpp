/*
 * Tests a ListBox of four items through both ways of changing it: mouse and key events sent to the
 * shown widget, and direct calls from code. Clicked should fire for the user's choices and for
 * UserSelect, but not for SetSelectedIndex, Clear or Append. The fixture's signal spy counts it,
 * and no item is selected at the start.
 */
#include "platform/list_box.h"
#include "platform/platform_error.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

class ListBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        list.resize(137, 305);
        // The first text is not valid UTF-8. The list has to show it as Cyrillic and still return
        // the same bytes from ItemText.
        for (const char* text : {"\xC0\xE2\xF2\xEE\xE7\xE0\xE2\xEE\xE4\xF1\xEA\xE8\xE9", "Lenina", "Mira", "Pobedy"}) {
            list.Append(text);
        }
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(list.viewport(), button, {}, list.visualItemRect(list.item(row)).center());
    }

    ListBox list;
    // Declared after list, since it is connected to it on construction.
    QSignalSpy clicked{&list, &ListBox::Clicked};
};

} // namespace

TEST_F(ListBoxTest, ItemsKeepTheirOrderAndBytes)
{
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ItemText(0), "\xC0\xE2\xF2\xEE\xE7\xE0\xE2\xEE\xE4\xF1\xEA\xE8\xE9");
    EXPECT_EQ(list.item(0)->text(), QString::fromUtf8("Автозаводский"));
    EXPECT_EQ(list.ItemText(3), "Pobedy");
    EXPECT_EQ(list.SelectedIndex(), -1);
}

TEST_F(ListBoxTest, AnIndexOutsideTheListIsAnError)
{
    // With four items the valid indexes are 0 to 3, so 4 is the first one past the end.
    for (const int index : {-1, 4, 100}) {
        try {
            list.ItemText(index);
            ADD_FAILURE() << index;
        } catch (const PlatformError& error) {
            EXPECT_EQ(std::string(error.what()), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST_F(ListBoxTest, AMouseClickSelectsAndFiresOnce)
{
    ClickRow(2);
    EXPECT_EQ(list.SelectedIndex(), 2);
    EXPECT_EQ(clicked.count(), 1);
    // A click on the item already selected is a click too.
    ClickRow(2);
    EXPECT_EQ(clicked.count(), 2);
    ClickRow(0);
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(clicked.count(), 3);
}

TEST_F(ListBoxTest, ArrowKeysFireOncePerMove)
{
    ClickRow(1);
    // Forgets the click that set the starting row, so that only key moves are counted.
    clicked.clear();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.SelectedIndex(), 2);
    EXPECT_EQ(clicked.count(), 1);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.SelectedIndex(), 0);
    // One move down and two up, from row 1 to 2, then 1, then 0: three signals.
    EXPECT_EQ(clicked.count(), 3);
    // Nothing above the first item: no move, no notice.
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(clicked.count(), 3);
}

TEST_F(ListBoxTest, ClicksBesideTheItemsAndRightClicksChangeNothing)
{
    ClickRow(1);
    clicked.clear();
    // A point near the bottom of the 305 pixel high list, below its four items.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(60, 290));
    ClickRow(3, Qt::RightButton);
    EXPECT_EQ(list.SelectedIndex(), 1);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(ListBoxTest, CodeNeverFiresClicked)
{
    list.SetSelectedIndex(3);
    EXPECT_EQ(list.SelectedIndex(), 3);
    list.SetSelectedIndex(-1);
    EXPECT_EQ(list.SelectedIndex(), -1);
    // Unlike ItemText, an index past the end is no error here and leaves nothing selected.
    list.SetSelectedIndex(9);
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.SetSelectedIndex(1);
    // Clearing removes the selected item without a signal, and the item appended afterwards is not
    // selected by itself.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.Append("again");
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(ListBoxTest, UserSelectIsWhatAClickDoes)
{
    list.UserSelect(2);
    EXPECT_EQ(list.SelectedIndex(), 2);
    EXPECT_EQ(clicked.count(), 1);
}
