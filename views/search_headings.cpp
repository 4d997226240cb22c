/*
 * Gives the search grid its column count and row 0 from one of two fixed heading lists. Each list
 * is converted on its first use and kept for later calls.
 */
#include "views/search_headings.h"

#include "views/program_text.h"
#include "platform/string_grid.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Headings(std::initializer_list<const char*> texts)
{
    std::vector<std::string> headings;
    for (const char* text : texts) {
        headings.push_back(ProgramText(text));
    }
    return headings;
}

void ShowHeadings(StringGrid* grid, const std::vector<std::string>& headings)
{
    // The width follows the list and is set first, so each column exists before its cell is
    // written.
    grid->SetColCount(static_cast<int>(headings.size()));
    for (size_t column = 0; column < headings.size(); ++column) {
        grid->SetCell(static_cast<int>(column), 0, headings[column]);
    }
}

} // namespace

void ShowFullHeadings(StringGrid* grid)
{
    static const auto headings =
        Headings({"наз района", "к-во микр", "наз жэка", "год бютжет", "наз улици", "длина улици", "номер дома",
                  "вид постройки", "год постройки", "кол квартир", "кол этажей"});
    ShowHeadings(grid, headings);
}

void ShowNamesHeadings(StringGrid* grid)
{
    // A heading's position is its column: the house number is column 3 here but column 6 in the
    // full layout.
    static const auto headings = Headings({"наз района", "наз жэка", "наз улици", "номер дома", "вид постройки",
                                           "год постройки", "кол квартир", "кол этажей"});
    ShowHeadings(grid, headings);
}
