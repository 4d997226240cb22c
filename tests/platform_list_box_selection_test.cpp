/*
 * Checks that Ctrl with a click or with Space never leaves a ListBox without its selected item,
 * while other items can still be picked. The fixture shows the list, gives it the focus and
 * selects row 1 with a real click, so each test starts with one Clicked signal already counted.
 */
#include "platform/list_box.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// A shown list with the focus and one item selected by a click.
class ListBoxSelection : public testing::Test {
protected:
    void SetUp() override
    {
        list.resize(137, 305);
        for (const char* text : {"Lenina", "Mira", "Pobedy", "Sadovaya"}) {
            list.Append(text);
        }
        list.show();
        list.activateWindow();
        // Key events need an active window with the focus; a failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.setFocus();
        ClickRow(1);
        ASSERT_EQ(list.SelectedIndex(), 1);
    }

    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(list.item(row)).center());
    }

    ListBox list;
    QSignalSpy clicked{&list, &ListBox::Clicked};
};

} // namespace

TEST_F(ListBoxSelection, ControlClickOnTheSelectedItemKeepsIt)
{
    // In Qt's single selection mode, Ctrl with a click on the selected item would deselect it.
    ClickRow(1, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedIndex(), 1);
    EXPECT_EQ(list.selectedItems().size(), 1);
    // Still a click on the selected item, as without Ctrl.
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ListBoxSelection, ControlSpaceKeepsTheSelectedItem)
{
    QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedIndex(), 1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.SelectedIndex(), 1);
}

TEST_F(ListBoxSelection, OtherItemsAreStillPickedByMouseAndKeys)
{
    // With Ctrl held, a click on another item must still move the selection.
    ClickRow(3, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedIndex(), 3);
    ClickRow(0);
    EXPECT_EQ(list.SelectedIndex(), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.SelectedIndex(), 1);
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.SelectedIndex(), 3);
    QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedIndex(), 3);
    EXPECT_EQ(list.selectedItems().size(), 1);
}
