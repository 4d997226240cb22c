#include "tools/csv.h"

#include "tools/tool_error.h"

#include <algorithm>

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

void CsvReader::StrayQuote() const
{
    throw ToolError("line " + std::to_string(line_) + ": a quote out of place in a csv field");
}

// Reads a quoted field from its opening quote on, up to just past its closing quote.
void CsvReader::QuotedField(long recordLine)
{
    const std::size_t open = at_;
    std::size_t from = at_ + 1;
    bool doubled = false;
    for (;;) {
        const std::size_t quote = text_.find('"', from);
        if (quote == std::string_view::npos) {
            throw ToolError("line " + std::to_string(recordLine) + ": a quoted csv field is not closed");
        }
        line_ += std::count(text_.begin() + static_cast<std::ptrdiff_t>(from),
                            text_.begin() + static_cast<std::ptrdiff_t>(quote), '\n');
        const bool twice = quote + 1 < text_.size() && text_[quote + 1] == '"';
        // Once a quote is doubled the field is copied, each doubled quote kept once.
        if (twice || doubled) {
            doubled = true;
            unquoted_.append(text_.substr(from, quote - from + (twice ? 1 : 0)));
        }
        if (!twice) {
            if (doubled) {
                spans_.back() = {spans_.back().at, unquoted_.size() - spans_.back().at, true};
            } else {
                spans_.back() = {open + 1, quote - open - 1, false};
            }
            at_ = quote + 1;
            return;
        }
        from = quote + 2;
    }
}

// Steps over the comma or line end after a field; false when the record ends there.
bool CsvReader::EndOfField()
{
    if (at_ >= text_.size()) {
        return false;
    }
    if (text_[at_] == ',') {
        ++at_;
        return true;
    }
    if (text_[at_] == '\n') {
        ++at_;
        ++line_;
        return false;
    }
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
        at_ += 2;
        ++line_;
        return false;
    }
    StrayQuote();
}

bool CsvReader::Next(std::vector<std::string_view>& fields, long& line)
{
    while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r')) {
        line_ += text_[at_] == '\n' ? 1 : 0;
        ++at_;
    }
    if (at_ >= text_.size()) {
        return false;
    }
    line = line_;
    spans_.clear();
    unquoted_.clear();
    do {
        spans_.push_back({unquoted_.size(), 0, false});
        if (at_ < text_.size() && text_[at_] == '"') {
            QuotedField(line);
            continue;
        }
        // A plain field runs to the next comma, quote or line end; a CR alone is part of it.
        const std::size_t start = at_;
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == ',' || c == '"' || c == '\n' ||
                (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
                break;
            }
        }
        spans_.back() = {start, at_ - start, false};
    } while (EndOfField());
    fields.resize(spans_.size());
    std::transform(spans_.begin(), spans_.end(), fields.begin(), [&](const FieldSpan& span) {
        return (span.own ? std::string_view(unquoted_) : text_).substr(span.at, span.size);
    });
    return true;
}
