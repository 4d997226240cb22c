#include "app/form1.h"
#include "platform/freed_memory.h"
#include "platform/qt_translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication application(argc, argv);
    // The desktop entry's name: desktops match the window with its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("housing-register"));
    if (!LoadQtRussianTranslations()) {
        qWarning("Qt's Russian translations are not installed; the standard dialogs stay in English");
    }
    TForm1 form;
    form.show();
    return application.exec();
}
