// Draws the main window with each of its pages in front into PNG files, as a user sees it:
// window-browse.png and window-search.png in the folder given as the first argument. With a
// database as the second argument, the pictures show it opened, browsed down to a street's
// houses, and searched with the full result layout; replace-button.png then shows the
// selected district loaded for replacement, its replace button in front of the add button, and
// edit-menu.png the menu "Правка" after that district was deleted, ready to take it back.
// window-resized.png shows the browsing page of a window made larger, and
// window-search-part.png a search by part of a word with its count in the status line.
#include "app/form1.h"
#include "platform/open_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QDir>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

void BrowseAndSearch(TForm1& form, const QString& database)
{
    OpenDialog::SetNextAnswer(database);
    form.N3->trigger();
    form.ListBox1->UserSelect(1);
    form.ListBox2->UserSelect(0);
    form.ListBox3->UserSelect(0);
    form.ListBox4->UserSelect(1);
    form.RadioGroup1->SetItemIndex(0);
    form.Button5->click();
}

bool Save(TForm1& form, QWidget* page, const QString& path)
{
    form.PageControl1->setCurrentWidget(page);
    QTest::qWait(100);
    if (!form.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: window_screenshot <folder> [database]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    if (argc == 3) {
        BrowseAndSearch(form, QString::fromLocal8Bit(argv[2]));
    }
    const std::pair<QWidget*, const char*> pages[] = {{form.TabSheet1, "window-browse.png"},
                                                      {form.TabSheet2, "window-search.png"}};
    for (const auto& [page, file] : pages) {
        if (!Save(form, page, folder.filePath(QString::fromLatin1(file)))) {
            return 1;
        }
    }
    if (argc == 3) {
        form.CheckBox1->setChecked(true);
        form.Edit10->setText(QStringLiteral("ле"));
        form.Button5->click();
        if (!Save(form, form.TabSheet2, folder.filePath(QStringLiteral("window-search-part.png")))) {
            return 1;
        }
        form.CheckBox1->setChecked(false);
        form.Edit10->clear();
        form.resize(form.width() + 240, form.height() + 40);
        if (!Save(form, form.TabSheet1, folder.filePath(QStringLiteral("window-resized.png")))) {
            return 1;
        }
        form.resize(form.minimumSize());
        form.N21->trigger();
        if (form.BitBtn1->isHidden() || !Save(form, form.TabSheet1, folder.filePath(QStringLiteral("replace-button.png")))) {
            std::fprintf(stderr, "the district was not loaded for replacement\n");
            return 1;
        }
        form.N17->trigger();
        form.N7Menu->popup(form.mapToGlobal(QPoint(40, 20)));
        QTest::qWait(200);
        const bool saved = form.N7Menu->grab().save(folder.filePath(QStringLiteral("edit-menu.png")));
        form.N7Menu->hide();
        if (!saved || !form.N37->isEnabled()) {
            std::fprintf(stderr, "the edit menu was not drawn with a change to take back\n");
            return 1;
        }
    }
    return 0;
}
