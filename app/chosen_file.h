#pragma once

#include "store/file_set.h"

#include <string>

// The names of the database a user chose by its district file. A chosen file whose sibling
// name is the file itself would hold two levels in one file: refused with PlatformError.
FileNames NamesForChosenFile(const std::string& chosen);
