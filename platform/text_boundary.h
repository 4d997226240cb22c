#pragma once

#include <QString>

#include <string>

class QComboBox;
class QLineEdit;

// The one place where record text (Windows-1251 bytes, exactly as stored) meets the window's
// Unicode text. A character Windows-1251 cannot hold becomes '?'.
QString FromRecordText(const std::string& cp1251);
std::string ToRecordText(const QString& text);

std::string TextOf(const QLineEdit* edit);
// The combo box's edit text.
std::string TextOf(const QComboBox* combo);
void SetTextOf(QLineEdit* edit, const std::string& cp1251);
void SetTextOf(QComboBox* combo, const std::string& cp1251);
