#include "store/level.h"
#include "tools/json_layout.h"
#include "tools/json_text.h"
#include "tools/stored_text.h"
#include "tools/tool_error.h"
#include "tools/town_format.h"
#include "tools/town_parsers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kAbsent = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where an entry lies in the document: written out only for a message.
struct EntryPath {
    const EntryPath* parent;
    const char* list;
    std::size_t index;

    std::string Text() const
    {
        return (parent ? parent->Text() + "." : std::string()) + list + "[" + std::to_string(index) + "]";
    }
};

std::string WhereOf(const EntryPath* entry) { return entry ? entry->Text() : std::string("(top)"); }

// Where a member's value starts and, for an object or array, its index among the containers.
struct ValueAt {
    std::size_t at = kAbsent;
    std::uint32_t container = 0;
};

constexpr std::size_t kMostKeys = THouseRecord::kFieldCount;
using MemberValues = std::array<ValueAt, kMostKeys>;

// Reads a town from a document JsonLayout passed: no syntax error can turn up here, so the
// reader steps over values freely and takes an object's members in its own order, the last
// value of a key given twice counting.
class TownJsonReader {
public:
    TownJsonReader(std::string_view text, TownTable& town) : text_(text), containers_(JsonLayout(text)), town_(town) {}

    void Read()
    {
        // Each house is an object: no more houses than containers, and no more text than the input.
        town_.Reserve(text_.size(), containers_.size());
        std::size_t at = text_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        at = SkipBlanks(at);
        if (text_[at] != '{') {
            throw ToolError("(top): expected an object with \"districts\"");
        }
        const std::array<std::string_view, 1> keys = {InfoOf(Level::District).plural};
        const MemberValues values = Members(ValueAt{at, 0}, keys, nullptr);
        ReadList(Level::District, values[0], nullptr);
    }

private:
    std::size_t SkipBlanks(std::size_t at) const
    {
        while (at < text_.size() && IsBlank(text_[at])) {
            ++at;
        }
        return at;
    }

    // Past the value at `value`; `next` becomes the index of the next container.
    std::size_t SkipValue(std::size_t value, std::uint32_t& next) const
    {
        const char first = text_[value];
        if (first == '{' || first == '[') {
            const JsonContainer& container = containers_[next];
            next = container.after;
            return container.end;
        }
        if (first == '"') {
            return JsonStringEnd(text_, value + 1) + 1;
        }
        std::size_t at = value;
        while (at < text_.size() && text_[at] != ',' && text_[at] != '}' && text_[at] != ']' && !IsBlank(text_[at])) {
            ++at;
        }
        return at;
    }

    // The text of the string literal at `value`, its escapes read; `whole` false when one
    // gives half a surrogate pair. A literal without escapes loses one leading byte-order
    // mark, as it always has on import; `marked` tells when it did.
    std::string_view StringText(std::size_t value, bool& whole, bool& marked)
    {
        std::string_view characters = text_.substr(value + 1, JsonStringEnd(text_, value + 1) - value - 1);
        whole = true;
        marked = false;
        if (characters.find('\\') == std::string_view::npos) {
            marked = characters.starts_with(kByteOrderMark);
            return marked ? characters.substr(kByteOrderMark.size()) : characters;
        }
        unescaped_.clear();
        whole = AppendJsonStringText(unescaped_, characters);
        return unescaped_;
    }

    // The values of an object's members with the given keys, absent when not given. Throws
    // for any other key.
    MemberValues Members(ValueAt object, std::span<const std::string_view> keys, const EntryPath* entry)
    {
        MemberValues values{};
        std::optional<std::string> unknown;
        std::uint32_t next = object.container + 1;
        std::size_t at = SkipBlanks(object.at + 1);
        while (text_[at] == '"') {
            bool whole = true;
            bool marked = false;
            const std::string_view key = StringText(at, whole, marked);
            const bool named = std::find(keys.begin(), keys.end(), key) != keys.end();
            if (!named && (!unknown || key < *unknown)) {
                unknown = std::string(key);
            }
            // A key that lost its mark passes as known but names no member.
            const auto known = marked ? keys.end() : std::find(keys.begin(), keys.end(), key);
            at = SkipBlanks(JsonStringEnd(text_, at + 1) + 1);
            const std::size_t value = SkipBlanks(at + 1);
            if (known != keys.end()) {
                values[static_cast<std::size_t>(known - keys.begin())] = ValueAt{value, next};
            }
            at = SkipBlanks(SkipValue(value, next));
            if (text_[at] == ',') {
                at = SkipBlanks(at + 1);
            }
        }
        if (unknown) {
            throw ToolError(WhereOf(entry) + ": unknown key \"" + *unknown + "\"");
        }
        return values;
    }

