/*
 * Flattens a nested Town into a TownTable, where each level has one list of rows and the texts lie
 * in one shared string. AddEntries goes down level by level, and a branch row keeps just the
 * number of its children.
 */
#include "tools/town.h"

#include "tools/huge_pages.h"

#include <type_traits>

namespace {

TextSpan AddText(TownTable& table, const std::string& text)
{
    const std::size_t from = table.text.size();
    table.text += text;
    return table.SpanFrom(from);
}

// Appends siblings together and then their children, parent by parent. Each level's rows thus
// follow the order of their parents, and the child counts alone tell whose they are.
template <class Entry>
void AddEntries(TownTable& table, Level level, const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        if constexpr (std::is_same_v<Entry, HouseEntry>) {
            // The reference stays valid through the loop, as AddText grows the text and not the
            // house list.
            HouseRow& row = table.houses.emplace_back();
            for (std::size_t field = 0; field < entry.fields.size(); ++field) {
                row.fields[field] = AddText(table, entry.fields[field]);
            }
        } else {
            table.Branches(level).push_back(BranchRow{AddText(table, entry.name), AddText(table, entry.info),
                                                      static_cast<std::uint32_t>(entry.children.size())});
        }
    }
    if constexpr (!std::is_same_v<Entry, HouseEntry>) {
        for (const Entry& entry : entries) {
            AddEntries(table, ChildLevel(level), entry.children);
        }
    }
}

} // namespace

TownTable TableOf(const Town& town)
{
    TownTable table;
    AddEntries(table, Level::District, town.districts);
    return table;
}

void TownTable::Reserve(std::size_t textBytes, std::size_t houseCount)
{
    text.reserve(textBytes);
    // Comes after the reserve, since it needs the final address; growing past the capacity would
    // move the data elsewhere.
    PreferHugePages(text.data(), text.capacity());
    houses.reserve(houseCount);
    PreferHugePages(houses.data(), houses.capacity() * sizeof(HouseRow));
}
