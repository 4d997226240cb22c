#include "tools/import.h"

#include "tools/database_files.h"
#include "tools/tool_error.h"
#include "tools/town_parsers.h"
#include "tools/town_store.h"

#include <fstream>
#include <iterator>

namespace {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ToolError("cannot read \"" + path + "\"");
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw ToolError("cannot read \"" + path + "\"");
    }
    return text;
}

bool LooksLikeJson(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

} // namespace

void ImportTown(const std::string& inputPath, const std::string& databasePath)
{
    FileSet files;
    NameNewDatabase(databasePath, files);
    const std::string text = ReadWholeFile(inputPath);
    Town town;
    try {
        town = LooksLikeJson(text) ? ParseJsonTown(text) : ParseCsvTown(text);
    } catch (const ToolError& error) {
        throw ToolError("\"" + inputPath + "\", " + error.what());
    }
    try {
        WriteTown(town, files);
    } catch (...) {
        RemoveNewDatabase(files);
        throw;
    }
}
