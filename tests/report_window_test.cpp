/*
 * Drives the report window through the main form, as a user would, and compares the table, the
 * chart, the saved files and the status text with the known town. The fixture makes the town and
 * opens it; OpenReport then triggers the menu item and waits in Settle until the window has
 * stopped building. A test that changes the grouping or scope has to call Settle again before it
 * reads the table. RowsOf and Read turn the table and the saved files into plain strings for
 * comparison.
 */
#include "app/report_window.h"
#include "tests/report_town.h"
#include "tests/modal_watch.h"
#include "tests/window_fixture.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <fstream>

namespace {

class ReportWindowTest : public WindowTest {
protected:
    ReportWindowTest()
    {
        // The town must be on disk before Open is called.
        MakeReportTown(Path("town.db"));
        Open();
    }

    // "Отчёт" → "Жилой фонд…", then the report made.
    ReportWindow* OpenReport()
    {
        form->N39->trigger();
        // Null when the menu item opened no window, so the tests assert on the result before using
        // it.
        auto* window = form->findChild<ReportWindow*>(QStringLiteral("ReportWindow"));
        if (window != nullptr) {
            Settle(window);
        }
        return window;
    }

    // Runs the event loop in slices of up to 20 ms while the window reports that it is building.
    // After 20 seconds it stops waiting without failing, and the caller's own checks then judge
    // whatever the window shows.
    static void Settle(ReportWindow* window)
    {
        QElapsedTimer waited;
        waited.start();
        while (window->IsBuilding() && waited.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // One more pass handles events still queued when building ended.
        QCoreApplication::processEvents();
    }

    // The table as the user sees it, row by row, cells joined with commas.
    static std::vector<std::string> RowsOf(const ReportWindow* window)
    {
        // Reading the model attached to the table, not the report behind it, gives the rows in the
        // order the header sorting has put them.
        const QAbstractItemModel* model = window->Table->model();
        std::vector<std::string> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                cells.append(model->index(row, column).data().toString());
            }
            rows.push_back(cells.join(',').toStdString());
        }
        return rows;
    }

    // Binary mode keeps the bytes as saved, line ends included. A file that cannot be opened reads
    // as an empty string, so the comparison that follows fails.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

using Lines = std::vector<std::string>;

TEST_F(ReportWindowTest, MenuOpensAWindowBesideTheMainOneWithTableAndChart)
{
    ASSERT_EQ(form->N42->text(), QStringLiteral("О&тчёт"));
    ASSERT_EQ(form->N39->text(), QStringLiteral("&Жилой фонд…"));
    const QList<QAction*> bar = form->MainMenu1->actions();
    // The report menu stands directly to the right of N7 in the menu bar.
    ASSERT_EQ(bar.indexOf(form->N42), bar.indexOf(form->N7) + 1);
    form->show();
    ReportWindow* window = OpenReport();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(RowsOf(window), (Lines{"Пустой, новый,0,0,0,", "Центр,4,30,2,9", "Центр,1,7,0,3", "Итого,5,37,2,9"}));
    EXPECT_TRUE(window->SaveButton->isEnabled());
    QChart* chart = window->Chart->chart();
    ASSERT_EQ(chart->series().size(), 2);
    auto* categories = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(categories, nullptr);
    // Equal names are bars of their own that read the same.
    QStringList labels = categories->categories();
    // Zero width spaces may tell equal names apart, since a bar category axis does not take the
    // same category twice. They are removed before the comparison. The total row has no bar, hence
    // three labels for four table rows.
    labels.replaceInStrings(QString(QChar(0x200B)), QString());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Пустой, новый"), QStringLiteral("Центр"), QStringLiteral("Центр")}));
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
}

TEST_F(ReportWindowTest, GroupingChosenByKeysAndSortingByAHeaderClickKeepTheTotalLast)
{
    ReportWindow* window = OpenReport();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    window->Grouping->setFocus();
    // One step down from the first entry, District, selects Office.
    QTest::keyClick(window->Grouping, Qt::Key_Down);
    Settle(window);
    EXPECT_EQ(RowsOf(window), (Lines{"Центр,Жэк 1,3,10,2,9", "Центр,Жэк 2,1,20,0,", "Центр,Жэк 1,1,7,0,3",
                                  "Итого,,5,37,2,9"}));

    QHeaderView* header = window->Table->horizontalHeader();
    // A point 4 pixels inside section 3, which is the flats column in this grouping: district,
    // office, houses, flats.
    const QPoint flats(header->sectionViewportPosition(3) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, flats);
    // The flats 7, 10, 20 also tell number order from text order, in which "10" would come before
    // "7". The total of 37 stays last even in descending order, where its value would put it
    // first.
    const Lines ascending{"Центр,Жэк 1,1,7,0,3", "Центр,Жэк 1,3,10,2,9", "Центр,Жэк 2,1,20,0,", "Итого,,5,37,2,9"};
    const Lines descending{"Центр,Жэк 2,1,20,0,", "Центр,Жэк 1,3,10,2,9", "Центр,Жэк 1,1,7,0,3", "Итого,,5,37,2,9"};
    const Lines once = RowsOf(window);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, flats);
    const Lines twice = RowsOf(window);
    // The first click sorts one way and the second the other, whichever way the style starts.
    EXPECT_TRUE((once == ascending && twice == descending) || (once == descending && twice == ascending));

