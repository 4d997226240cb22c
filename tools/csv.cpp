#include "tools/csv.h"

#include "tools/tool_error.h"

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

CsvReader::CsvReader(std::string_view text) : text_(text) {}

bool CsvReader::Next(std::vector<std::string>& fields, long& line)
{
    while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r')) {
        line_ += text_[at_] == '\n' ? 1 : 0;
        ++at_;
    }
    if (at_ >= text_.size()) {
        return false;
    }
    line = line_;
    // The strings of the last record are reused: their buffers spare an allocation per field.
    std::size_t count = 1;
    const auto field = [&]() -> std::string& {
        if (fields.size() < count) {
            fields.resize(count);
        }
        return fields[count - 1];
    };
    field().clear();
    bool quoted = false;
    bool fieldWasQuoted = false;
    for (; at_ < text_.size(); ++at_) {
        const char c = text_[at_];
        if (c == '\n') {
            ++line_;
        }
        if (quoted) {
            if (c != '"') {
                field() += c;
            } else if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                field() += '"';
                ++at_;
            } else {
                quoted = false;
            }
        } else if (c == ',') {
            ++count;
            field().clear();
            fieldWasQuoted = false;
        } else if (c == '\n' || (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
            at_ += c == '\r' ? 2 : 1;
            line_ += c == '\r' ? 1 : 0;
            fields.resize(count);
            return true;
        } else if (c == '"' && field().empty() && !fieldWasQuoted) {
            quoted = true;
            fieldWasQuoted = true;
        } else if (c == '"' || fieldWasQuoted) {
            throw ToolError("line " + std::to_string(line_) + ": a quote out of place in a csv field");
        } else {
            // A run of plain characters goes in at once (a CR alone is one of them).
            const auto end = text_.find_first_of(",\"\r\n", at_ + 1);
            const auto stop = end == std::string_view::npos ? text_.size() : end;
            field().append(text_.substr(at_, stop - at_));
            at_ = stop - 1;
        }
    }
    if (quoted) {
        throw ToolError("line " + std::to_string(line) + ": a quoted csv field is not closed");
    }
    fields.resize(count);
    return true;
}
