#include "store/cp1251.h"
#include "tools/csv.h"
#include "tools/export_writers.h"
#include "tools/levels.h"
#include "tools/town_format.h"

CsvExportWriter::CsvExportWriter(std::ostream& out) : out_(out) { out_ << kCsvHeader << "\r\n"; }

void CsvExportWriter::EnterBranch(int level, const TBranchRecord& record, bool hasChildren)
{
    names_[level] = CsvField(cp1251::ToUtf8(record.Name()));
    infos_[level] = CsvField(cp1251::ToUtf8(record.Info()));
    if (!hasChildren) {
        WriteRow(level, nullptr);
    }
}

void CsvExportWriter::LeaveBranch(int) {}

void CsvExportWriter::House(const THouseRecord& record) { WriteRow(HouseLevel, &record); }

void CsvExportWriter::WriteRow(int level, const THouseRecord* house)
{
    row_ = LevelSingular(level);
    for (int branch = DistrictLevel; branch < HouseLevel; ++branch) {
        row_ += ',';
        row_ += branch <= level ? names_[branch] : std::string();
        row_ += ',';
        row_ += branch <= level ? infos_[branch] : std::string();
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
