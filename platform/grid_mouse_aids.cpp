#include "platform/grid_mouse_aids.h"

#include "platform/string_grid.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace {

// How near the edge the pointer must be to take it, and the narrowest a drag leaves a column.
constexpr int kEdgeReach = 3;
constexpr int kNarrowest = 8;
// The pixels a cell's text keeps from its left and right lines.
constexpr int kCellPadding = 8;

} // namespace

GridMouseAids::GridMouseAids(StringGrid* grid) : QObject(grid), grid_(grid), viewport_(grid->viewport())
{
    viewport_->setMouseTracking(true);
    viewport_->installEventFilter(this);
}

int GridMouseAids::EdgeAt(int x, int y) const
{
    const int top = grid_->rowViewportPosition(0);
    if (top < 0 || y < top || y >= top + grid_->rowHeight(0)) {
        return -1;
    }
    for (int column = 0; column < grid_->model()->columnCount(); ++column) {
        const int edge = grid_->columnViewportPosition(column) + grid_->columnWidth(column);
        if (std::abs(x - edge) <= kEdgeReach) {
            return column;
        }
    }
    return -1;
}

bool GridMouseAids::ShowTip(const QPoint& at, const QPoint& global)
{
    const QModelIndex index = grid_->indexAt(at);
    const QString text = index.isValid() ? index.data().toString() : QString();
    const QRect cell = grid_->visualRect(index);
    if (text.isEmpty() || grid_->fontMetrics().horizontalAdvance(text) + kCellPadding <= cell.width()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(global, text, viewport_, cell);
    return true;
}

bool GridMouseAids::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's own events, and only these: while the grid is taken apart its
    // viewport still has events, and the grid must not be asked anything then.
    if (watched != viewport_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowTip(help->pos(), help->globalPos());
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        dragged_ = mouse->button() == Qt::LeftButton ? EdgeAt(at.x(), at.y()) : -1;
        if (dragged_ < 0) {
            return false;
        }
        dragStartX_ = at.x();
        dragStartWidth_ = grid_->columnWidth(dragged_);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (dragged_ >= 0) {
            grid_->setColumnWidth(dragged_, std::max(kNarrowest, dragStartWidth_ + at.x() - dragStartX_));
            return true;
        }
        if (EdgeAt(at.x(), at.y()) >= 0) {
            viewport_->setCursor(Qt::SplitHCursor);
        } else {
            viewport_->unsetCursor();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (dragged_ < 0) {
            return false;
        }
        dragged_ = -1;
        return true;
    default:
        return false;
    }
}
