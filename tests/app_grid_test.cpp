/*
 * Checks what a user can do with the detail grid beyond reading it: copy cells, save them as CSV,
 * widen a column and see a cut text in a tooltip. The fixture fills the grid with three districts
 * and activates the window, then each test sends real keys, mouse events or signals and looks at
 * the clipboard, the file or the grid. Headings are row 0 of the grid, so the districts stand in
 * rows 1 to 3, sorted by name: Дом "Ч", Заречный, Центральный.
 */
#include "tests/window_fixture.h"

#include "platform/save_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <fstream>
#include <sstream>

namespace {

// The district grid with three districts, one of whose names holds a quote.
class GridCommandsTest : public WindowTest {
protected:
    GridCommandsTest()
    {
        Create();
        AddDistrict("Заречный", "4");
        AddDistrict("Дом \"Ч\"", "2");
        AddDistrict("Центральный", "3");
        Click(form->ListBox1, 0);
        form->PageControl1->setCurrentWidget(form->TabSheet1);
        // Key presses and focus need an active window, so the form is shown and waited for here.
        // The wait uses EXPECT because ASSERT returns from the function, which a constructor does
        // not allow.
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Selects the cells from (left, top) to (right, bottom); the detail grid's headings are its
    // row 0, a row like the others.
    void Select(int left, int top, int right, int bottom)
    {
        StringGrid* grid = form->StringGrid1;
        // The model's index() takes the row first and the column second, the other way round from
        // this method's arguments.
        const QItemSelection cells(grid->model()->index(top, left), grid->model()->index(bottom, right));
        grid->selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
    }

    static std::string FileText(const std::string& path)
    {
        // Binary mode keeps the line ends as they are in the file, so that \r\n can be compared.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(GridCommandsTest, CtrlCInTheGridCopiesTheSelectedCellsAsTabSeparatedLines)
{
    QApplication::clipboard()->clear();
    Select(0, 1, 1, 3);
    form->StringGrid1->setFocus();
    QTest::keyClick(form->StringGrid1, Qt::Key_C, Qt::ControlModifier);
    // A text with quotes is wrapped in quotes and its own are doubled: Дом "Ч" becomes "Дом
    // ""Ч""". A tab parts the columns, and the last line ends in \n like the others.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("\"Дом \"\"Ч\"\"\"\t2\nЗаречный\t4\nЦентральный\t3\n"));
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();

    // One cell gets the line end too. The new selection replaces the block selected before, so
    // nothing of it may be copied again.
    Select(1, 3, 1, 3);
    QTest::keyClick(form->StringGrid1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3\n"));
}

TEST_F(GridCommandsTest, TheGridsPopupOffersCopyAndSaveAsCsv)
{
    // The signal is emitted by hand, so the menu is tested without a right click. Each of the two
    // grids has a popup of its own.
    emit form->StringGrid1->customContextMenuRequested(QPoint(10, 30));
    EXPECT_TRUE(form->PopupMenu5->isVisible());
    form->PopupMenu5->close();
    emit form->StringGrid2->customContextMenuRequested(QPoint(10, 30));
    EXPECT_TRUE(form->PopupMenu6->isVisible());
    form->PopupMenu6->close();

    QApplication::clipboard()->clear();
    // Column 0 of row 2 alone, so the 4 beside Заречный must stay out of the clipboard.
    Select(0, 2, 0, 2);
    form->N44->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Заречный\n"));
}

TEST_F(GridCommandsTest, SaveAsCsvWritesEveryCellHeadingsFirstAndReplacesAnEarlierFile)
{
    const std::string path = Path("districts.csv");
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the command runs.
    std::ofstream(path) << "earlier";
    SetNextSaveAnswer(QString::fromStdString(path));
    form->N45->trigger();
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
    // The file starts with the UTF-8 byte order mark and ends each line in \r\n, unlike the
    // clipboard's \n. Nothing is selected here, and still the whole grid is written.
    EXPECT_EQ(FileText(path), "\xEF\xBB\xBF"
                              "Название района,к-во микрорайонов\r\n"
                              "\"Дом \"\"Ч\"\"\",2\r\n"
                              "Заречный,4\r\n"
                              "Центральный,3\r\n");

    // Cancelled, nothing is written.
    std::ofstream(path) << "kept";
    SetNextSaveAnswer(std::nullopt);
    form->N45->trigger();
    EXPECT_EQ(FileText(path), "kept");
}

TEST_F(GridCommandsTest, ACsvThatCannotBeWrittenSaysWhichFileAndLeavesNothing)
{
    // The directory "missing" does not exist, so the file cannot be created.
    const std::string path = Path("missing/districts.csv");
    SetNextSaveAnswer(QString::fromStdString(path));
    form->N45->trigger();
    EXPECT_NE(LastMessage().find("missing/districts.csv"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("не записан"), std::string::npos) << LastMessage();
}

TEST_F(GridCommandsTest, DraggingAColumnsEdgeInTheHeadingRowWidensIt)
{
    StringGrid* grid = form->StringGrid1;
    QWidget* viewport = grid->viewport();
    const int width = grid->columnWidth(0);
    // The border between columns 0 and 1, in viewport coordinates, which is what the mouse events
    // take.
    const int edge = grid->columnViewportPosition(0) + width;
    const int headingY = grid->rowViewportPosition(0) + grid->rowHeight(0) / 2;
    // The pointer hovers over the edge before the press, so that the changed cursor can be checked
    // first.
    QTest::mouseMove(viewport, QPoint(edge, headingY));
    EXPECT_EQ(viewport->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, headingY));
    QTest::mouseMove(viewport, QPoint(edge + 60, headingY));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge + 60, headingY));
    EXPECT_EQ(grid->columnWidth(0), width + 60);

    // Elsewhere than on an edge of the heading row, a press selects as before.
    const int rowY = grid->rowViewportPosition(2) + grid->rowHeight(2) / 2;
    // The position of column 1 is read after the drag, so it includes the 60 pixels. Comparing its
    // width with the old width of column 0 relies on both columns having started equally wide.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(grid->columnViewportPosition(1) + 5, rowY));
    EXPECT_EQ(grid->columnWidth(1), width);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridCommandsTest, ACellWhoseTextIsCutShowsItWholeInATooltip)
{
    AddDistrict("Александро-Невский-район-номер", "1");
    StringGrid* grid = form->StringGrid1;
    const auto tipAt = [grid](int column, int row) {
        // QToolTip hides with a delay, so a tip of the previous call could still be up; waiting
        // for it to go keeps it from being taken for the new one.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        // sendEvent delivers the event before it returns, so the tip can be looked at right away.
        // No tip gives an empty string.
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    ASSERT_EQ(grid->model()->index(1, 0).data().toString(), QString::fromUtf8("Александро-Невский-район-номер"));
    EXPECT_EQ(tipAt(0, 1), QString()) << "the district names' column is wide enough for it";
    // At 80 pixels the name no longer fits, while the "1" in the next column still does.
    grid->setColumnWidth(0, 80);
    EXPECT_EQ(tipAt(0, 1), QString::fromUtf8("Александро-Невский-район-номер"));
    EXPECT_EQ(tipAt(1, 1), QString()) << "a text that fits needs no tip";
}

} // namespace
