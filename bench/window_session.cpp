/*
 * Plays a user at the real form: actions go through its menu items, buttons and lists, then run
 * the event loop until the window is drawn, so that a timed call includes the painting. A recorded
 * message becomes an exception at that point. The process's current folder is changed for the life
 * of the session, which affects relative paths everywhere in the program.
 */
#include "bench/window_session.h"

#include "app/damage_watch.h"
#include "app/level_controls.h"
#include "bench/until_drawn.h"
#include "platform/list_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <array>
#include <stdexcept>

namespace {

// mkdtemp writes the name it chose over the X's, so the pattern is a mutable string and holds the
// real path afterwards.
std::filesystem::path NewFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "housing-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for the window");
    }
    return pattern;
}

} // namespace

// Members are built in declaration order: the old current folder is saved before the body changes
// it, and the message recorder exists before the form.
WindowSession::WindowSession() : folder_(NewFolder()), previousFolder_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder_);
    form_.PageControl1->setCurrentWidget(form_.TabSheet1);
    form_.show();
    Settle();
}

// The current folder is put back first, so that the process does not stand in a folder being
// removed.
WindowSession::~WindowSession()
{
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(folder_);
}

// Messages are looked at after the event loop has run, since posted work may raise one too. They
// are not cleared here, so a later call throws again.
void WindowSession::Settle()
{
    ProcessUntilDrawn();
    if (!messages_.messages.isEmpty()) {
        throw std::runtime_error("the window says: " + messages_.messages.last().toStdString());
    }
}

void WindowSession::CatchUp()
{
    CatchUpWhileChecking();
    WaitForTheCheck();
}

void WindowSession::CatchUpWhileChecking()
{
    Dispatch([this] { form_.CatchUpWithOtherPrograms(); });
    form_.Damage->Start();
    Settle();
}

// The second step handles and draws whatever the finished check left posted to the window.
void WindowSession::WaitForTheCheck()
{
    form_.Damage->Wait();
    Settle();
}

void WindowSession::Open(const std::string& database)
{
    // The answer has to be in place before the trigger, which brings up the question.
    OpenDialog::SetNextAnswer(QString::fromStdString(database));
    form_.N3->trigger();
    Settle();
}

void WindowSession::Click(Level level, int index)
{
    ListBox* list = ListOf(form_, level);
    QListWidgetItem* item = list->item(index);
    if (item == nullptr) {
        throw std::runtime_error("no row " + std::to_string(index) + " to click");
    }
    // The item's rectangle is in viewport coordinates, so a row scrolled out of view would put the
    // click outside the list.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    Settle();
}

void WindowSession::Search(const std::string& number, bool partOfWord)
{
    form_.RadioGroup1->SetItemIndex(0);
    form_.CheckBox1->setChecked(partOfWord);
    // A street left by SearchStreet would otherwise narrow this search as well.
    form_.Edit10->clear();
    form_.Edit11->setText(QString::fromStdString(number));
    form_.Button5->click();
    Settle();
}

void WindowSession::SearchStreet(const std::string& street, bool partOfWord)
{
    form_.RadioGroup1->SetItemIndex(0);
    form_.CheckBox1->setChecked(partOfWord);
    form_.Edit10->setText(QString::fromStdString(street));
    form_.Edit11->clear();
    form_.Button5->click();
    Settle();
}

// Row 0 of the grid holds the headings.
long WindowSession::SearchRows() const { return form_.StringGrid2->RowCount() - 1; }

void WindowSession::SetFields(Level level, const std::vector<std::string>& fields)
{
    SetFieldTexts(form_, level, fields);
}

void WindowSession::Add(Level level)
{
    AddButtonOf(form_, level)->click();
    Settle();
}

void WindowSession::LoadForReplace(Level level)
{
    // Ordered as IndexOf counts the levels, districts first.
    const std::array<QAction*, kLevelCount> items{form_.N21, form_.N22, form_.N23, form_.N24};
    items[IndexOf(level)]->trigger();
    Settle();
}

void WindowSession::Replace(Level level)
{
    ReplaceButtonOf(form_, level)->click();
    Settle();
}

void WindowSession::Delete(Level level)
{
    const std::array<QAction*, kLevelCount> items{form_.N17, form_.N18, form_.N19, form_.N20};
    items[IndexOf(level)]->trigger();
    Settle();
}

// The row found can be passed to Click; with a repeated key the first one wins.
int WindowSession::RowOf(Level level, const std::string& key)
{
    ListBox* list = ListOf(form_, level);
    for (int row = 0; row < list->Count(); ++row) {
        if (list->ItemText(row) == key) {
            return row;
        }
    }
    return -1;
}
