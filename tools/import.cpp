#include "tools/import.h"

#include "store/quoted_text.h"
#include "tools/database_files.h"
#include "tools/tool_error.h"
#include "tools/town_parsers.h"
#include "tools/town_store.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw FileFailure("read", path, errno);
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw FileFailure("read", path, errno);
    }
    return text;
}

} // namespace

LevelCounts ImportTown(const std::string& inputPath, const std::string& databasePath, const ProgressReport& progress)
{
    FileSet files;
    NameNewDatabase(databasePath, files);
    const std::string text = ReadWholeFile(inputPath);
    Town town;
    try {
        town = ParseTown(text);
    } catch (const ToolError& error) {
        throw ToolError(QuotedText(inputPath) + ", " + error.what());
    }
    try {
        return WriteTown(town, files, progress);
    } catch (...) {
        RemoveNewDatabase(files);
        throw;
    }
}
