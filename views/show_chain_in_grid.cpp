/*
 * Rebuilds a grid in two stages: headings and widths from a table chosen by level, then rows from
 * the chain. The level also selects the record type used to read the file, so headings and record
 * fields must agree in number and order.
 */
#include "views/show_chain_in_grid.h"

#include "store/chain.h"
#include "views/program_text.h"
#include "platform/string_grid.h"

#include <array>
#include <string>
#include <vector>

namespace {

struct GridLayout {
    int columnWidth;
    std::vector<const char*> headings;
};

const GridLayout& LayoutOf(Level level)
{
    // Indexed by IndexOf(level), so the entries must stay in that order.
    static const std::array<GridLayout, kLevelCount> layouts = {
        GridLayout{280, {"Название района", "к-во микрорайонов"}},
        GridLayout{280, {"Название жэка", "Годовой бютжет"}},
        GridLayout{280, {"Название улици", "Длина улици"}},
        GridLayout{110, {"Номер дома", "Вид постройки", "Год постройки", "Количество квартир", "Количество этажей"}},
    };
    return layouts[IndexOf(level)];
}

template <class Record>
void AppendRows(RecordFile& file, Slot head, StringGrid* grid)
{
    WalkChain<Record>(file, head, [grid](Slot, const Record& record) { grid->AppendRow(record.ValueFields()); });
}

} // namespace

void ShowChainInGrid(RecordFile& file, Slot head, StringGrid* grid, Level level)
{
    const GridLayout& layout = LayoutOf(level);
    grid->SetColCount(static_cast<int>(layout.headings.size()));
    // Leaves just the heading row, so appended records start at row 1.
    grid->SetRowCount(1);
    grid->SetDefaultColWidth(layout.columnWidth);
    for (size_t column = 0; column < layout.headings.size(); ++column) {
        grid->SetCell(static_cast<int>(column), 0, ProgramText(layout.headings[column]));
    }
    // The headings are already in place, so an empty chain still shows its level's columns.
    if (head == NoLink) {
        return;
    }
    WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) { AppendRows<Record>(file, head, grid); });
}
