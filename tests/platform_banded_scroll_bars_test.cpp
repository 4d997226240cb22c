#include "platform/list_box.h"
#include "platform/string_grid.h"
#include "tests/event_count.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <string>

namespace {

// A scroll bar as it shows now, and as the application's style paints it whole.
void ExpectPaintedAsWhole(QScrollBar* bar)
{
    ASSERT_TRUE(bar->isVisible());
    // Compared pixel for pixel in one format: a bar that paints every pixel grabs without an
    // alpha channel.
    const QImage banded = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bar->setStyle(QApplication::style());
    const QImage whole = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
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

// A scroll bar covers its place with its own pixels: when it changes, the window, the list's
// frame and the bar's container behind it are not drawn again first.
TEST(BandedListTest, AChangedScrollBarIsDrawnAloneNotWhatLiesBehindIt)
{
    QWidget window;
    window.resize(300, 400);
    ListBox list(&window);
    list.setGeometry(10, 10, 137, 305);
    for (int i = 0; i < 60; ++i) {
        list.Append("street " + std::to_string(i));
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = list.verticalScrollBar();
    QImage bare(bar->size(), QImage::Format_ARGB32_Premultiplied);
    bare.fill(Qt::transparent);
    bar->render(&bare, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            ASSERT_EQ(qAlpha(bare.pixel(x, y)), 255) << "the bar leaves (" << x << ", " << y << ") to what lies behind";
        }
    }

    const EventCount behind(&window, {QEvent::Paint});
    const EventCount container(bar->parentWidget(), {QEvent::Paint});
    const EventCount own(bar, {QEvent::Paint});
    bar->update();
    QApplication::processEvents();
    EXPECT_GE(own.count, 1);
    EXPECT_EQ(behind.count, 0);
    EXPECT_EQ(container.count, 0);
}
