#pragma once

class QAbstractScrollArea;

// Makes the scroll bars of `area` paint in horizontal bands a few dozen lines high, pixel for
// pixel as they would paint whole. Qt's raster painter hands a fill of more than about a hundred
// lines to its thread pool and waits for it, and a tall scroll bar's groove and handle are such
// fills: on a busy machine each redraw of a list's or grid's scroll bar then waits milliseconds
// for other threads. In bands every fill stays on the window's thread. Every pixel of a bar is
// painted (the window's colour where the style leaves one), so a bar that changes is drawn
// alone, not the widgets behind it first.
void PaintScrollBarsInBands(QAbstractScrollArea* area);
