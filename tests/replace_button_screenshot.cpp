// Draws the main window with a district loaded for replacement, its group showing the replace
// button in front of the add button, into the PNG file given as the argument.
#include "form1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void AddDistrict(TForm1& form, const char* name, const char* info)
{
    form.Edit1->setText(QString::fromUtf8(name));
    form.Edit3->setText(QString::fromUtf8(info));
    form.Button1->click();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: replace_button_screenshot <file.png>\n");
        return 2;
    }
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // The database and the input histories go to a scratch folder.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    TForm1 form;
    form.PageControl1->setCurrentWidget(form.TabSheet1); // where the user picks the entry
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    OpenDialog::SetNextAnswer(scratch.filePath(QStringLiteral("town.db")));
    form.N2->trigger();
    AddDistrict(form, "Центральный", "7");
    AddDistrict(form, "Заречный", "3");
    AddDistrict(form, "Ленинский", "5");
    form.N21->trigger();
    if (form.BitBtn1->isHidden()) {
        std::fprintf(stderr, "the district was not loaded for replacement\n");
        return 1;
    }
    QTest::qWait(100);
    if (!form.grab().save(target)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
