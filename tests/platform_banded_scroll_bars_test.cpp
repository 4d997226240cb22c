#include "platform/list_box.h"
#include "platform/string_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <string>

namespace {

// A scroll bar as it shows now, and as the application's style paints it whole.
void ExpectPaintedAsWhole(QScrollBar* bar)
{
    ASSERT_TRUE(bar->isVisible());
    const QImage banded = bar->grab().toImage();
    bar->setStyle(QApplication::style());
    const QImage whole = bar->grab().toImage();
    EXPECT_EQ(banded.size(), bar->size());
    EXPECT_TRUE(banded == whole);
}

struct ListCase {
    int items;
    // The row scrolled to: the handle at the top, in the middle, at the bottom.
    int shownRow;
};

class BandedListTest : public testing::TestWithParam<ListCase> {};

} // namespace

TEST_P(BandedListTest, ScrollBarLooksAsPaintedWhole)
{
    ListBox list;
    list.resize(137, 305);
    for (int i = 0; i < GetParam().items; ++i) {
        list.Append("street " + std::to_string(i));
    }
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.SetSelectedIndex(GetParam().shownRow);
    ExpectPaintedAsWhole(list.verticalScrollBar());
}

INSTANTIATE_TEST_SUITE_P(Handles, BandedListTest,
                         testing::Values(ListCase{40, 0}, ListCase{400, 200}, ListCase{5000, 4999}));

TEST(BandedGridTest, BothScrollBarsLookAsPaintedWhole)
{
    StringGrid grid;
    grid.resize(560, 353);
    grid.SetColCount(2);
    grid.SetDefaultColWidth(280);
    grid.SetRowCount(1);
    for (int row = 0; row < 300; ++row) {
        const std::string cells[] = {"office " + std::to_string(row), "1000"};
        grid.AppendRow(cells);
    }
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetRow(150);
    QApplication::processEvents();
    ExpectPaintedAsWhole(grid.verticalScrollBar());
    ExpectPaintedAsWhole(grid.horizontalScrollBar());
}
