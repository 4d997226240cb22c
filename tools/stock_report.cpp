/*
 * Groups the houses under a selection into rows of totals. BuildStockReport hands a Grouper to
 * WalkHouses, which calls EnterBranch on the way down and House for each house found; Groups then
 * turns what was collected into ordered rows, and their sum becomes the report's total. District
 * and office rows are made when their branch is entered, so an empty one still gets a row, while
 * kind and decade rows come from the houses themselves. DigitsValue decides which stored texts
 * count as numbers.
 */
#include "tools/stock_report.h"

#include "store/cp1251.h"
#include "store/hierarchy_walk.h"

#include <algorithm>
#include <map>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Decades by their first year; houses without a readable year under -1, put last.
constexpr int kNoDecade = -1;

// Rounds a year down to its decade: "1987" gives 198 * 10 = 1980. The length is checked before
// leading zeros are dropped, so "01987" has no decade although DigitsValue would read it.
int DecadeStart(std::string_view year)
{
    const std::string_view digits = Trimmed(year);
    if (digits.empty() || digits.size() > 4) {
        return kNoDecade;
    }
    const auto value = DigitsValue(digits);
    return value ? static_cast<int>(*value / 10 * 10) : kNoDecade;
}

// 1980 gives "1980-1989"; kNoDecade gives the kNoYear text.
std::string DecadeText(int start)
{
    return start == kNoDecade ? std::string(kNoYear) : std::to_string(start) + "-" + std::to_string(start + 9);
}

// Collects the groups while the walk goes: a row per district or office entered, or totals per
// kind or decade put in order at the end.
class Grouper : public HierarchyVisitor {
public:
    explicit Grouper(ReportGrouping grouping) : grouping_(grouping) {}

    void EnterBranch(Level level, const TBranchRecord& record, bool) override
    {
        // Kept for the office rows that follow, whose first key is the district they lie in.
        if (level == Level::District) {
            district_ = record.Name();
        }
        if ((grouping_ == ReportGrouping::District && level == Level::District) ||
            (grouping_ == ReportGrouping::Office && level == Level::Office)) {
            // A new row is made on each entry without looking for an equal name, so two offices of
            // the same name stay apart.
            StockGroup group;
            group.keys.push_back(district_);
            if (level == Level::Office) {
                group.keys.push_back(record.Name());
            }
            chainGroups_.push_back(std::move(group));
        }
    }

    void House(const THouseRecord& house) override
    {
        const std::string flats = house.Get(THouseRecord::Flats);
        const std::string floors = house.Get(THouseRecord::Floors);
        // District and office totals go to the row entered last. Kinds and decades get theirs
        // through operator[], which starts a new key with zero totals, so a kind without houses
        // has no row.
        switch (grouping_) {
        case ReportGrouping::District:
        case ReportGrouping::Office:
            // A house before any group of its level cannot be: the walk enters its branches first.
            chainGroups_.back().totals.Add(flats, floors);
            break;
        case ReportGrouping::Kind: kinds_[house.Get(THouseRecord::Kind)].Add(flats, floors); break;
        case ReportGrouping::Decade: decades_[DecadeStart(house.Get(THouseRecord::Year))].Add(flats, floors); break;
        }
    }

