/*
 * Derives a database's file names from the chosen path and throws when a derived sibling equals
 * that very path, compared byte for byte.
 */
#include "app/chosen_file.h"

#include "platform/platform_error.h"

FileNames NamesForChosenFile(const std::string& chosen)
{
    const FileNames names = DeriveFileNames(chosen);
    for (const std::string& sibling : names.siblings()) {
        if (sibling == chosen) {
            throw PlatformError("Файл \"" + chosen +
                                "\" нельзя выбрать файлом базы: его имя совпадает с именем файла другого уровня "
                                "той же базы. Выберите файл с другим расширением.");
        }
    }
    return names;
}
