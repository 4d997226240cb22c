/*
 * Saves a copy of the open database under a name the user picks. Both name checks throw before the
 * checkpoint and the copy, so a refused name leaves the chosen files as they were.
 */
#include "app/form1.h"

#include "app/chosen_file.h"
#include "platform/platform_error.h"
#include "platform/save_dialog.h"
#include "store/database_copy.h"
#include "tools/shared_siblings.h"

#include <QFile>
#include <QLabel>

void TForm1::N41Click()
{
    if (!Files.DistrictFile.IsNamed()) {
        throw PlatformError("Нет открытой базы: откройте или создайте базу, затем сохраните её копию.");
    }
    const auto answer = AskWhereToSave(this, QStringLiteral("Сохранить копию базы"));
    if (!answer) {
        return;
    }
    // The dialog's answer becomes bytes in the encoding Qt uses for file names, the form in which
    // the names are derived and compared.
    const FileNames names = NamesForChosenFile(QFile::encodeName(*answer).toStdString());
    // Files that another district file of the folder names as its own are that database's:
    // a copy there would write over it.
    const std::vector<std::string> sharing = DistrictFilesSharingSiblings(names.district());
    if (!sharing.empty()) {
        throw PlatformError("Копию нельзя записать под именем \"" + names.district() + "\": файлы \"" + names.office() +
                            "\", \"" + names.street() + "\" и \"" + names.house() + "\" принадлежат также базе \"" +
                            sharing.front() + "\". Выберите другое имя (часть имени до первой точки).");
    }
    CheckpointOpenDatabase(true);
    CopyDatabase(Files, names);
    // Reached only when CopyDatabase has returned without throwing, so a failed copy is not
    // announced as saved.
    Label16->setText(QStringLiteral("Копия базы сохранена: ") + *answer);
}
