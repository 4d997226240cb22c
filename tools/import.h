#pragma once

#include <string>

// Makes a new database at `databasePath` from a json or csv file as export writes it (json
// when its first character, after blanks, is "{"). Every text is checked before the first
// file is created; a failure while writing removes the new files again. Throws ToolError when
// any file of the new database exists, or for input that cannot be stored as given.
void ImportTown(const std::string& inputPath, const std::string& databasePath);
