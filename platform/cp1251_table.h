#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// Windows-1251 by its own table, for a Qt built without a codec for it.
namespace cp1251_table {

// Every byte decodes to one character; the unassigned byte 0x98 to U+0098, so that any bytes
// come back unchanged.
QString Decode(std::string_view bytes);
// A character Windows-1251 cannot hold (or a lone surrogate) becomes '?', one per character.
std::string Encode(QStringView text);

} // namespace cp1251_table
