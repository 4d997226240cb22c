/*
 * Writes the json document piece by piece during the walk, holding only the item at hand in text_.
 * The constructor opens the district array, EnterBranch opens an item and its child array,
 * LeaveBranch closes both, and Finish must follow the walk.
 */
#include "store/cp1251.h"
#include "tools/export_writers.h"
#include "tools/json_text.h"
#include "store/level.h"
#include "tools/town_format.h"

JsonExportWriter::JsonExportWriter(std::ostream& out) : out_(out) { out_ << "{\"districts\":["; }

void JsonExportWriter::BeginItem(Level level)
{
    text_.clear();
    if (!firstItem_[IndexOf(level)]) {
        text_ += ',';
    }
    firstItem_[IndexOf(level)] = false;
}

void JsonExportWriter::EnterBranch(Level level, const TBranchRecord& record, bool)
{
    BeginItem(level);
    text_ += "{\"name\":";
    AppendJsonString(text_, cp1251::ToUtf8(record.Name()));
    text_ += ",\"info\":";
    AppendJsonString(text_, cp1251::ToUtf8(record.Info()));
    text_ += ",\"";
    text_ += InfoOf(ChildLevel(level)).plural;
    text_ += "\":[";
    out_ << text_;
    // Each parent starts a new child array, so its first child gets no comma even when the parent
    // before it had children.
    firstItem_[IndexOf(ChildLevel(level))] = true;
}

void JsonExportWriter::LeaveBranch(Level) { out_ << "]}"; }

void JsonExportWriter::House(const THouseRecord& record)
{
    BeginItem(Level::House);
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
