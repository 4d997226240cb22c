#include "platform/group_box.h"

#include <QPaintEvent>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

// How far in from the frame's edges its line and rounded corners may reach.
constexpr int kFrameReach = 3;

} // namespace

GroupBox::GroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void GroupBox::paintEvent(QPaintEvent* event)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QRegion inside =
        QRegion(frame.adjusted(kFrameReach, kFrameReach, -kFrameReach, -kFrameReach)) - caption.adjusted(-1, -1, 1, 1);
    if ((event->region() - inside).isEmpty()) {
        return;
    }
    QGroupBox::paintEvent(event);
}
