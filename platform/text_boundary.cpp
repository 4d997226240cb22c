#include "platform/text_boundary.h"

#include "store/cp1251.h"

#include <QComboBox>
#include <QLineEdit>

// One codec for the whole program: the same table decides what the store, the tools and the
// window make of a byte, whatever codecs the Qt at hand was built with.
QString FromRecordText(const std::string& cp1251) { return QString::fromStdString(cp1251::ToUtf8(cp1251)); }

std::string ToRecordText(const QString& text) { return cp1251::FromUtf8Lossy(text.toStdString()); }

std::string TextOf(const QLineEdit* edit) { return ToRecordText(edit->text()); }

std::string TextOf(const QComboBox* combo) { return ToRecordText(combo->currentText()); }

void SetTextOf(QLineEdit* edit, const std::string& cp1251) { edit->setText(FromRecordText(cp1251)); }

void SetTextOf(QComboBox* combo, const std::string& cp1251) { combo->setEditText(FromRecordText(cp1251)); }
