#pragma once

#include "bench/page_snapshot.h"
#include "store/level.h"

#include <QWidget>

#include <array>

class QListWidget;
class QTableWidget;
class TForm1;

// The bare Qt peer of the window's page of the lists: a plain window of the same size and font
// with four QListWidgets and a QTableWidget where the page has its lists and its grid, shown
// offscreen. A click on a list refills the widgets with what it is told to show, through
// QListWidget and QTableWidget items: the widget work of the window's click without any
// program of ours.
class PeerPage : public QWidget {
public:
    explicit PeerPage(TForm1& form);

    // What the next click or Refill shows: `shown` in the lists from index `firstRefilled` on
    // (kLevelCount: none of them) and in the table.
    void Expect(const PageSnapshot& shown, std::size_t firstRefilled);
    // A mouse click on row `index` of the level's list, until drawn.
    void Click(Level level, int index);
    // Refills as a command's refresh does, until drawn.
    void Refill();

private:
    void Show();

    std::array<QListWidget*, kLevelCount> lists_{};
    QTableWidget* table_;
    PageSnapshot expected_;
    std::size_t firstRefilled_ = 0;
};
