#include "tools/csv.h"
#include "store/level.h"
#include "tools/stored_text.h"
#include "tools/tool_error.h"
#include "tools/town_format.h"
#include "tools/town_parsers.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<std::string> HeaderColumns()
{
    std::vector<std::string> columns;
    CsvReader reader(kCsvHeader);
    long line = 0;
    reader.Next(columns, line);
    return columns;
}

// The first column of each level's fields: district 1 and 2, office 3 and 4, street 5 and 6,
// house 7 to 11.
int FirstColumnOf(Level level) { return 1 + 2 * static_cast<int>(IndexOf(level)); }

// The entry a row continues: the last one of the list when its name and info are the row's
// and no entry above it was started by this row; otherwise a new one.
template <class Entry>
Entry& Continue(std::vector<Entry>& list, std::string name, std::string info, bool& startedNew)
{
    if (startedNew || list.empty() || list.back().name != name || list.back().info != info) {
        list.push_back(Entry{std::move(name), std::move(info), {}});
        startedNew = true;
    }
    return list.back();
}

class RowReader {
public:
    RowReader(const std::vector<std::string>& fields, long line, const std::vector<std::string>& columns)
        : fields_(fields), where_("line " + std::to_string(line)), columns_(columns)
    {
        if (fields.size() != columns.size()) {
            throw ToolError(where_ + ": " + std::to_string(fields.size()) + " fields, expected " +
                            std::to_string(columns.size()));
        }
        const auto level = std::find_if(kLevels.begin(), kLevels.end(),
                                        [&](Level l) { return fields[0] == InfoOf(l).singular; });
        if (level == kLevels.end()) {
            throw ToolError(where_ + ": level \"" + fields[0] + "\" is none of district, office, street, house");
        }
        level_ = *level;
        const int firstBelow = HasChildren(level_) ? FirstColumnOf(ChildLevel(level_)) : kCsvColumns;
        for (int column = firstBelow; column < kCsvColumns; ++column) {
            if (!fields[static_cast<size_t>(column)].empty()) {
                throw ToolError(where_ + ": column " + columns[static_cast<size_t>(column)] + " must be empty in a " +
                                fields[0] + " row");
            }
        }
    }

    Level LevelOfRow() const { return level_; }

    std::string Text(int column, int capacity) const
    {
        return StoredText(fields_[static_cast<size_t>(column)], capacity,
                          where_ + ", column " + columns_[static_cast<size_t>(column)]);
    }

    std::string Name(Level level) const { return Text(FirstColumnOf(level), TBranchRecord::kNameCapacity); }
    std::string Info(Level level) const { return Text(FirstColumnOf(level) + 1, TBranchRecord::kInfoCapacity); }

private:
    const std::vector<std::string>& fields_;
    std::string where_;
    const std::vector<std::string>& columns_;
    Level level_ = Level::District;
};

void AddRow(Town& town, const RowReader& row)
{
    bool startedNew = false;
    DistrictEntry& district =
        Continue(town.districts, row.Name(Level::District), row.Info(Level::District), startedNew);
    if (row.LevelOfRow() == Level::District) {
        return;
    }
    OfficeEntry& office = Continue(district.children, row.Name(Level::Office), row.Info(Level::Office), startedNew);
    if (row.LevelOfRow() == Level::Office) {
        return;
    }
    StreetEntry& street = Continue(office.children, row.Name(Level::Street), row.Info(Level::Street), startedNew);
    if (row.LevelOfRow() == Level::Street) {
        return;
    }
    HouseEntry house;
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        house.fields[static_cast<std::size_t>(field)] = row.Text(FirstColumnOf(Level::House) + field, THouseRecord::kFieldCapacity);
    }
    street.children.push_back(std::move(house));
}

} // namespace

Town ParseCsvTown(std::string_view utf8)
{
    if (utf8.starts_with(kByteOrderMark)) {
        utf8.remove_prefix(kByteOrderMark.size());
    }
    const std::vector<std::string> columns = HeaderColumns();
    CsvReader reader(utf8);
    std::vector<std::string> fields;
    long line = 1;
    if (!reader.Next(fields, line) || fields != columns) {
        throw ToolError("line " + std::to_string(line) + ": expected the header " + std::string(kCsvHeader));
    }
    Town town;
    while (reader.Next(fields, line)) {
        AddRow(town, RowReader(fields, line, columns));
    }
    return town;
}
