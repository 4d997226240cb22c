// Another clerk's window on the same database, in a process of its own: it opens the database
// named first and does one command through its controls, then exits (0 when the window showed
// no message, 1 when it did, 2 for arguments it does not know). The commands:
//   add-district NAME            the district group's add button
//   delete-district NAME         the district selected in its list, then "Удалить" → "район"
//   add-office DISTRICT NAME     the district selected, then the office group's add button
#include "app/form1.h"
#include "platform/error_dispatch.h"
#include "platform/open_dialog.h"
#include "store/cp1251.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <string>

namespace {

bool SelectDistrict(TForm1& form, const std::string& utf8)
{
    const std::string name = cp1251::FromUtf8Lossy(utf8);
    for (int row = 0; row < form.ListBox1->Count(); ++row) {
        if (form.ListBox1->ItemText(row) == name) {
            form.ListBox1->UserSelect(row);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 4) {
        return 2;
    }
    const std::string command = argv[2];
    RecordedMessages messages;
    TForm1 form;
    form.show();
    OpenDialog::SetNextAnswer(QString::fromLocal8Bit(argv[1]));
    form.N3->trigger();
    if (command == "add-district") {
        form.Edit1->setText(QString::fromUtf8(argv[3]));
        form.Button1->click();
    } else if (command == "delete-district" && SelectDistrict(form, argv[3])) {
        form.N17->trigger();
    } else if (command == "add-office" && argc == 5 && SelectDistrict(form, argv[3])) {
        form.Edit2->setText(QString::fromUtf8(argv[4]));
        form.Button2->click();
    } else {
        return 2;
    }
    for (const QString& message : messages.messages) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    return messages.messages.isEmpty() ? 0 : 1;
}
