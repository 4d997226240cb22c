/*
 * Builds a TownTable from csv text, one row at a time. The header has to match exactly; then
 * RowReader checks a row's shape, and AddRow walks down the branch levels, continuing the last
 * entry or adding a new one, and ends with the house if the row has one. Children belong to the
 * entry added last on the level above, so the order of the rows shapes the tree. Errors are thrown
 * with the line they concern.
 */
#include "tools/csv.h"

#include "store/counted.h"
#include "store/level.h"
#include "tools/stored_text.h"
#include "tools/tool_error.h"
#include "tools/town_format.h"
#include "tools/town_parsers.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The views outlive the local reader because they point into kCsvHeader itself. A header field
// with doubled quotes would break this, as its view would point into the reader's buffer.
std::vector<std::string_view> HeaderColumns()
{
    std::vector<std::string_view> columns;
    CsvReader reader(kCsvHeader);
    long line = 0;
    reader.Next(columns, line);
    return columns;
}

// A checked view of one row. It keeps references to the fields and columns, so it must be used up
// before the reader's next call replaces the fields.
class RowReader {
public:
    RowReader(const std::vector<std::string_view>& fields, long line, const std::vector<std::string_view>& columns)
        : fields_(fields), line_(line), columns_(columns)
    {
        // Comes first, since the code below indexes the fields by column number without further
        // checks.
        if (fields.size() != columns.size()) {
            throw ToolError(Where() + ": " + Counted(static_cast<long>(fields.size()), "field", "fields") + ", expected " +
                            std::to_string(columns.size()));
        }
        const auto level = std::find_if(kLevels.begin(), kLevels.end(),
                                        [&](Level l) { return fields[0] == InfoOf(l).singular; });
        if (level == kLevels.end()) {
            throw ToolError(Where() + ": level \"" + std::string(fields[0]) +
                            "\" is none of district, office, street, house");
        }
        level_ = *level;
        // In an office row the columns from the street's name to the last must be empty. A house
        // has no level below it, so the loop does not run.
        const int firstBelow = HasChildren(level_) ? FirstCsvColumnOf(ChildLevel(level_)) : kCsvColumns;
        for (int column = firstBelow; column < kCsvColumns; ++column) {
            if (!fields[static_cast<size_t>(column)].empty()) {
                throw ToolError(Where() + ": column " + std::string(columns[static_cast<size_t>(column)]) +
                                " must be empty in a " + std::string(fields[0]) + " row");
            }
        }
    }

    Level LevelOfRow() const { return level_; }
    std::string_view Field(int column) const { return fields_[static_cast<size_t>(column)]; }

    // Adds the text of `column` to the town's buffer.
    TextSpan AddText(TownTable& town, int column, int capacity) const
    {
        const std::string_view text = Field(column);
        const std::size_t from = town.text.size();
        if (!AppendStoredText(town.text, text, capacity)) {
            ThrowUnstorableText(text, capacity, Where() + ", column " + std::string(columns_[static_cast<size_t>(column)]));
        }
        return town.SpanFrom(from);
    }

private:
    std::string Where() const { return "line " + std::to_string(line_); }

    const std::vector<std::string_view>& fields_;
    long line_;
    const std::vector<std::string_view>& columns_;
    Level level_ = Level::District;
};

// The texts of the last entry of a branch level as the file gives them.
struct LastEntry {
    // Copies, not views, because the reader's next call may overwrite the buffer a view points
    // into.
    std::string name;
    std::string info;
};
using LastEntries = std::array<LastEntry, kLevelCount - 1>;

// Adds the row's entry of `level` unless it continues the last one: the same name and info,
// and no entry above it started by this row. Equal UTF-8 texts are equal stored texts and a
// text already stored once cannot fail, so a row that continues an entry is not converted.
void ContinueOrAdd(TownTable& town, Level level, const RowReader& row, bool& startedNew, LastEntry& last)
{
    const std::string_view name = row.Field(FirstCsvColumnOf(level));
    const std::string_view info = row.Field(FirstCsvColumnOf(level) + 1);
    std::vector<BranchRow>& list = town.Branches(level);
    // Office X under district A and then office X under district B are two offices, because B has
    // set startedNew in this row. The test for an empty list matters for a first entry with empty
    // texts, which would equal the untouched last entry.
    if (!startedNew && !list.empty() && name == last.name && info == last.info) {
        return;
    }
    const TextSpan storedName = row.AddText(town, FirstCsvColumnOf(level), TBranchRecord::kNameCapacity);
    list.push_back(BranchRow{storedName, row.AddText(town, FirstCsvColumnOf(level) + 1, TBranchRecord::kInfoCapacity), 0});
    last.name = name;
    last.info = info;
    if (level != Level::District) {
        // The parent is the last one in its list, because this row has already continued or added
        // it.
        ++town.Branches(ParentLevel(level)).back().children;
    }
    startedNew = true;
}

void AddRow(TownTable& town, const RowReader& row, LastEntries& last)
{
    bool startedNew = false;
    for (const Level level : kBranchLevels) {
        ContinueOrAdd(town, level, row, startedNew, last[IndexOf(level)]);
        // A district, office or street row ends at its own level and adds no house.
        if (row.LevelOfRow() == level) {
            return;
        }
    }
    HouseRow house;
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        house.fields[static_cast<std::size_t>(field)] =
            row.AddText(town, FirstCsvColumnOf(Level::House) + field, THouseRecord::kFieldCapacity);
    }
    town.houses.push_back(house);
    ++town.Branches(Level::Street).back().children;
}

} // namespace

TownTable ParseCsvTown(std::string_view utf8)
{
    // Left in place, the mark would become part of the first column name and the header would not
    // match.
    if (utf8.starts_with(kByteOrderMark)) {
        utf8.remove_prefix(kByteOrderMark.size());
    }
    const std::vector<std::string_view> columns = HeaderColumns();
    CsvReader reader(utf8);
    std::vector<std::string_view> fields;
    long line = 1;
    if (!reader.Next(fields, line) || fields != columns) {
        throw ToolError("line " + std::to_string(line) + ": expected the header " + std::string(kCsvHeader));
    }
    TownTable town;
    // Each row ends a line: no more houses than lines, and no more text than the input.
    town.Reserve(utf8.size(), static_cast<std::size_t>(std::count(utf8.begin(), utf8.end(), '\n')) + 1);
    LastEntries last;
    while (reader.Next(fields, line)) {
        AddRow(town, RowReader(fields, line, columns), last);
    }
    return town;
}
