/*
 * Reads a whole json or csv file into memory, parses it into a TownTable and writes that table as
 * a new database. The new names are checked first, so an existing database is refused before the
 * input is read. No database file is created until the parse has succeeded.
 */
#include "tools/import.h"

#include "store/set_making.h"

#include "store/quoted_text.h"
#include "tools/database_files.h"
#include "tools/huge_pages.h"
#include "tools/tool_error.h"
#include "tools/town_parsers.h"
#include "tools/town_store.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace {

ToolError TooLarge(const std::string& path)
{
    // The shift turns bytes into megabytes: a limit of 1 << 30 is shown as 1024.
    return ToolError(QuotedText(path) + " is larger than " + std::to_string(kImportInputLimit >> 20) +
                     " MB, more than any town an import is meant for");
}

std::string ReadWholeFile(const std::string& path, FileSystem& system)
{
    try {
        const std::unique_ptr<FileHandle> file = system.Open(path, OpenMode::ReadOnly);
        // Asks the open handle, not the path, so the answer is about the very file that is read
        // below.
        if (file->Type() != PathType::Regular) {
            throw ToolError(QuotedText(path) + " is not a regular file; import reads a json or csv file");
        }
        if (file->Size() > kImportInputLimit) {
            throw TooLarge(path);
        }
        // Read to the end, not to the size seen: the file may have grown since.
        std::string text;
        // The extra byte leaves room for the read that finds the end: a file of 10 bytes reads 10
        // into a buffer of 11, then 0, and the buffer never grows.
        text.reserve(static_cast<std::size_t>(file->Size()) + 1);
        // Has to stand between reserve and resize, because resize fills the buffer and so touches
        // its pages first.
        PreferHugePages(text.data(), text.capacity());
        text.resize(static_cast<std::size_t>(file->Size()) + 1);
        std::size_t done = 0;
        for (std::size_t got = 0;; done += got) {
            if (done == text.size()) {
                if (text.size() > kImportInputLimit) {
                    throw TooLarge(path);
                }
                // Growth stops one byte above the limit; once that byte is filled too, the input
                // is refused as too large.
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
    } catch (const std::system_error& error) {
        throw FileFailure("read", path, error.code().value());
    }
}

// The town the file at `path` holds; its text is let go before the files are written.
TownTable ReadTown(const std::string& path, FileSystem& system)
{
    const std::string text = ReadWholeFile(path, system);
    try {
        return ParseTown(text);
    } catch (const ToolError& error) {
        throw ToolError(QuotedText(path) + ", " + error.what());
    }
}

} // namespace

LevelCounts ImportTown(const std::string& inputPath, const std::string& databasePath, const ProgressReport& progress,
                       FileSystem& system)
{
    FileSet files(system);
    NameNewDatabase(databasePath, files);
    const TownTable town = ReadTown(inputPath, system);
    LevelCounts counts{};
    WithFileNamed(files.DistrictFile, "create", [&] {
        MakeFileSet(files, DeriveFileNames(databasePath), [&](FileSet& made) { counts = WriteTown(town, made, progress); });
    });
    return counts;
}
