#pragma once

#include "tools/town_table.h"

#include <string_view>

// The json form that export writes: {"districts":[{"name","info","offices":[{…,"streets":
// [{…,"houses":[{"number","kind","year","flats","floors"}]}]}]}]}. A missing text counts as
// empty and a missing list as empty; any other key or type is refused; of a key given twice
// the last value counts. Throws ToolError naming the JSON path (districts[2].offices[0].name)
// or, for a syntax error, the line.
TownTable ParseJsonTown(std::string_view utf8);

// The csv form that export writes, header first. Consecutive rows with the same district
// (name and info) belong to one district, and so on down: a new district starts new
// offices, a new office new streets. `level` says which entry a row ends at; the fields below
// it must be empty. Throws ToolError naming the line.
TownTable ParseCsvTown(std::string_view utf8);

// Either form: json when its first character after a UTF-8 byte-order mark and blanks is "{",
// csv otherwise. The text must be smaller than 4 GB, as an import's input is.
TownTable ParseTown(std::string_view utf8);