    TextSpan Text(ValueAt value, int capacity, const EntryPath& entry, const char* key)
    {
        const std::size_t from = town_.text.size();
        if (value.at == kAbsent) {
            return town_.SpanFrom(from);
        }
        const auto where = [&] { return entry.Text() + "." + key; };
        if (text_[value.at] != '"') {
            throw ToolError(where() + ": expected a string");
        }
        bool whole = true;
        bool marked = false;
        const std::string_view utf8 = StringText(value.at, whole, marked);
        if (!whole) {
            throw ToolError(where() + ": a \\u escape gives half of a surrogate pair, which is no character");
        }
        if (!AppendStoredText(town_.text, utf8, capacity)) {
            ThrowUnstorableText(utf8, capacity, where());
        }
        return town_.SpanFrom(from);
    }

    void ReadHouse(ValueAt object, const EntryPath& entry)
    {
        std::array<std::string_view, kMostKeys> keys{};
        for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
            keys[static_cast<std::size_t>(field)] = HouseFieldName(field);
        }
        const MemberValues values = Members(object, keys, &entry);
        HouseRow house;
        for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
            const auto index = static_cast<std::size_t>(field);
            house.fields[index] = Text(values[index], THouseRecord::kFieldCapacity, entry, HouseFieldName(field));
        }
        town_.houses.push_back(house);
    }

    void ReadBranch(Level level, ValueAt object, const EntryPath& entry)
    {
        const std::array<std::string_view, 3> keys = {"name", "info", InfoOf(ChildLevel(level)).plural};
        const MemberValues values = Members(object, keys, &entry);
        const TextSpan name = Text(values[0], TBranchRecord::kNameCapacity, entry, "name");
        const TextSpan info = Text(values[1], TBranchRecord::kInfoCapacity, entry, "info");
        std::vector<BranchRow>& rows = town_.Branches(level);
        const std::size_t row = rows.size();
        rows.push_back(BranchRow{name, info, 0});
        const std::size_t children = ReadList(ChildLevel(level), values[2], &entry);
        town_.Branches(level)[row].children = static_cast<std::uint32_t>(children);
    }

    // Reads the list of `level` entries that `parent` holds; returns how many it holds.
    std::size_t ReadList(Level level, ValueAt list, const EntryPath* parent)
    {
        const char* key = InfoOf(level).plural;
        if (list.at == kAbsent) {
            return 0;
        }
        if (text_[list.at] != '[') {
            throw ToolError(WhereOf(parent) + "." + key + ": expected an array");
        }
        std::uint32_t next = list.container + 1;
        std::size_t at = SkipBlanks(list.at + 1);
        std::size_t count = 0;
        for (; text_[at] != ']'; ++count) {
            const EntryPath entry{parent, key, count};
            if (text_[at] != '{') {
                throw ToolError(entry.Text() + ": expected an object");
            }
            const ValueAt object{at, next};
            if (level == Level::House) {
                ReadHouse(object, entry);
            } else {
                ReadBranch(level, object, entry);
            }
            at = SkipBlanks(SkipValue(at, next));
            if (text_[at] == ',') {
                at = SkipBlanks(at + 1);
            }
        }
        return count;
    }

    std::string_view text_;
    std::vector<JsonContainer> containers_;
    TownTable& town_;
    std::string unescaped_;
};

} // namespace

TownTable ParseJsonTown(std::string_view utf8)
{
    TownTable town;
    TownJsonReader(utf8, town).Read();
    return town;
}
