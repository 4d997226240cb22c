#include "tools/export.h"

#include "tools/counting_visitor.h"
#include "tools/database_files.h"
#include "tools/export_writers.h"
#include "store/level.h"
#include "tools/tool_error.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

bool SameFile(const std::string& left, const std::string& right)
{
    std::error_code error;
    return left == right || std::filesystem::equivalent(left, right, error);
}

} // namespace

LevelCounts ExportDatabase(const std::string& path, ExportFormat format, std::ostream& out,
                           const ProgressReport& progress)
{
    FileSet files;
    OpenDatabase(path, files);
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
                                 const ProgressReport& progress)
{
    FileSet files;
    OpenDatabase(path, files);
    const std::string partial = outputPath + ".partial";
    for (const Level level : kLevels) {
        const std::string& databaseFile = FileOf(files, level).Path();
        if (SameFile(databaseFile, outputPath) || SameFile(databaseFile, partial)) {
            throw ToolError("the output file \"" + outputPath + "\" would overwrite a file of the database itself");
        }
    }
    std::vector<char> buffer(1 << 20);
    LevelCounts counts{};
    {
        std::ofstream out;
        out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.open(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw FileFailure("create", outputPath, errno);
        }
        try {
            counts = ExportDatabase(path, format, out, progress);
            out.close();
        } catch (...) {
            std::error_code ignored;
            out.close();
            std::filesystem::remove(partial, ignored);
            throw;
        }
        if (!out) {
            const int failure = errno;
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw FileFailure("write", outputPath, failure);
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, outputPath, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw FileFailure("replace", outputPath, error.value());
    }
    return counts;
}
