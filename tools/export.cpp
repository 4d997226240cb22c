/*
 * Walks an existing database, opened read-only, and streams it as csv or json. The walk drives a
 * CountingVisitor wrapped around the format's writer, so one pass both writes the text and yields
 * the counts returned. The file variant runs the stream variant into a replacement file and puts
 * that in place only after the export has returned.
 */
#include "tools/export.h"

#include "store/level.h"
#include "tools/counting_visitor.h"
#include "tools/database_files.h"
#include "tools/export_writers.h"
#include "tools/replacement_file.h"
#include "tools/tool_error.h"

#include <filesystem>
#include <system_error>

namespace {

bool SameFile(const std::string& left, const std::string& right)
{
    // With an error code, equivalent() returns false instead of throwing, so an output file that
    // does not exist yet counts as a different file.
    std::error_code error;
    return left == right || std::filesystem::equivalent(left, right, error);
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
    // Closes the json document, which the walk alone leaves open; the csv form has no closing
    // text.
    writer.Finish();
    return counting.Counts();
}

LevelCounts ExportDatabaseToFile(const std::string& path, ExportFormat format, const std::string& outputPath,
                                 const ProgressReport& progress, FileSystem& system)
{
    FileSet files(system);
    // Opened for the comparison below; ExportDatabase opens its own set.
    OpenDatabase(path, files, Access::ReadOnly);
    for (const Level level : kLevels) {
        if (SameFile(FileOf(files, level).Path(), outputPath)) {
            throw ToolError("the output file \"" + outputPath + "\" would overwrite a file of the database itself");
        }
    }
    ReplacementFile output(system, outputPath);
    LevelCounts counts{};
    try {
        counts = ExportDatabase(path, format, output.Stream(), progress, system);
    } catch (const std::system_error& error) {
        throw FileFailure("write", outputPath, error.code().value());
    }
    output.PutInPlace();
    return counts;
}
