#include "store/cp1251.h"
#include "tools/export_writers.h"
#include "tools/json_text.h"
#include "tools/levels.h"
#include "tools/town_format.h"

JsonExportWriter::JsonExportWriter(std::ostream& out) : out_(out) { out_ << "{\"districts\":["; }

void JsonExportWriter::BeginItem(int level)
{
    text_.clear();
    if (!firstItem_[level]) {
        text_ += ',';
    }
    firstItem_[level] = false;
}

void JsonExportWriter::EnterBranch(int level, const TBranchRecord& record, bool)
{
    BeginItem(level);
    text_ += "{\"name\":";
    AppendJsonString(text_, cp1251::ToUtf8(record.Name()));
    text_ += ",\"info\":";
    AppendJsonString(text_, cp1251::ToUtf8(record.Info()));
    text_ += ",\"";
    text_ += LevelPlural(level + 1);
    text_ += "\":[";
    out_ << text_;
    firstItem_[level + 1] = true;
}

void JsonExportWriter::LeaveBranch(int) { out_ << "]}"; }

void JsonExportWriter::House(const THouseRecord& record)
{
    BeginItem(HouseLevel);
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        text_ += field == 0 ? "{\"" : ",\"";
        text_ += HouseFieldName(field);
        text_ += "\":";
        AppendJsonString(text_, cp1251::ToUtf8(record.Get(static_cast<THouseRecord::Field>(field))));
    }
    text_ += '}';
    out_ << text_;
}

void JsonExportWriter::Finish() { out_ << "]}\n"; }
