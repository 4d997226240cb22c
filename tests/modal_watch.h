#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `look` on the modal window that `show` opens, then closes that window, so a test can go
// through a real modal dialog. `show` returns once the window is closed.
template <class Dialog>
void WatchModal(const std::function<void()>& show, const std::function<void(Dialog*)>& look)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        poll.stop();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            look(dialog);
        }
        modal->close();
    });
    poll.start();
    show();
}
