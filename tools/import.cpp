#include "tools/import.h"

#include "store/file_sync.h"
#include "tools/database_files.h"
#include "tools/tool_error.h"
#include "tools/town_parsers.h"
#include "tools/town_store.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace {

ToolError CannotRead(const std::string& path) { return ToolError("cannot read \"" + path + "\""); }

ToolError TooLarge(const std::string& path)
{
    return ToolError("\"" + path + "\" is larger than " + std::to_string(kImportInputLimit >> 20) +
                     " MB, more than any town an import is meant for");
}

std::string ReadWholeFile(const std::string& path, FileSystem& system)
{
    try {
        const std::unique_ptr<FileHandle> file = system.Open(path, OpenMode::ReadOnly);
        if (file->Type() != PathType::Regular) {
            throw ToolError("\"" + path + "\" is not a regular file; import reads a json or csv file");
        }
        if (file->Size() > kImportInputLimit) {
            throw TooLarge(path);
        }
        // Read to the end, not to the size seen: the file may have grown since.
        std::string text(static_cast<std::size_t>(file->Size()) + 1, '\0');
        std::size_t done = 0;
        for (std::size_t got = 0;; done += got) {
            if (done == text.size()) {
                if (text.size() > kImportInputLimit) {
                    throw TooLarge(path);
                }
                text.resize(std::min<std::size_t>(text.size() * 2, kImportInputLimit + 1));
            }
            got = file->ReadAt(done, std::span(reinterpret_cast<std::uint8_t*>(text.data()) + done, text.size() - done));
            if (got == 0) {
                break;
            }
        }
        text.resize(done);
        file->Close();
        return text;
    } catch (const std::system_error&) {
        throw CannotRead(path);
    }
}

bool LooksLikeJson(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

} // namespace

void ImportTown(const std::string& inputPath, const std::string& databasePath, FileSystem& system)
{
    FileSet files(system);
    NameNewDatabase(databasePath, files);
    const std::string text = ReadWholeFile(inputPath, system);
    Town town;
    try {
        town = LooksLikeJson(text) ? ParseJsonTown(text) : ParseCsvTown(text);
    } catch (const ToolError& error) {
        throw ToolError("\"" + inputPath + "\", " + error.what());
    }
    try {
        WriteTown(town, files);
        SyncFileSet(files);
    } catch (...) {
        RemoveNewDatabase(files);
        throw;
    }
}
