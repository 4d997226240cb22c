/*
 * Gets the path to save under from a modal QFileDialog, or from an answer scripted beforehand,
 * which comes back without a window and is used up by that call.
 */
#include "platform/save_dialog.h"

#include "platform/busy_cursor.h"

#include <QFileDialog>

namespace {

// Outer optional: whether an answer is scripted; inner: the path, or nullopt for cancel.
std::optional<std::optional<QString>>& ScriptedAnswer()
{
    static std::optional<std::optional<QString>> answer;
    return answer;
}

} // namespace

std::optional<QString> AskWhereToSave(QWidget* parent, const QString& title, const QString& filter,
                                      const QString& suffix)
{
    if (ScriptedAnswer()) {
        // Copied out first, because the reset destroys the stored answer.
        const std::optional<QString> answer = *ScriptedAnswer();
        ScriptedAnswer().reset();
        return answer;
    }
    const BusyCursorPause waitingForTheUser;
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // An accepted dialog that names no file counts as a cancel too.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

void SetNextSaveAnswer(std::optional<QString> path) { ScriptedAnswer() = std::move(path); }
