/*
 * Checks that the texts Qt itself supplies for message box buttons, the edit box menu and the file
 * dialog are Russian once the translations are loaded. Loading happens once for the suite, and
 * each test stops at its first line if it failed. The '&' that marks a shortcut letter is removed
 * before texts are compared.
 */
#include "platform/busy_cursor.h"
#include "platform/error_dispatch.h"
#include "platform/open_dialog.h"
#include "platform/qt_translations.h"
#include "tests/modal_watch.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

// Loads them once for the whole program, as main does.
class QtRussian : public testing::Test {
protected:
    // Runs before the first test of the suite; the static flag keeps the result for all of them.
    static void SetUpTestSuite() { loaded = LoadQtRussianTranslations(); }
    static inline bool loaded = false;
};

TEST_F(QtRussian, MessageBoxButtons)
{
    ASSERT_TRUE(loaded);
    QMessageBox box;
    const std::pair<QMessageBox::StandardButton, const char*> buttons[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Отмена"}, {QMessageBox::Yes, "Да"},
        {QMessageBox::No, "Нет"}, {QMessageBox::Open, "Открыть"}, {QMessageBox::Save, "Сохранить"},
    };
    for (const auto& [button, text] : buttons) {
        box.addButton(button);
        EXPECT_EQ(box.button(button)->text().remove(QLatin1Char('&')), QString::fromUtf8(text)) << text;
    }
}

TEST_F(QtRussian, EditBoxContextMenu)
{
    ASSERT_TRUE(loaded);
    QLineEdit edit;
    // The caller owns the menu this returns, so the pointer deletes it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Qt may put the key shortcut after a tab in the action's text; only the part before
            // it is compared.
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        }
    }
    EXPECT_EQ(texts, QString::fromUtf8("Отменить действие|Повторить действие|Вырезать|Копировать|Вставить|Удалить|Выделить всё")
                         .split(QLatin1Char('|')));
}

TEST_F(QtRussian, TheOpenDialogSpeaksRussianAndShowsNoBusyCursor)
{
    ASSERT_TRUE(loaded);
    QString fileNameLabel;
    QStringList buttonTexts;
    // Starts as true, so the test fails if `look` is not called.
    bool busy = true;
    const auto look = [&](QFileDialog* dialog) {
        busy = QApplication::overrideCursor() != nullptr;
        if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))) {
            fileNameLabel = label->text().remove(QLatin1Char('&'));
        }
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            buttonTexts << button->text().remove(QLatin1Char('&'));
        }
    };
    OpenDialog dialog;
    // As "Открыть" runs it: inside a command, under its busy cursor.
    WatchModal<QFileDialog>([&] { Dispatch([&] { dialog.Execute(nullptr); }); }, look);
    EXPECT_EQ(fileNameLabel, QString::fromUtf8("Имя файла:"));
    EXPECT_TRUE(buttonTexts.contains(QString::fromUtf8("Открыть"))) << buttonTexts.join(u',').toStdString();
    EXPECT_TRUE(buttonTexts.contains(QString::fromUtf8("Отмена"))) << buttonTexts.join(u',').toStdString();
    EXPECT_FALSE(busy);
    // Once the command is over, its busy cursor has to be gone too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
