#pragma once

#include "store/file_set.h"
#include "store/selection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The housing stock grouped for a report: how many houses and flats each group holds and how
// high its houses are.

enum class ReportGrouping { District, Office, Kind, Decade };

// The grouping named "district", "office", "kind" or "decade"; nullopt for any other name.
std::optional<ReportGrouping> GroupingNamed(const std::string& name);

// The houses of a group and what their fields add up to. A Flats or Floors text counts only
// when it is digits and nothing else (blanks around ignored) and at most 9 digits long after
// its leading zeros, so that no sum over the most houses a file can hold can overflow.
struct HouseTotals {
    std::int64_t houses = 0;
    std::int64_t flats = 0;
    std::int64_t housesWithoutFlats = 0;
    std::optional<std::int64_t> floorsMax;

    void Add(std::string_view flatsText, std::string_view floorsText);
    void Add(const HouseTotals& other);
};

// One row of the report: its key texts (UTF-8; one per key column) and its totals.
struct StockGroup {
    std::vector<std::string> keys;
    HouseTotals totals;
};

struct StockReport {
    ReportGrouping grouping = ReportGrouping::District;
    // The key columns' names as the csv header has them: "district", "office", "kind", "decade".
    std::vector<std::string> keyColumns;
    // In the order of the chains (districts, offices), of the stored bytes (kinds), or of time
    // (decades, the houses without a readable year last).
    std::vector<StockGroup> groups;
    HouseTotals total;
};

// What a group without a year of its own is called, and the key of the total row.
inline constexpr const char* kNoYear = "не указан";
inline constexpr const char* kTotalKey = "Итого";

// A whole number made of digits only, blanks (spaces, tabs) around it ignored; nullopt for any
// other text and for one of more than `maxDigits` digits after its leading zeros.
std::optional<std::int64_t> DigitsValue(std::string_view text, std::size_t maxDigits = 9);
// The decade of a Year text of 1 to 4 digits, "1970-1979"; kNoYear for any other text.
std::string DecadeOf(std::string_view year);

// Walks the houses under `scope` (a selected district and office, or none for the whole town)
// and groups them. The files must be open and the caller holds the database's shared lock.
// Every district (or office) of the scope is a row, also one without houses; equal names are
// separate rows.
StockReport BuildStockReport(FileSet& files, std::span<const Selected> scope, ReportGrouping grouping);
