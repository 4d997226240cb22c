// Draws the report window as a user sees it and saves its report as a PDF:
//   report_screenshot <folder> <database> <pdf>
// writes <folder>/report-window.png (the database's report by decade of construction, the
// main window's first district selected as its scope) and the same report to <pdf>, whose
// first page `pdftoppm` turns into a picture.
#include "app/form1.h"
#include "app/report_window.h"
#include "platform/open_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: report_screenshot <folder> <database> <pdf>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TForm1 form;
    form.show();
    OpenDialog::SetNextAnswer(QString::fromLocal8Bit(argv[2]));
    form.N3->trigger();
    form.N39->trigger();
    auto* window = form.findChild<ReportWindow*>(QStringLiteral("ReportWindow"));
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the report window was never shown\n");
        return 1;
    }
    window->Grouping->setCurrentIndex(3);
    for (int waited = 0; window->IsBuilding() && waited < 200; ++waited) {
        QTest::qWait(50);
    }
    QTest::qWait(200);
    if (!window->HasReport()) {
        std::fprintf(stderr, "no report was made\n");
        return 1;
    }
    const QString picture = folder.filePath(QStringLiteral("report-window.png"));
    if (!window->grab().save(picture)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(picture));
        return 1;
    }
    window->SaveTo(QString::fromLocal8Bit(argv[3]), ReportWindow::SaveFormat::Pdf);
    return 0;
}
