#pragma once

#include "store/records.h"

#include <array>
#include <cstddef>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

// The four levels of the hierarchy and what each one is: its file of the set and that file's
// suffix, its record type, the capacity of its key, how many value fields it has, where the
// heads of its chains are kept and the tool's names for it. Every layer asks this table; what
// the window shows per level (its controls, the grid's headings, the change history's words)
// is in tables beside it, keyed by Level. A fifth level would be added here, in LevelRecords
// and in those tables.
enum class Level : std::size_t { District, Office, Street, House };

inline constexpr std::size_t kLevelCount = 4;
inline constexpr std::array<Level, kLevelCount> kLevels{Level::District, Level::Office, Level::Street, Level::House};

constexpr std::size_t IndexOf(Level level) { return static_cast<std::size_t>(level); }
constexpr Level LevelAt(std::size_t index) { return kLevels[index]; }
// The level whose records head the chains of `level` (not for districts), and the one below.
constexpr Level ParentLevel(Level level) { return LevelAt(IndexOf(level) - 1); }
constexpr Level ChildLevel(Level level) { return LevelAt(IndexOf(level) + 1); }
constexpr bool HasChildren(Level level) { return IndexOf(level) + 1 < kLevelCount; }
// The levels whose records head chains of the next level's: all but the last.
inline constexpr std::span<const Level> kBranchLevels = std::span(kLevels).first<kLevelCount - 1>();
// The levels whose files are siblings of the district file, named after it.
inline constexpr std::span<const Level> kSiblingLevels = std::span(kLevels).subspan<1>();

// Where a chain's head is kept: the root record's Next (districts) or the parent's Child.
enum class HeadKeeper { RootNext, ParentChild };

struct LevelInfo {
    RecordShape shape;
    int keyCapacity;
    // How many value fields a record of the level has, its key first.
    int fieldCount;
    HeadKeeper headKeeper;
    // What the stem of the chosen name gets to name the level's file; the district file is the
    // chosen name itself.
    const char* fileSuffix;
    // "districts", "district": the names the tool's files and summaries use.
    const char* plural;
    const char* singular;
};

inline constexpr std::array<LevelInfo, kLevelCount> kLevelInfo{{
    {kDistrictShape, TBranchRecord::kNameCapacity, 2, HeadKeeper::RootNext, "", "districts", "district"},
    {kBranchShape, TBranchRecord::kNameCapacity, 2, HeadKeeper::ParentChild, ".wec", "offices", "office"},
    {kBranchShape, TBranchRecord::kNameCapacity, 2, HeadKeeper::ParentChild, ".ulc", "streets", "street"},
    {kHouseShape, THouseRecord::kFieldCapacity, THouseRecord::kFieldCount, HeadKeeper::ParentChild, ".kvr", "houses",
     "house"},
}};

constexpr const LevelInfo& InfoOf(Level level) { return kLevelInfo[IndexOf(level)]; }

// The record type stored at each level, in the levels' order: branch records above houses.
using LevelRecords = std::tuple<TBranchRecord, TBranchRecord, TBranchRecord, THouseRecord>;
static_assert(std::tuple_size_v<LevelRecords> == kLevelCount);

template <Level L>
using RecordOf = std::tuple_element_t<IndexOf(L), LevelRecords>;

namespace level_detail {

template <class Visit, std::size_t... Index>
decltype(auto) WithRecordAt(std::size_t index, Visit& visit, std::index_sequence<Index...>)
{
    using Result = decltype(visit(std::type_identity<RecordOf<LevelAt(0)>>{}));
    static constexpr std::array<Result (*)(Visit&), kLevelCount> kCalls{
        [](Visit& call) -> Result { return call(std::type_identity<RecordOf<LevelAt(Index)>>{}); }...};
    return kCalls[index](visit);
}

} // namespace level_detail

// Calls visit(std::type_identity<Record>{}) with the record type of `level`, so one generic
// routine serves every level.
template <class Visit>
decltype(auto) WithRecordOf(Level level, Visit&& visit)
{
    return level_detail::WithRecordAt(IndexOf(level), visit, std::make_index_sequence<kLevelCount>{});
}
