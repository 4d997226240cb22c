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
    // The next record, false at the end. `line` is the 1-based line the record starts on. The
    // fields view the text, or the reader's own buffer for a field with doubled quotes, and
    // stay valid until the next call. Throws ToolError naming the line for a quote left open
    // or a stray quote.
    bool Next(std::vector<std::string_view>& fields, long& line);

private:
    // Where a field's text lies: in the input, or in unquoted_ when its quotes were doubled.
    struct FieldSpan {
        std::size_t at;
        std::size_t size;
        bool own;
    };

    void QuotedField(long recordLine);
    bool EndOfField();
    [[noreturn]] void StrayQuote() const;

    std::string_view text_;
    std::size_t at_ = 0;
    long line_ = 1;
    std::vector<FieldSpan> spans_;
    std::string unquoted_;
};
