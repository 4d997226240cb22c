#include "store/level.h"
#include "tools/stored_text.h"
#include "tools/tool_error.h"
#include "tools/town_format.h"
#include "tools/town_parsers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <initializer_list>
#include <type_traits>

namespace {

QJsonObject RequireObject(const QJsonValue& value, const std::string& where)
{
    if (!value.isObject()) {
        throw ToolError(where + ": expected an object");
    }
    return value.toObject();
}

void RefuseUnknownKeys(const QJsonObject& object, std::initializer_list<const char*> known, const std::string& where)
{
    for (const QString& key : object.keys()) {
        const std::string name = key.toStdString();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return name == k; })) {
            throw ToolError(where + ": unknown key \"" + name + "\"");
        }
    }
}

std::string TextField(const QJsonObject& object, const char* key, int capacity, const std::string& where)
{
    const std::string path = where + "." + key;
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        return std::string();
    }
    if (!value.isString()) {
        throw ToolError(path + ": expected a string");
    }
    const QString text = value.toString();
    // A \u escape of half a surrogate pair would reach the text as "?".
    if (!text.isValidUtf16()) {
        throw ToolError(path + ": a \\u escape gives half of a surrogate pair, which is no character");
    }
    return StoredText(text.toStdString(), capacity, path);
}

QJsonArray ListField(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isUndefined() && !value.isArray()) {
        throw ToolError(where + "." + key + ": expected an array");
    }
    return value.toArray();
}

template <class Entry>
std::vector<Entry> ParseList(const QJsonObject& object, Level level, const std::string& where);

template <class Entry>
Entry ParseEntry(const QJsonValue& value, Level level, const std::string& where)
{
    const QJsonObject object = RequireObject(value, where);
    Entry entry;
    if constexpr (std::is_same_v<Entry, HouseEntry>) {
        RefuseUnknownKeys(object, {"number", "kind", "year", "flats", "floors"}, where);
        for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
            entry.fields[static_cast<std::size_t>(field)] = TextField(object, HouseFieldName(field), THouseRecord::kFieldCapacity, where);
        }
    } else {
        RefuseUnknownKeys(object, {"name", "info", InfoOf(ChildLevel(level)).plural}, where);
        entry.name = TextField(object, "name", TBranchRecord::kNameCapacity, where);
        entry.info = TextField(object, "info", TBranchRecord::kInfoCapacity, where);
        entry.children = ParseList<typename Entry::ChildEntry>(object, ChildLevel(level), where);
    }
    return entry;
}

// The list of `level` entries that `object` holds under the level's plural name.
template <class Entry>
std::vector<Entry> ParseList(const QJsonObject& object, Level level, const std::string& where)
{
    const char* key = InfoOf(level).plural;
    const std::string listPath = (where.empty() ? std::string() : where + ".") + key;
    const QJsonArray list = ListField(object, key, where.empty() ? std::string("(top)") : where);
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        entries.push_back(ParseEntry<Entry>(list.at(i), level, listPath + "[" + std::to_string(i) + "]"));
    }
    return entries;
}

long LineOf(std::string_view text, qsizetype offset)
{
    const auto end = std::min(static_cast<size_t>(std::max<qsizetype>(offset, 0)), text.size());
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

} // namespace

Town ParseJsonTown(std::string_view utf8)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        throw ToolError("line " + std::to_string(LineOf(utf8, error.offset)) +
                        ": not valid json: " + error.errorString().toStdString());
    }
    if (!document.isObject()) {
        throw ToolError("(top): expected an object with \"districts\"");
    }
    const QJsonObject top = document.object();
    RefuseUnknownKeys(top, {"districts"}, "(top)");
    return Town{ParseList<DistrictEntry>(top, Level::District, std::string())};
}
