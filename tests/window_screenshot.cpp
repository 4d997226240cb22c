// Draws the main window with each of its pages in front into PNG files, as a user would see it
// at start: window-browse.png and window-search.png in the folder given as the argument.
#include "form1.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshot <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    const std::pair<QWidget*, const char*> pages[] = {{form.TabSheet1, "window-browse.png"},
                                                      {form.TabSheet2, "window-search.png"}};
    for (const auto& [page, file] : pages) {
        form.PageControl1->setCurrentWidget(page);
        QTest::qWait(100);
        const QString path = folder.filePath(QString::fromLatin1(file));
        if (!form.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