    // The groups in the report's order, their keys in UTF-8.
    std::vector<StockGroup> Groups()
    {
        std::vector<StockGroup> groups;
        switch (grouping_) {
        case ReportGrouping::District:
        // Moves the rows out, so Groups can give them only once.
        case ReportGrouping::Office: groups = std::move(chainGroups_); break;
        case ReportGrouping::Kind:
            for (auto& [kind, totals] : kinds_) {
                groups.push_back({{kind}, totals});
            }
            break;
        case ReportGrouping::Decade:
            // kNoDecade is -1 and sorts before every real decade in the map. It is skipped here
            // and appended after the loop to come last.
            for (auto& [start, totals] : decades_) {
                if (start != kNoDecade) {
                    groups.push_back({{DecadeText(start)}, totals});
                }
            }
            if (const auto none = decades_.find(kNoDecade); none != decades_.end()) {
                groups.push_back({{kNoYear}, none->second});
            }
            // These keys are UTF-8 already; the conversion below is for texts stored as
            // Windows-1251 and would garble kNoYear.
            return groups;
        }
        for (StockGroup& group : groups) {
            for (std::string& key : group.keys) {
                key = cp1251::ToUtf8(key);
            }
        }
        return groups;
    }

private:
    ReportGrouping grouping_;
    std::string district_;
    std::vector<StockGroup> chainGroups_;
    // Kinds in the order of their stored bytes (std::string compares them as unsigned bytes).
    std::map<std::string, HouseTotals> kinds_;
    std::map<int, HouseTotals> decades_;
};

} // namespace

std::optional<ReportGrouping> GroupingNamed(const std::string& name)
{
    if (name == "district") {
        return ReportGrouping::District;
    }
    if (name == "office") {
        return ReportGrouping::Office;
    }
    if (name == "kind") {
        return ReportGrouping::Kind;
    }
    if (name == "decade") {
        return ReportGrouping::Decade;
    }
    return std::nullopt;
}

std::optional<std::int64_t> DigitsValue(std::string_view text, std::size_t maxDigits)
{
    text = Trimmed(text);
    // Signs, inner blanks and letters all refuse the text: "-5", "1 2" and "12a" give nullopt.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // One digit is left standing, so "000" reads as 0 and not as an empty text.
    while (text.size() > 1 && text.front() == '0') {
        text.remove_prefix(1);
    }
    // Counted after the zeros are gone: "0000000012" has ten digits but passes as 12.
    if (text.size() > maxDigits) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // Cannot overflow at the default limit, where the largest value is 999999999. A caller with a
    // limit of its own must stay within 18 digits, which std::int64_t is sure to hold.
    for (const char digit : text) {
        value = value * 10 + (digit - '0');
    }
    return value;
}

std::string DecadeOf(std::string_view year) { return DecadeText(DecadeStart(year)); }

// A house counts even when its texts are unreadable. After ("60", "5") and ("", "x") there are 2
// houses, 60 flats, 1 house without flats and a floorsMax of 5. A flats text of "0" is readable
// and adds nothing to housesWithoutFlats.
void HouseTotals::Add(std::string_view flatsText, std::string_view floorsText)
{
    ++houses;
    if (const auto count = DigitsValue(flatsText)) {
        flats += *count;
    } else {
        ++housesWithoutFlats;
    }
    if (const auto height = DigitsValue(floorsText)) {
        floorsMax = std::max(floorsMax.value_or(0), *height);
    }
}

void HouseTotals::Add(const HouseTotals& other)
{
    houses += other.houses;
    flats += other.flats;
    housesWithoutFlats += other.housesWithoutFlats;
    // When neither side has a readable height, floorsMax stays unset instead of turning into 0.
    if (other.floorsMax) {
        floorsMax = std::max(floorsMax.value_or(0), *other.floorsMax);
    }
}

StockReport BuildStockReport(FileSet& files, std::span<const Selected> scope, ReportGrouping grouping)
{
    Grouper grouper(grouping);
    WalkHouses(files, scope, HouseCriteria{}, grouper);
    StockReport report;
    report.grouping = grouping;
    // The columns must match in number and order the keys that Grouper gives each row.
    switch (grouping) {
    case ReportGrouping::District: report.keyColumns = {"district"}; break;
    case ReportGrouping::Office: report.keyColumns = {"district", "office"}; break;
    case ReportGrouping::Kind: report.keyColumns = {"kind"}; break;
    case ReportGrouping::Decade: report.keyColumns = {"decade"}; break;
    }
    report.groups = grouper.Groups();
    // Each house falls into exactly one group, so adding the groups counts none twice.
    for (const StockGroup& group : report.groups) {
        report.total.Add(group.totals);
    }
    return report;
}
