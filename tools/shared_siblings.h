#pragma once

#include <optional>
#include <string>
#include <vector>

// The other files of `path`'s folder that may be district files of their own and whose three
// sibling files are `path`'s siblings: by the naming rule "town.db" and "town.bak.db" share
// "town.wec", "town.ulc" and "town.kvr". A file counts when it holds a header and a root whose
// district link is empty or inside the file, as every district file does and no text does, or
// when it cannot be read, as it may be a database all the same.
// Throws ToolError when the folder cannot be listed.
std::vector<std::string> DistrictFilesSharingSiblings(const std::string& path);

// A sibling file of `path` that is a symbolic link or has other hard links: a database in
// another folder (a "cp -al" snapshot, a linked share) may use it too, and no listing of one
// folder finds that database.
std::optional<std::string> SiblingWithOtherNames(const std::string& path);
