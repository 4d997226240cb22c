#pragma once

#include <QObject>

class StringGrid;

// What the mouse finds on a grid beyond the grid's own rules: a cell whose text is cut shows
// the whole text in a tooltip, and the line at a column's right edge in the top row (where the
// headings stand) can be dragged to make the column wider or narrower.
class GridMouseAids : public QObject {
public:
    explicit GridMouseAids(StringGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The column whose right edge is at `x` of the top row's `y`; -1 when none is.
    int EdgeAt(int x, int y) const;
    bool ShowTip(const QPoint& at, const QPoint& global);

    StringGrid* grid_;
    QWidget* viewport_;
    // The column being widened, where the drag started and the column's width then.
    int dragged_ = -1;
    int dragStartX_ = 0;
    int dragStartWidth_ = 0;
};
