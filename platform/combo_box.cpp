#include "platform/combo_box.h"

#include <QApplication>

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // What is typed is what is kept: no completion from the remembered values, and with no
    // completer Return matches them case-sensitively, so "abcd" never turns into "Abcd".
    setCompleter(nullptr);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

void ComboBox::FocusMoved(QWidget* now)
{
    // Focus gone to no widget or to another window (a message box, another program) is no
    // leaving: coming back from there is no new entry.
    const bool inside = now != nullptr && Holds(now);
    if (!inside && (now == nullptr || now->window() != window())) {
        return;
    }
    if (inside && !focused_) {
        focused_ = true;
        emit Entered();
    } else if (!inside) {
        focused_ = false;
    }
}

bool ComboBox::Holds(const QObject* object) const
{
    // Walks object parents, not widget windows: the drop-down list is a window of its own.
    for (; object != nullptr; object = object->parent()) {
        if (object == this) {
            return true;
        }
    }
    return false;
}
