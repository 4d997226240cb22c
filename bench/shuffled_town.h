#pragma once

#include <string>

// A copy of the database at `database` whose house records lie in shuffled slots, every link
// to them rewritten, so that each chain of houses jumps around its file as after years of adds
// and deletes. Made beside the town's folder on first use, checked, and kept for later runs.
std::string ShuffledTown(const std::string& database, unsigned seed);
