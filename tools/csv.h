#pragma once

#include <string>
#include <string_view>
#include <vector>

// RFC 4180 text: fields separated by commas, records ended by CR LF; a field holding a comma,
// a quote, CR or LF is quoted, with its quotes doubled.
std::string CsvField(std::string_view text);

// Reads records one at a time. Accepts LF as well as CR LF, and skips blank lines.
class CsvReader {
public:
    explicit CsvReader(std::string_view text);
    // The next record, false at the end. `line` is the 1-based line the record starts on.
    // Throws ToolError naming the line for a quote left open or a stray quote.
    bool Next(std::vector<std::string>& fields, long& line);

private:
    std::string_view text_;
    size_t at_ = 0;
    long line_ = 1;
};
