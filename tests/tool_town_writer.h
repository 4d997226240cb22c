#pragma once

#include "store/file_set.h"
#include "tools/town.h"

#include <cstdint>
#include <string>
#include <vector>

// What importing a town did before it wrote whole files: the four files created empty, then
// every entry added with the store's AddRecordUnder, each chain last to first, the children
// of a chain after the whole chain. The reference for the import's writer.
void AddTownOneByOne(const Town& town, FileSet& files);

// The bytes of the four files of the database at `path`, district file first.
std::vector<std::vector<std::uint8_t>> DatabaseBytes(const std::string& path);
