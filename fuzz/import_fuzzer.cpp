// Arbitrary bytes as the text of an import (json when it starts with "{", csv otherwise) into
// a new database, which check must then find whole.

#include "fuzz/program_errors.h"
#include "fuzz/scratch_folder.h"
#include "tools/check.h"
#include "tools/import.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

ScratchFolder& Folder()
{
    static ScratchFolder folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ScratchFolder& folder = Folder();
    folder.Empty();
    const std::string input = folder.File("town.txt");
    const std::string database = folder.File("town.db");
    WriteWholeFile(input, data, size);
    if (!RunCommand([&] { ImportTown(input, database); })) {
        return 0;
    }
    CheckReport report;
    if (!RunCommand([&] { report = CheckDatabase(database); }) || !report.problems.empty() || report.Lost() != 0) {
        // An import that succeeded made a whole database.
        std::abort();
    }
    return 0;
}
