/*
 * Copies the texts, selections and sizes out of the form's lists and detail grid into plain
 * values, without changing the form. The copy does not follow later changes of the window, so it
 * can be taken once and shown elsewhere afterwards.
 */
#include "bench/page_snapshot.h"

#include "app/form1.h"
#include "app/level_controls.h"
#include "platform/list_box.h"
#include "platform/string_grid.h"

#include <QHeaderView>

PageSnapshot SnapshotOf(TForm1& form)
{
    PageSnapshot shown;
    for (const Level level : kLevels) {
        const ListBox* list = ListOf(form, level);
        for (int row = 0; row < list->count(); ++row) {
            shown.lists[IndexOf(level)].append(list->item(row)->text());
        }
        shown.selected[IndexOf(level)] = list->SelectedIndex();
    }
    const StringGrid* grid = form.StringGrid1;
    // Headings and cells are both read through the model, row by row, so rows scrolled out of view
    // are included.
    const QAbstractItemModel* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        shown.headings.append(model->headerData(column, Qt::Horizontal).toString());
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells.append(model->data(model->index(row, column)).toString());
        }
        shown.rows.push_back(cells);
    }
    shown.columnWidth = grid->DefaultColWidth();
    // Without a current cell the index is invalid, and its row and column are both -1.
    shown.currentRow = grid->currentIndex().row();
    shown.currentColumn = grid->currentIndex().column();
    return shown;
}
