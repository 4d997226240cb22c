#include "text_boundary.h"

#include "cp1251_table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char* kCodecName = "windows-1251";
// What Qt's encoder writes for a character the code page cannot hold.
constexpr char kEncoderSubstitute = 0x1A;

} // namespace

QString FromRecordText(const std::string& cp1251)
{
    QStringDecoder decoder(kCodecName);
    if (!decoder.isValid()) {
        return cp1251_table::Decode(cp1251);
    }
    return decoder(QByteArrayView(cp1251.data(), static_cast<qsizetype>(cp1251.size())));
}

std::string ToRecordText(const QString& text)
{
    QStringEncoder encoder(kCodecName);
    if (!encoder.isValid()) {
        return cp1251_table::Encode(text);
    }
    const QByteArray encoded = encoder(text);
    const QList<uint> codes = text.toUcs4();
    // The encoder writes one byte per character; a real U+001A must stay what it is.
    if (encoded.size() != codes.size()) {
        return cp1251_table::Encode(text);
    }
    std::string bytes(encoded.constData(), static_cast<size_t>(encoded.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kEncoderSubstitute && codes[static_cast<qsizetype>(i)] != 0x1A) {
            bytes[i] = '?';
        }
    }
    return bytes;
}

std::string TextOf(const QLineEdit* edit) { return ToRecordText(edit->text()); }

std::string TextOf(const QComboBox* combo) { return ToRecordText(combo->currentText()); }

void SetTextOf(QLineEdit* edit, const std::string& cp1251) { edit->setText(FromRecordText(cp1251)); }

void SetTextOf(QComboBox* combo, const std::string& cp1251) { combo->setEditText(FromRecordText(cp1251)); }
