#include "app/form1.h"

#include "store/chain.h"
#include "store/level.h"
#include "views/search_headings.h"
#include "store/slots.h"
#include "platform/text_boundary.h"

#include <array>
#include <string>

namespace {

// An empty criterion is met by every record; any other only by a key of the same bytes.
bool Meets(const std::string& criterion, const std::string& key) { return criterion.empty() || criterion == key; }

struct Match {
    const TBranchRecord& district;
    const TBranchRecord& office;
    const TBranchRecord& street;
    const THouseRecord& house;
};

template <size_t Columns>
void WriteRow(StringGrid* grid, int row, const std::array<std::string, Columns>& cells)
{
    for (size_t column = 0; column < Columns; ++column) {
        grid->SetCell(static_cast<int>(column), row, cells[column]);
    }
}

// The column count and the headings are set with every row and only there, so a search that
// finds nothing keeps those of the last search that found something.
void AppendResultRow(StringGrid* grid, int layout, const Match& match)
{
    const int row = grid->RowCount();
    grid->SetRowCount(row + 1);
    const auto house = [&match](THouseRecord::Field field) { return match.house.Get(field); };
    if (layout == 0) {
        grid->SetColCount(11);
        ShowFullHeadings(grid);
        WriteRow<11>(grid, row,
                     {match.district.Name(), match.district.Info(), match.office.Name(), match.office.Info(),
                      match.street.Name(), match.street.Info(), house(THouseRecord::Number), house(THouseRecord::Kind),
                      house(THouseRecord::Year), house(THouseRecord::Flats), house(THouseRecord::Floors)});
        return;
    }
    grid->SetColCount(8);
    ShowNamesHeadings(grid);
    WriteRow<8>(grid, row,
                {match.district.Name(), match.office.Name(), match.street.Name(), house(THouseRecord::Number),
                 house(THouseRecord::Kind), house(THouseRecord::Year), house(THouseRecord::Flats),
                 house(THouseRecord::Floors)});
}

} // namespace

void TForm1::Button5Click()
{
    Files.DistrictFile.Open(TBranchRecord::kSize);
    Files.OfficeFile.Open(TBranchRecord::kSize);
    Files.StreetFile.Open(TBranchRecord::kSize);
    Files.HouseFile.Open(THouseRecord::kSize);
    StringGrid2->SetRowCount(0);
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(Files.DistrictFile, kRootSlot);
    const std::string districtName = TextOf(Edit8);
    const std::string officeName = TextOf(Edit9);
    const std::string streetName = TextOf(Edit10);
    const std::string houseNumber = TextOf(Edit11);
    // Every record is met at most once: chains joined in a damaged file stop the search.
    std::array<VisitedSlots, kLevelCount> visited;
    const auto seen = [&visited](Level level) -> VisitedSlots& { return visited[IndexOf(level)]; };

    WalkChain<TBranchRecord>(Files.DistrictFile, root.Next(), [&](Slot, const TBranchRecord& district) {
        if (!Meets(districtName, district.Name())) {
            return;
        }
        WalkChain<TBranchRecord>(Files.OfficeFile, district.Child(), [&](Slot, const TBranchRecord& office) {
            if (!Meets(officeName, office.Name())) {
                return;
            }
            WalkChain<TBranchRecord>(Files.StreetFile, office.Child(), [&](Slot, const TBranchRecord& street) {
                if (!Meets(streetName, street.Name())) {
                    return;
                }
                WalkChain<THouseRecord>(Files.HouseFile, street.Child(), [&](Slot, const THouseRecord& house) {
                    if (Meets(houseNumber, house.Get(THouseRecord::Number))) {
                        AppendResultRow(StringGrid2, RadioGroup1->ItemIndex(), {district, office, street, house});
                    }
                }, seen(Level::House));
            }, seen(Level::Street));
        }, seen(Level::Office));
    }, seen(Level::District));
}
