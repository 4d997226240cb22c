#pragma once

#include <QListWidget>

#include <string>

// A single-selection list of record texts, items in the order appended. Clicked fires when the
// user selects an item with the mouse or the keyboard (a click on the item already selected
// too), never when code sets the selection or clears the list. Once an item is selected the user
// cannot leave the list without one (Ctrl+click and Ctrl+Space do not deselect).
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Removes all items; the selection goes with them.
    void Clear();
    void Append(const std::string& cp1251);
    int Count() const;
    // -1 when no item is selected.
    int SelectedIndex() const;
    // -1 or an index past the end leaves no item selected. Never fires Clicked.
    void SetSelectedIndex(int index);
    // Throws PlatformError "List index out of bounds (<index>)" outside 0..Count()-1.
    std::string ItemText(int index) const;

    // What a user's click on row `index` does: selects it and fires Clicked.
    void UserSelect(int index);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    // Whether a press begins a click on an item; any other press is swallowed.
    bool StartsClick(QMouseEvent* event);

    bool clickStarted_ = false;
};
