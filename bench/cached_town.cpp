/*
 * Keeps generated towns on disk between runs, one folder for each pair of house count and seed, so
 * that asking again for the same pair returns the path without generating.
 */
#include "bench/cached_town.h"

#include "tools/generate.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

std::string CachedTown(const std::string& dataDir, long houses, unsigned seed)
{
    const fs::path folder = fs::path(dataDir) / ("town-" + std::to_string(houses) + "-seed" + std::to_string(seed));
    const fs::path database = folder / "town.db";
    if (fs::exists(database)) {
        return database.string();
    }
    // Generated aside and renamed whole, so that a present folder always holds a complete town.
    fs::path partial = folder;
    // Appends to the folder's own name: town-500-seed7 becomes town-500-seed7.partial beside it,
    // so the rename stays within one directory.
    partial += ".partial";
    fs::remove_all(partial);
    fs::create_directories(partial);
    std::fprintf(stderr, "Generating a town of %ld houses in %s ...\n", houses, folder.c_str());
    const auto start = std::chrono::steady_clock::now();
    GenerateTown((partial / "town.db").string(), houses, seed);
    fs::rename(partial, folder);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "Generated in %.1f s\n", took.count());
    return database.string();
}
