#include "tools/export.h"

#include "tools/database_files.h"
#include "tools/export_writers.h"
#include "store/level.h"
#include "tools/file_output.h"
#include "tools/tool_error.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace {

bool SameFile(const std::string& left, const std::string& right)
{
    std::error_code error;
    return left == right || std::filesystem::equivalent(left, right, error);
}

void RemoveQuietly(FileSystem& system, const std::string& path)
{
    try {
        system.Remove(path);
    } catch (const std::system_error&) {
        // Already gone, or the folder refuses: the failure being reported says enough.
    }
}

} // namespace

void ExportDatabase(const std::string& path, ExportFormat format, std::ostream& out, FileSystem& system)
{
    FileSet files(system);
    OpenDatabase(path, files);
    if (format == ExportFormat::Csv) {
        CsvExportWriter writer(out);
        WalkTown(files, writer);
    } else {
        JsonExportWriter writer(out);
        WalkTown(files, writer);
        writer.Finish();
    }
}

void ExportDatabaseToFile(const std::string& path, ExportFormat format, const std::string& outputPath,
                          FileSystem& system)
{
    FileSet files(system);
    OpenDatabase(path, files);
    const std::string partial = outputPath + ".partial";
    for (const Level level : kLevels) {
        const std::string& databaseFile = FileOf(files, level).Path();
        if (SameFile(databaseFile, outputPath) || SameFile(databaseFile, partial)) {
            throw ToolError("the output file \"" + outputPath + "\" would overwrite a file of the database itself");
        }
    }
    std::optional<FileOutput> output;
    try {
        output.emplace(system.Open(partial, OpenMode::CreateOrTruncate));
    } catch (const std::system_error&) {
        throw ToolError("cannot create \"" + partial + "\"");
    }
    try {
        ExportDatabase(path, format, output->Stream(), system);
        output->Finish();
    } catch (const std::system_error&) {
        output.reset();
        RemoveQuietly(system, partial);
        throw ToolError("cannot write \"" + partial + "\" (disk full?)");
    } catch (...) {
        output.reset();
        RemoveQuietly(system, partial);
        throw;
    }
    try {
        system.Rename(partial, outputPath);
    } catch (const std::system_error&) {
        RemoveQuietly(system, partial);
        throw ToolError("cannot replace \"" + outputPath + "\"");
    }
    try {
        system.SyncDirectory(DirectoryOf(outputPath));
    } catch (const std::system_error&) {
        throw ToolError("\"" + outputPath + "\" is written but its folder could not be put on the disk");
    }
}
