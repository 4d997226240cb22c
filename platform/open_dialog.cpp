/*
 * Gets the path of a file to open from a modal QFileDialog, or from an answer scripted beforehand,
 * which takes the dialog's place. A chosen path is kept in the object, to be preselected next time
 * and handed out in the file system's encoding.
 */
#include "platform/open_dialog.h"

#include "platform/busy_cursor.h"

#include <QFile>
#include <QFileDialog>

namespace {

// Outer optional: whether an answer is scripted; inner: the path, or nullopt for cancel.
std::optional<std::optional<QString>>& ScriptedAnswer()
{
    static std::optional<std::optional<QString>> answer;
    return answer;
}

std::optional<QString> AskUser(QWidget* parent, const QString& lastPath)
{
    const BusyCursorPause waitingForTheUser;
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!lastPath.isEmpty()) {
        dialog.selectFile(lastPath);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

} // namespace

bool OpenDialog::Execute(QWidget* parent)
{
    std::optional<QString> answer;
    if (ScriptedAnswer()) {
        answer = *ScriptedAnswer();
        // A scripted answer serves one call; the next one shows the dialog again.
        ScriptedAnswer().reset();
    } else {
        answer = AskUser(parent, path_);
    }
    if (!answer) {
        // A cancel leaves path_ alone, so FileName still gives the earlier choice.
        return false;
    }
    path_ = *answer;
    return true;
}

std::string OpenDialog::FileName() const { return QFile::encodeName(path_).toStdString(); }

void OpenDialog::SetNextAnswer(std::optional<QString> path) { ScriptedAnswer() = std::move(path); }
