#pragma once

#include <QString>

class QWidget;

// Shows an error text modally in a box titled with the program's name. The box is wide enough
// for a window manager to show the whole title beside its caption buttons, and the text is shown
// as plain text, wrapped as it needs, never cut.
void ShowErrorBox(QWidget* parent, const QString& text);
