#include "tools/database_files.h"

#include "store/io_error.h"
#include "store/level.h"
#include "store/slots.h"
#include "tools/tool_error.h"

#include <filesystem>
#include <system_error>

namespace {

std::array<std::string, kLevelCount> PathsOf(const FileNames& names)
{
    return {names.district, names.office, names.street, names.house};
}

// Two levels in one file would overwrite each other's records.
void RefuseOwnSibling(const FileNames& names)
{
    if (names.district == names.office || names.district == names.street || names.district == names.house) {
        throw ToolError("\"" + names.district + "\" cannot be the chosen file of a database: it is also the name of "
                        "one of its own sibling files; choose a name like town.db");
    }
}

} // namespace

void OpenDatabase(const std::string& path, FileSet& files)
{
    const FileNames names = DeriveFileNames(path);
    RefuseOwnSibling(names);
    for (const std::string& name : PathsOf(names)) {
        std::error_code error;
        const auto status = std::filesystem::status(name, error);
        if (!std::filesystem::exists(status)) {
            throw ToolError("not a database: \"" + name + "\" does not exist");
        }
        if (!std::filesystem::is_regular_file(status)) {
            throw ToolError("not a database: \"" + name + "\" is not a regular file");
        }
    }
    files.AssignNames(names);
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        try {
            file.Open(InfoOf(level).shape.size);
        } catch (const IoError& error) {
            throw ToolError("cannot open \"" + file.Path() + "\": " + error.what());
        }
    }
    if (files.DistrictFile.Count() < kDistrictReservedRecords) {
        throw ToolError("not a database: \"" + names.district + "\" is shorter than the header and root records that "
                        "every district file begins with");
    }
}

void NameNewDatabase(const std::string& path, FileSet& files)
{
    const FileNames names = DeriveFileNames(path);
    RefuseOwnSibling(names);
    for (const std::string& name : PathsOf(names)) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) {
            throw ToolError("\"" + name + "\" already exists; a new database needs four new files");
        }
    }
    files.AssignNames(names);
}

void CreateNewDatabase(FileSet& files)
{
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        const RecordShape shape = InfoOf(level).shape;
        WithFileNamed(file, "create", [&] { CreateEmptyFile(file, shape, shape.reservedRecords); });
    }
}

void RemoveNewDatabase(FileSet& files)
{
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        if (file.IsOpen()) {
            try {
                file.Close();
            } catch (const IoError&) {
                // The file goes anyway; a failed close of a file being removed loses nothing.
            }
        }
        std::error_code ignored;
        std::filesystem::remove(file.Path(), ignored);
    }
}
