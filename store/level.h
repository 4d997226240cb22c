#pragma once

#include "store/file_set.h"
#include "store/records.h"

#include <array>
#include <cstddef>
#include <type_traits>

// The four levels of the hierarchy and what each one is: its file of the set, its record type,
// the capacity of its key and where the heads of its chains are kept. Every layer asks this
// table; a fifth level would be added here and in the record type it stores.
enum class Level : std::size_t { District, Office, Street, House };

inline constexpr std::size_t kLevelCount = 4;
inline constexpr std::array<Level, kLevelCount> kLevels{Level::District, Level::Office, Level::Street, Level::House};

constexpr std::size_t IndexOf(Level level) { return static_cast<std::size_t>(level); }
constexpr Level LevelAt(std::size_t index) { return kLevels[index]; }
// The level whose records head the chains of `level` (not for districts), and the one below.
constexpr Level ParentLevel(Level level) { return LevelAt(IndexOf(level) - 1); }
constexpr Level ChildLevel(Level level) { return LevelAt(IndexOf(level) + 1); }
constexpr bool HasChildren(Level level) { return level != Level::House; }

// Where a chain's head is kept: the root record's Next (districts) or the parent's Child.
enum class HeadKeeper { RootNext, ParentChild };

struct LevelInfo {
    RecordShape shape;
    int keyCapacity;
    HeadKeeper headKeeper;
    // "districts", "district": the names the tool's files and summaries use.
    const char* plural;
    const char* singular;
};

inline constexpr std::array<LevelInfo, kLevelCount> kLevelInfo{{
    {kDistrictShape, TBranchRecord::kNameCapacity, HeadKeeper::RootNext, "districts", "district"},
    {kBranchShape, TBranchRecord::kNameCapacity, HeadKeeper::ParentChild, "offices", "office"},
    {kBranchShape, TBranchRecord::kNameCapacity, HeadKeeper::ParentChild, "streets", "street"},
    {kHouseShape, THouseRecord::kFieldCapacity, HeadKeeper::ParentChild, "houses", "house"},
}};

constexpr const LevelInfo& InfoOf(Level level) { return kLevelInfo[IndexOf(level)]; }

// The record type stored at a level: houses at the last, branch records above.
template <Level L>
using RecordOf = std::conditional_t<L == Level::House, THouseRecord, TBranchRecord>;

// Calls visit(std::type_identity<Record>{}) with the record type of `level`, so one generic
// routine serves every level.
template <class Visit>
decltype(auto) WithRecordOf(Level level, Visit&& visit)
{
    if (level == Level::House) {
        return visit(std::type_identity<THouseRecord>{});
    }
    return visit(std::type_identity<TBranchRecord>{});
}

RecordFile& FileOf(FileSet& files, Level level);
const RecordFile& FileOf(const FileSet& files, Level level);
// The name of the level's file among a set's names.
const std::string& NameOf(const FileNames& names, Level level);
