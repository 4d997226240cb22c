#include "platform/combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A combo box with remembered values, shown in a window and holding the focus, as a user meets it.
class ComboBoxTyping : public testing::Test {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(combo);
        combo->addItems(kRemembered);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        combo->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }));
    }

    const QStringList kRemembered = {QStringLiteral("1000"), QStringLiteral("Abcd"), QString::fromUtf8("Кирпичный")};
    QWidget window;
    ComboBox* combo = new ComboBox(&window);
};

// Types `text` key by key into the control holding the focus, Cyrillic letters too.
void Type(const QString& text)
{
    for (const QChar letter : text) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), static_cast<Qt::Key>(letter.toUpper().unicode()),
                            QString(letter), Qt::NoModifier);
    }
}

} // namespace

TEST_F(ComboBoxTyping, KeepsExactlyWhatWasTyped)
{
    const char* const cases[] = {
        "1",         // the start of a remembered value
        "10",        // a longer start of it
        "abcd",      // a remembered value in other letter case
        "ABCD",      //
        "Abc",       // a start differing in case
        "кирпичный", // the same for Cyrillic letters
        "1000",      // a remembered value itself
        "2",         // nothing like it remembered
    };
    for (const char* text : cases) {
        const QString typed = QString::fromUtf8(text);
        combo->clearEditText();
        Type(typed);
        EXPECT_EQ(combo->currentText(), typed) << text << " while typing";
        EXPECT_FALSE(combo->lineEdit()->hasSelectedText()) << text;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(combo->currentText(), typed) << text << " after Return";
        // Return neither adds the value nor drops a remembered one.
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        EXPECT_EQ(items, kRemembered) << text;
    }
}

TEST_F(ComboBoxTyping, TheDropDownListStillOffersTheRememberedValues)
{
    Type(QStringLiteral("ab"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    EXPECT_EQ(list->model()->rowCount(), kRemembered.size());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Abcd"));
}
