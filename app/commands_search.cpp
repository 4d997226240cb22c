#include "app/form1.h"

#include "app/damage_watch.h"
#include "platform/platform_error.h"
#include "platform/text_boundary.h"
#include "store/database_lock.h"
#include "store/hierarchy_walk.h"
#include "store/level.h"
#include "views/search_headings.h"

#include <QCheckBox>
#include <QLabel>

#include <array>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Writes the result rows in the layout chosen when the search began. The column count and the
// headings are set with the first row and only there, so a search that finds nothing keeps
// those of the last search that found something. The street's cells (its district's, office's
// and its own) are shared by the grid as one prefix, made at its first house found; each row
// adds the house's cells to it.
class ResultRows : public HierarchyVisitor {
public:
    ResultRows(StringGrid* grid, int layout) : grid_(grid), full_(layout == 0) {}

    // The branches whose houses come next; the walk keeps their records until they are left.
    void EnterBranch(Level level, const TBranchRecord& record, bool) override
    {
        branches_[IndexOf(level)] = &record;
        if (level == ParentLevel(Level::House)) {
            streetCells_.reset();
        }
    }

    // Houses written so far.
    long Count() const { return count_; }

    void House(const THouseRecord& house) override
    {
        ++count_;
        if (!headed_) {
            if (full_) {
                ShowFullHeadings(grid_);
            } else {
                ShowNamesHeadings(grid_);
            }
            headed_ = true;
        }
        if (!streetCells_) {
            streetCells_ = grid_->SharePrefix(StreetCells());
        }
        houseCells_.clear();
        for (const THouseRecord::Field field : {THouseRecord::Number, THouseRecord::Kind, THouseRecord::Year,
                                                THouseRecord::Flats, THouseRecord::Floors}) {
            houseCells_.push_back(house.Get(field));
        }
        grid_->AppendRow(*streetCells_, houseCells_);
    }

private:
    std::vector<std::string> StreetCells() const
    {
        std::vector<std::string> cells;
        for (const Level level : kBranchLevels) {
            const TBranchRecord& branch = *branches_[IndexOf(level)];
            cells.push_back(branch.Name());
            if (full_) {
                cells.push_back(branch.Info());
            }
        }
        return cells;
    }

    StringGrid* grid_;
    bool full_;
    bool headed_ = false;
    long count_ = 0;
    // The district, office and street whose houses come next.
    std::array<const TBranchRecord*, kBranchLevels.size()> branches_{};
    // The grid's prefix of the street's cells; none until the street's first house is found.
    std::optional<StringGrid::Prefix> streetCells_;
    // Reused for every house, so that its texts keep their memory.
    std::vector<std::string> houseCells_;
};

// A count with its thousands apart: 23 661.
QString GroupedDigits(long count)
{
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QLatin1Char(' '));
    }
    return digits;
}

} // namespace

void TForm1::Button5Click()
{
    Label16->clear();
    const auto lock = LockDatabase(Files, LockKind::Shared);
    OpenLevelFiles(Files);
    StringGrid2->SetRowCount(0);
    HouseCriteria criteria;
    criteria.keys = {TextOf(Edit8), TextOf(Edit9), TextOf(Edit10), TextOf(Edit11)};
    criteria.match = CheckBox1->isChecked() ? TextMatch::PartOfWord : TextMatch::Whole;
    ResultRows results(StringGrid2, RadioGroup1->ItemIndex());
    try {
        // While the check walks the houses for the next search, this one walks only its own.
        WalkHouses(Files, {}, criteria, results, &RememberedHouses, !Damage->Looking());
    } catch (const std::bad_alloc&) {
        // Half a result would pass for the whole: none is shown.
        StringGrid2->SetRowCount(0);
        throw PlatformError("Для результатов поиска не хватило памяти: найдено больше домов, чем помещается. "
                            "Сузьте поиск: заполните больше полей.");
    }
    Label16->setText(results.Count() == 0 ? QStringLiteral("Ни одного дома не найдено")
                                          : QStringLiteral("Найдено домов: ") + GroupedDigits(results.Count()));
}
