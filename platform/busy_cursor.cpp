/*
 * Works on Qt's application-wide stack of override cursors, so these objects must end in the
 * reverse order of their making.
 */
#include "platform/busy_cursor.h"

#include <QApplication>

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

BusyCursorPause::BusyCursorPause()
{
    // Counts what it takes off, for the destructor.
    for (; QApplication::overrideCursor() != nullptr; ++paused_) {
        QApplication::restoreOverrideCursor();
    }
}

BusyCursorPause::~BusyCursorPause()
{
    for (int i = 0; i < paused_; ++i) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}
