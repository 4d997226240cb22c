#pragma once

#include <QString>

#include <optional>

class QWidget;

// The save-file dialog: asks for a name to write under, and asks again before a file of that
// name is replaced. A name typed without a suffix gets `suffix` when one is given. nullopt
// when the user cancelled.
std::optional<QString> AskWhereToSave(QWidget* parent, const QString& title, const QString& filter = {},
                                      const QString& suffix = {});

// For tests: the next AskWhereToSave gives this answer without showing a window (an inner
// nullopt: the user cancelled).
void SetNextSaveAnswer(std::optional<QString> path);
