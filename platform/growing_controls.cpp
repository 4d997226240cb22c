/*
 * Filters the client's resize events and sets each added control's geometry afresh from its
 * designed rectangle, so rounding does not build up over repeated resizes.
 */
#include "platform/growing_controls.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kQuarters = 4;

// Multiplies before dividing, since 1 / 4 alone would be 0; 10 pixels at one quarter give 2.
int Share(int room, int quarters) { return room * quarters / kQuarters; }

} // namespace

GrowingControls::GrowingControls(QWidget* client, QSize designed) : QObject(client), designed_(designed)
{
    client->installEventFilter(this);
}

// The pointer is kept bare, so the control must outlive the client's later resizes.
void GrowingControls::Add(QWidget* control, Growth growth) { entries_.push_back({control, control->geometry(), growth}); }

bool GrowingControls::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        Place(static_cast<QWidget*>(watched)->size());
    }
    return QObject::eventFilter(watched, event);
}

void GrowingControls::Place(QSize client) const
{
    // Below the designed size nothing shrinks: the window's minimum keeps it from there.
    const int across = std::max(0, client.width() - designed_.width());
    const int down = std::max(0, client.height() - designed_.height());
    for (const Entry& entry : entries_) {
        const QRect& at = entry.designed;
        const Growth& growth = entry.growth;
        // Each edge moves on its own: equal left and right shares shift a control without widening
        // it.
        entry.control->setGeometry(QRect(QPoint(at.left() + Share(across, growth.left), at.top() + Share(down, growth.top)),
                                         QPoint(at.right() + Share(across, growth.right),
                                                at.bottom() + Share(down, growth.bottom))));
    }
}
