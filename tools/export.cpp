#include "tools/export.h"

#include "store/level.h"
#include "tools/counting_visitor.h"
#include "tools/database_files.h"
#include "tools/export_writers.h"
#include "tools/file_output.h"
#include "tools/tool_error.h"

#include <filesystem>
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

LevelCounts ExportDatabase(const std::string& path, ExportFormat format, std::ostream& out,
                           const ProgressReport& progress, FileSystem& system)
{
    FileSet files(system);
    OpenDatabase(path, files, Access::ReadOnly);
    const long total = RecordsIn(files);
    if (format == ExportFormat::Csv) {
        CsvExportWriter writer(out);
        CountingVisitor counting(writer, total, progress);
        WalkTown(files, counting);
        return counting.Counts();
    }
    JsonExportWriter writer(out);
    CountingVisitor counting(writer, total, progress);
    WalkTown(files, counting);
    writer.Finish();
    return counting.Counts();
}

LevelCounts ExportDatabaseToFile(const std::string& path, ExportFormat format, const std::string& outputPath,
                                 const ProgressReport& progress, FileSystem& system)
{
    FileSet files(system);
    OpenDatabase(path, files, Access::ReadOnly);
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
    } catch (const std::system_error& error) {
        throw FileFailure("create", outputPath, error.code().value());
    }
    LevelCounts counts{};
    try {
        counts = ExportDatabase(path, format, output->Stream(), progress, system);
        output->Finish();
    } catch (const std::system_error& error) {
        output.reset();
        RemoveQuietly(system, partial);
        throw FileFailure("write", outputPath, error.code().value());
    } catch (...) {
        output.reset();
        RemoveQuietly(system, partial);
        throw;
    }
    try {
        system.Rename(partial, outputPath);
    } catch (const std::system_error& error) {
        RemoveQuietly(system, partial);
        throw FileFailure("replace", outputPath, error.code().value());
    }
    try {
        system.SyncDirectory(DirectoryOf(outputPath));
    } catch (const std::system_error& error) {
        throw FileFailure("write", outputPath, error.code().value());
    }
    return counts;
}
