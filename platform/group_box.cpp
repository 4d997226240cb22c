#include "platform/group_box.h"

#include <QPaintEvent>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

// Captions sit on the frame line, as the window's layout was designed for. The sheet is the
// group's own, so that it reaches the group and its controls and nothing else of the window.
constexpr const char* kGroupStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; padding-top: 4px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }";

// How far in from the frame's edges its line and rounded corners may reach.
constexpr int kFrameReach = 3;

} // namespace

GroupBox::GroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    setStyleSheet(QString::fromLatin1(kGroupStyle));
}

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
