#pragma once

#include "bench/page_snapshot.h"
#include "store/level.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTableWidget;
class TForm1;

// The bare Qt peer of the window: a plain window of the same size and font, shown offscreen,
// with four QListWidgets and a QTableWidget where the page of the lists has its lists and grid,
// and for each level a QGroupBox of the window's style where the window's group is, holding a
// line edit or an editable QComboBox where the window has one and an add and a replace button. It
// shows what it is told through QListWidget and QTableWidget items and the edits' texts: the
// widget work of the window without any program of ours.
class PeerPage : public QWidget {
public:
    explicit PeerPage(TForm1& form);

    // What a click on a list does, in the list's click handler.
    void OnClick(std::function<void()> handler);
    // A mouse click on row `index` of the level's list, until drawn.
    void Click(Level level, int index);

    // Refills the lists from index `first` up to `end` (not included) with `shown`'s texts and
    // selections.
    void ShowLists(const PageSnapshot& shown, std::size_t first, std::size_t end);
    void ShowTable(const PageSnapshot& shown);
    // The level's group takes `cp1251` texts in its edits, and shows its replace button or its
    // add button in front.
    void ShowFields(Level level, const std::vector<std::string>& cp1251);
    void ShowReplaceButton(Level level, bool shown);

private:
    std::array<QListWidget*, kLevelCount> lists_{};
    QTableWidget* table_;
    std::array<std::vector<QWidget*>, kLevelCount> fields_;
    std::array<QPushButton*, kLevelCount> addButtons_{};
    std::array<QPushButton*, kLevelCount> replaceButtons_{};
    std::function<void()> onClick_;
};
