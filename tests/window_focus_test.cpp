#include "app/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

TEST(WindowFocus, StartsOnThePageControlAndTabGoesOnFromThere)
{
    TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The page control takes the focus through its tab bar.
    EXPECT_EQ(focused, form.PageControl1->focusProxy());
    EXPECT_TRUE(form.PageControl1->hasFocus());
    EXPECT_FALSE(form.Edit1->hasFocus());
    // The search page is in front: Tab goes on to its first edit box.
    QTest::keyClick(focused, Qt::Key_Tab);
    EXPECT_TRUE(form.Edit8->hasFocus());
    // And back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.PageControl1->focusProxy());
}
