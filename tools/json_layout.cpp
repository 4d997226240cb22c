/*
 * Walks a json text once from front to back, checks its syntax and notes where each object and
 * array closes. LayoutReader is a recursive descent over one shared offset, at_: Container hands
 * over to Members or Elements, these call Value, and Value comes back to Container for nested
 * brackets. Each step leaves at_ just past what it has read, and the next one counts on that. The
 * first error throws ToolError, so a list is returned only for a text that passed whole.
 */
#include "tools/json_layout.h"

#include "store/cp1251.h"
#include "tools/huge_pages.h"
#include "tools/tool_error.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kDepthLimit = 1024;
constexpr std::size_t kBytesPerContainer = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class LayoutReader {
public:
    explicit LayoutReader(std::string_view text) : text_(text) {}

    std::vector<JsonContainer> Read()
    {
        // Room for an object per house as export writes them, so that the list is rarely copied.
        containers_.reserve(text_.size() / kBytesPerContainer);
        // Has to follow the reserve, which gives the buffer its address; the size comes from the
        // capacity because the list is still empty.
        PreferHugePages(containers_.data(), containers_.capacity() * sizeof(JsonContainer));
        if (text_.starts_with(kByteOrderMark)) {
            at_ = kByteOrderMark.size();
        }
        SkipBlanks();
        if (at_ < text_.size() && (text_[at_] == '{' || text_[at_] == '[')) {
            Container(0);
        } else {
            Fail("illegal value");
        }
        SkipBlanks();
        if (at_ < text_.size()) {
            Fail("garbage at the end of the document");
        }
        // The list is moved out, so a reader serves for a single Read.
        return std::move(containers_);
    }

private:
    [[noreturn]] void Fail(const char* reason) const
    {
        const std::size_t where = std::min(at_, text_.size());
        const long line = 1 + static_cast<long>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(where), '\n'));
        throw ToolError("line " + std::to_string(line) + ": not valid json: " + reason);
    }

    void SkipBlanks()
    {
        while (at_ < text_.size() && IsBlank(text_[at_])) {
            ++at_;
        }
    }

    // The next character after blanks, stepped over; NUL at the end.
    char Next()
    {
        // A NUL byte in the text looks the same to the callers as the end, but it matches no token
        // they accept, so they fail on it too.
        SkipBlanks();
        return at_ < text_.size() ? text_[at_++] : '\0';
    }

    // At an opening bracket `depth` levels down.
    void Container(int depth)
    {
        // The outermost container has depth 0, so depths up to 1023 pass; the limit also bounds
        // the recursion.
        if (depth >= kDepthLimit) {
            Fail("too deeply nested document");
        }
        // The entry is added before the contents are read, so that containers are numbered as they
        // open. It is filled in later by index, since nested containers may make the list grow and
        // move.
        const std::size_t index = containers_.size();
        containers_.push_back({});
        if (text_[at_++] == '{') {
            Members(depth);
        } else {
            Elements(depth);
        }
        // In {"a":[1],"b":{}} the outer object gets end 16 and after 3, the array end 8 and after
        // 2, the inner object end 15 and after 3.
        containers_[index] = {static_cast<std::uint32_t>(at_), static_cast<std::uint32_t>(containers_.size())};
    }

    void Members(int depth)
    {
        // Next steps over the opening quote, and String starts right after it. For {} the token is
        // the closing brace at once and the loop is skipped.
        char token = Next();
        while (token == '"') {
            String();
            if (Next() != ':') {
                Fail("missing name separator");
            }
            Value(depth, "unterminated object");
            token = Next();
            if (token != ',') {
                break;
            }
            token = Next();
            if (token == '}') {
                Fail("object is missing after a comma");
            }
        }
        // Whatever ended the loop, only a closing brace is accepted: {"a":1 2} fails here on the
        // 2.
        if (token != '}') {
            Fail("unterminated object");
        }
    }

    void Elements(int depth)
    {
        SkipBlanks();
        // Looked at without being stepped over, because Value must start on the first character of
        // an element. Only an empty array closes here; in [1,] the bracket reaches Value and fails
        // there.
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return;
        }
        for (;;) {
            Value(depth, "unterminated array");
            const char token = Next();
            if (token == ']') {
                return;
            }
            if (token != ',') {
                Fail(at_ < text_.size() ? "missing value separator" : "unterminated array");
            }
        }
    }

    // A value after blanks; `atEnd` is the reason when the text ends first.
    void Value(int depth, const char* atEnd)
    {
        SkipBlanks();
        if (at_ >= text_.size()) {
            Fail(atEnd);
        }
        switch (text_[at_]) {
        case '{':
        case '[':
            Container(depth + 1);
            return;
        case '"':
            ++at_;
            String();
            return;
        case 'n':
            Word("null");
            return;
        case 't':
            Word("true");
            return;
        case 'f':
            Word("false");
            return;
        // Fail does not return, so this case cannot run on into the next.
        case ',':
            Fail("illegal value");
        case ']':
        case '}':
            Fail("object is missing after a comma");
        // Any other character lands here too: of an x Number takes nothing, and the conversion
        // fails on the empty range.
        default:
            Number();
        }
    }

    void Word(std::string_view word)
    {
        // substr stops at the end of the text, so a word cut short compares unequal. Letters after
        // the word, as in nullx, are left to the caller, which fails on the x.
        if (text_.substr(at_, word.size()) != word) {
            Fail("illegal value");
        }
        at_ += word.size();
    }

    // A number as the earlier reader took it: a loose pattern, then a conversion that must
    // use it all and give a finite value that did not vanish to zero.
    void Number()
    {
        const std::size_t start = at_;
        const auto digits = [&] {
            while (at_ < text_.size() && IsDigit(text_[at_])) {
                ++at_;
            }
        };
        if (at_ < text_.size() && text_[at_] == '-') {
            ++at_;
        }
        // After a leading 0 no further digit is taken: of 01 the 1 is left over, and the caller
        // fails on it.
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else {
            digits();
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            digits();
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
                ++at_;
            }
            digits();
        }
        if (at_ >= text_.size()) {
            Fail("invalid termination by number");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // For 1e the pattern takes both characters but the conversion stops after the 1, so end
        // differs from last; 1e999 gives a range error.
        if (error != std::errc() || end != last) {
            Fail("illegal number");
        }
    }

    // After the opening quote, up to just past the closing one.
    void String()
    {
        while (at_ < text_.size() && text_[at_] != '"') {
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '\\') {
                Escape();
            } else if (byte < 0x80) {
                ++at_;
            } else if (const std::size_t length = cp1251::Utf8CharacterLength(text_, at_)) {
                // A length of 0 means no valid character starts here and leads to the failure
                // below.
                at_ += length;
            } else {
                Fail("invalid UTF8 string");
            }
        }
        // The document cannot end with a string.
        if (at_ + 1 >= text_.size()) {
            Fail("unterminated string");
        }
        ++at_;
    }

    void Escape()
    {
        if (at_ + 1 >= text_.size()) {
            Fail("unterminated string");
        }
        // Stepping over the escaped character as well keeps an escaped quote from ending the
        // string.
        if (text_[at_ + 1] != 'u') {
            at_ += 2;
            return;
        }
        // The length is tested first so that the four digits lie inside the text. Half of a
        // surrogate pair passes here; AppendJsonStringText reports it.
        if (at_ + 6 > text_.size() || !std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(at_ + 2),
                                                   text_.begin() + static_cast<std::ptrdiff_t>(at_ + 6), IsHexDigit)) {
            Fail("invalid escape sequence");
        }
        at_ += 6;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<JsonContainer> containers_;
};

} // namespace

std::vector<JsonContainer> JsonLayout(std::string_view text) { return LayoutReader(text).Read(); }
