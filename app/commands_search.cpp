#include "app/form1.h"

#include "store/chain.h"
#include "store/database_lock.h"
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

// Writes the result rows in the layout chosen when the search began. The column count and the
// headings are set with the first row and only there, so a search that finds nothing keeps
// those of the last search that found something.
class ResultRows {
public:
    ResultRows(StringGrid* grid, int layout) : grid_(grid), full_(layout == 0) {}

    void Append(const Match& match)
    {
        if (!headed_) {
            if (full_) {
                ShowFullHeadings(grid_);
            } else {
                ShowNamesHeadings(grid_);
            }
            headed_ = true;
        }
        const auto house = [&match](THouseRecord::Field field) { return match.house.Get(field); };
        if (full_) {
            grid_->AppendRow(std::array<std::string, 11>{
                match.district.Name(), match.district.Info(), match.office.Name(), match.office.Info(),
                match.street.Name(), match.street.Info(), house(THouseRecord::Number), house(THouseRecord::Kind),
                house(THouseRecord::Year), house(THouseRecord::Flats), house(THouseRecord::Floors)});
            return;
        }
        grid_->AppendRow(std::array<std::string, 8>{match.district.Name(), match.office.Name(), match.street.Name(),
                                                    house(THouseRecord::Number), house(THouseRecord::Kind),
                                                    house(THouseRecord::Year), house(THouseRecord::Flats),
                                                    house(THouseRecord::Floors)});
    }

private:
    StringGrid* grid_;
    bool full_;
    bool headed_ = false;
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
                const auto show = [&](Slot, const THouseRecord& house) {
                    results.Append({district, office, street, house});
                };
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
