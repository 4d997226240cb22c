#include "tools/export.h"

#include "tools/database_files.h"
#include "tools/export_writers.h"
#include "store/level.h"
#include "tools/tool_error.h"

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

void ExportDatabase(const std::string& path, ExportFormat format, std::ostream& out)
{
    FileSet files;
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

void ExportDatabaseToFile(const std::string& path, ExportFormat format, const std::string& outputPath)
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
    {
        std::ofstream out;
        out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.open(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw ToolError("cannot create \"" + partial + "\"");
        }
        try {
            ExportDatabase(path, format, out);
            out.close();
        } catch (...) {
            std::error_code ignored;
            out.close();
            std::filesystem::remove(partial, ignored);
            throw;
        }
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw ToolError("cannot write \"" + partial + "\" (disk full?)");
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, outputPath, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw ToolError("cannot replace \"" + outputPath + "\"");
    }
}
