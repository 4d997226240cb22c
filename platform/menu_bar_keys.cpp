/*
 * Opens a window's first menu from the keyboard by two ways that meet in Open. F10 is a shortcut
 * of the window, while Alt is caught by an event filter on the whole application, which passes
 * over events for widgets of other windows. Each key press records whether it was Alt alone, and
 * the release of Alt acts on that record.
 */
#include "platform/menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

MenuBarKeys::MenuBarKeys(QWidget* window, QMenuBar* bar) : QObject(window), window_(window), bar_(bar)
{
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(f10, &QShortcut::activated, this, &MenuBarKeys::Open);
    // The key events go to whichever control has the focus: they are watched on their way.
    qApp->installEventFilter(this);
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) {
        return false;
    }
    const bool alt = key->key() == Qt::Key_Alt;
    if (type == QEvent::KeyPress) {
        // Alt, then F, then both let go: the press of F clears the flag, so the release opens
        // nothing.
        altAlone_ = alt && key->modifiers() == Qt::AltModifier;
        return false;
    }
    if (alt && altAlone_) {
        altAlone_ = false;
        Open();
        return true;
    }
    return false;
}

void MenuBarKeys::Open()
{
    if (!bar_->actions().isEmpty()) {
        bar_->setActiveAction(bar_->actions().first());
    }
}