    // Two steps lead from Office past Kind to Decade. There is no wait between them, so the second
    // choice may arrive while the first report is still being built.
    QTest::keyClick(window->Grouping, Qt::Key_Down);
    QTest::keyClick(window->Grouping, Qt::Key_Down);
    Settle(window);
    // The decade column sorted by the header click before is sorted again as text.
    EXPECT_EQ(RowsOf(window).back(), "Итого,5,37,2,9");
    EXPECT_EQ(window->Report().groups.size(), 3u);
}

TEST_F(ReportWindowTest, ScopeIsTheSelectedDistrictOfEqualNamesAndSavesMatchTheTool)
{
    // Row 2 of the district list is the second "Центр", the one with a single house.
    Click(form->ListBox1, 2);
    ReportWindow* window = OpenReport();
    ASSERT_NE(window, nullptr);
    // With a district selected the scope offers two entries: the whole town, which is current at
    // first, and that district.
    ASSERT_EQ(window->Scope->count(), 2);
    EXPECT_EQ(window->Scope->currentIndex(), 0);
    window->Scope->setCurrentIndex(1);
    Settle(window);
    EXPECT_EQ(RowsOf(window), (Lines{"Центр,1,7,0,3", "Итого,1,7,0,3"}));

    window->SaveTo(QString::fromStdString(Path("r.csv")), ReportWindow::SaveFormat::Csv);
    EXPECT_EQ(Read(Path("r.csv")), "district,houses,flats,houses_without_flats,floors_max\n"
                                   "Центр,1,7,0,3\n"
                                   "Итого,1,7,0,3\n");
    window->SaveTo(QString::fromStdString(Path("r.pdf")), ReportWindow::SaveFormat::Pdf);
    // A PDF file starts with "%PDF-", and the /Count entry of its page tree gives the number of
    // pages.
    const std::string pdf = Read(Path("r.pdf"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos) << "one A4 page";
    window->SaveTo(QString::fromStdString(Path("r.html")), ReportWindow::SaveFormat::Html);
    const std::string html = Read(Path("r.html"));
    EXPECT_NE(html.find("Район Центр"), std::string::npos);
    EXPECT_NE(html.find("<svg"), std::string::npos);

    // Opening the report again brings the same window back with the new selection.
    Click(form->ListBox1, 0);
    EXPECT_EQ(OpenReport(), window);
    EXPECT_EQ(form->findChildren<ReportWindow*>().size(), 1);
    // The scope was left at entry 1 above, so this shows that reopening puts it back to the whole
    // town.
    EXPECT_EQ(window->Scope->currentIndex(), 0);
    EXPECT_EQ(RowsOf(window).back(), "Итого,5,37,2,9");
}

TEST_F(ReportWindowTest, DamagedFileShowsItsErrorAndNothingHalf)
{
    ReportWindow* window = OpenReport();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(RowsOf(window).empty());
    // The street file cut short inside a record a chain links to.
    std::vector<std::uint8_t> streets = ReadBytes(Path("town.ulc"));
    // Street records take 296 bytes, so cutting 100 leaves the last one incomplete.
    streets.resize(streets.size() - 100);
    WriteBytes(Path("town.ulc"), streets);
    // Choosing another grouping makes the window build again from the damaged file. The rows and
    // chart of the first, successful report must go away too.
    window->Grouping->setCurrentIndex(3);
    Settle(window);
    EXPECT_TRUE(RowsOf(window).empty());
    EXPECT_TRUE(window->Chart->chart()->series().isEmpty());
    EXPECT_FALSE(window->SaveButton->isEnabled());
    EXPECT_FALSE(window->PrintButton->isEnabled());
    // Only the fixed beginning is compared, because the text after it depends on the error.
    EXPECT_TRUE(window->Status->text().startsWith(QStringLiteral("Отчёт не составлен: ")))
        << window->Status->text().toStdString();
}

TEST_F(ReportWindowTest, PrintShowsThePreviewAndSaveWritesTheFormatOfTheChosenName)
{
    ReportWindow* window = OpenReport();
    ASSERT_NE(window, nullptr);
    bool previewed = false;
    // The first callback clicks the button and the second receives the dialog this opens, so the
    // flag shows that the preview really appeared.
    WatchModal<QPrintPreviewDialog>([&] { QTest::mouseClick(window->PrintButton, Qt::LeftButton); },
                                    [&](QPrintPreviewDialog*) { previewed = true; });
    EXPECT_TRUE(previewed);

    const QString chosen = QString::fromStdString(Path("stock.csv"));
    WatchModal<QFileDialog>([&] { QTest::mouseClick(window->SaveButton, Qt::LeftButton); },
                            [&](QFileDialog* dialog) {
                                // The dialog leaves its name field as it is while the field has
                                // the focus, which depends on when the dialog was activated.
                                if (QWidget* focused = dialog->focusWidget()) {
                                    focused->clearFocus();
                                }
                                dialog->selectFile(chosen);
                                // accept is a protected member of QFileDialog, so it is called by
                                // name through the meta-object system.
                                QMetaObject::invokeMethod(dialog, "accept");
                            });
    // The first column name of the csv header shows that the ".csv" ending selected the format.
    EXPECT_EQ(Read(Path("stock.csv")).substr(0, 9), "district,");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
}

TEST_F(ReportWindowTest, WithoutADatabaseTheMenuItemSaysSo)
{
    // Replaces the form on which the fixture opened the town with a new one that has no database
    // open.
    form = std::make_unique<TForm1>();
    form->N39->trigger();
    EXPECT_EQ(form->findChild<ReportWindow*>(), nullptr);
    EXPECT_FALSE(LastMessage().empty());
}

} // namespace
