#include "app/form1.h"

#include "store/chain.h"
#include "store/database_lock.h"
#include "store/level.h"
#include "views/search_headings.h"
#include "store/slots.h"
#include "platform/text_boundary.h"

#include <array>
#include <string>
#include <vector>

namespace {

// An empty criterion is met by every record; any other only by a key of the same bytes.
bool Meets(const std::string& criterion, const std::string& key) { return criterion.empty() || criterion == key; }

// Writes the result rows in the layout chosen when the search began. The column count and the
// headings are set with the first row and only there, so a search that finds nothing keeps
// those of the last search that found something. One row of texts is reused for every house:
// the street's cells are made at its first house found, the house's cells overwrite the rest.
class ResultRows {
public:
    ResultRows(StringGrid* grid, int layout) : grid_(grid), full_(layout == 0) {}

    // The street whose houses come next; the records must outlive them.
    void Street(const TBranchRecord& district, const TBranchRecord& office, const TBranchRecord& street)
    {
        district_ = &district;
        office_ = &office;
        street_ = &street;
        streetCells_ = 0;
    }

    void Append(const THouseRecord& house)
    {
        if (!headed_) {
            if (full_) {
                ShowFullHeadings(grid_);
            } else {
                ShowNamesHeadings(grid_);
            }
            headed_ = true;
        }
        if (streetCells_ == 0) {
            MakeStreetCells();
        }
        row_.resize(streetCells_);
        for (const THouseRecord::Field field : {THouseRecord::Number, THouseRecord::Kind, THouseRecord::Year,
                                                THouseRecord::Flats, THouseRecord::Floors}) {
            row_.push_back(house.Get(field));
        }
        grid_->AppendRow(row_);
    }

private:
    void MakeStreetCells()
    {
        if (full_) {
            row_ = {district_->Name(), district_->Info(), office_->Name(),
                    office_->Info(),   street_->Name(),   street_->Info()};
        } else {
            row_ = {district_->Name(), office_->Name(), street_->Name()};
        }
        streetCells_ = row_.size();
    }

    StringGrid* grid_;
    bool full_;
    bool headed_ = false;
    const TBranchRecord* district_ = nullptr;
    const TBranchRecord* office_ = nullptr;
    const TBranchRecord* street_ = nullptr;
    // The row's street cells; 0 until the street's first house is found.
    std::size_t streetCells_ = 0;
    std::vector<std::string> row_;
};

} // namespace

void TForm1::Button5Click()
{
    const auto lock = LockDatabase(Files, LockKind::Shared);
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
    ResultRows results(StringGrid2, RadioGroup1->ItemIndex());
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
                results.Street(district, office, street);
                const auto show = [&](Slot, const THouseRecord& house) { results.Append(house); };
                // A number criterion reads whole only the houses that carry it.
                if (houseNumber.empty()) {
                    WalkChain<THouseRecord>(Files.HouseFile, street.Child(), show, seen(Level::House));
                } else {
                    WalkChainWhere<THouseRecord>(Files.HouseFile, street.Child(),
                                                 [&](const std::string& number) { return number == houseNumber; },
                                                 show, seen(Level::House));
                }
            }, seen(Level::Street));
        }, seen(Level::Office));
    }, seen(Level::District));
}
