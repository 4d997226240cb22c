#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

// The open-file dialog: no filter and no title of its own; a name of a file that does not exist
// yet is accepted; it offers the path chosen last.
class OpenDialog {
public:
    // Runs the dialog modally; true when a path was chosen.
    bool Execute(QWidget* parent);
    // The path chosen last, encoded as the file system wants it; empty before any choice.
    std::string FileName() const;

    // For tests: the next Execute gives this answer without showing a window (nullopt: the
    // user cancelled).
    static void SetNextAnswer(std::optional<QString> path);

private:
    QString path_;
};
