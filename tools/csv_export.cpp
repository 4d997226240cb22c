/*
 * Writes the town as csv while a walk feeds it entries. Entering a branch stores its escaped
 * texts, and a row goes out only for a house or a branch without children, repeating the stored
 * texts of the levels above.
 */
#include "store/cp1251.h"
#include "tools/csv.h"
#include "tools/export_writers.h"
#include "store/level.h"
#include "tools/town_format.h"

CsvExportWriter::CsvExportWriter(std::ostream& out) : out_(out) { out_ << kCsvHeader << "\r\n"; }

void CsvExportWriter::EnterBranch(Level level, const TBranchRecord& record, bool hasChildren)
{
    names_[IndexOf(level)] = CsvField(cp1251::ToUtf8(record.Name()));
    infos_[IndexOf(level)] = CsvField(cp1251::ToUtf8(record.Info()));
    if (!hasChildren) {
        WriteRow(level, nullptr);
    }
}

void CsvExportWriter::LeaveBranch(Level) {}

void CsvExportWriter::House(const THouseRecord& record) { WriteRow(Level::House, &record); }

void CsvExportWriter::WriteRow(Level level, const THouseRecord* house)
{
    row_ = InfoOf(level).singular;
    for (std::size_t branch = 0; branch < names_.size(); ++branch) {
        row_ += ',';
        // Deeper slots may still hold texts of an earlier branch: a childless district after a
        // full one must not show the old office.
        row_ += branch <= IndexOf(level) ? names_[branch] : std::string();
        row_ += ',';
        row_ += branch <= IndexOf(level) ? infos_[branch] : std::string();
    }
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        row_ += ',';
        if (house != nullptr) {
            row_ += CsvField(cp1251::ToUtf8(house->Get(static_cast<THouseRecord::Field>(field))));
        }
    }
    row_ += "\r\n";
    out_ << row_;
}
