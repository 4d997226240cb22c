#pragma once

#include "store/selection.h"
#include "tools/report_html.h"
#include "tools/stock_report.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class BusyCursor;
class QChartView;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QThread;

// The housing-stock report of the open database, in a window of its own beside the main one:
// the grouping and the part of the town it covers, the table of groups with its total row,
// the chart, printing and saving. The report is made on a thread of its own, which holds the
// database's shared lock only while it reads; the window stays usable meanwhile.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // `scope` is the selection of the lists: a district, and an office in it, or less; the
    // report covers the whole town until the user picks a part of it.
    ReportWindow(const std::string& districtPath, std::vector<Selected> scope, QWidget* parent = nullptr);
    ~ReportWindow() override;

    // The database open now and the selection of its lists; the part covered goes back to the
    // whole town, and the report is made again.
    void SetSource(const std::string& districtPath, std::vector<Selected> scope);

    // Whether a report is being made.
    bool IsBuilding() const { return thread_ != nullptr; }
    const StockReport& Report() const { return report_; }
    bool HasReport() const { return hasReport_; }

    enum class SaveFormat { Pdf, Html, Csv };
    // Writes the report shown to `path`, replacing it only once complete; throws with the
    // reason when it cannot.
    void SaveTo(const QString& path, SaveFormat format) const;
    // Lays the report shown out on the printer's pages.
    void PrintTo(QPrinter& printer) const;

    QComboBox* Grouping;
    QComboBox* Scope;
    QTableView* Table;
    QChartView* Chart;
    QPushButton* PrintButton;
    QPushButton* SaveButton;
    QLabel* Status;

signals:
    // A report was made and shown, or its failure is shown.
    void Built();

private:
    struct Outcome;

    void Rebuild();
    void Show(const Outcome& outcome);
    void ShowReport();
    void FillScopeChoices();
    ReportHeading Heading() const;
    void PrintClick();
    void SaveClick();

    std::string districtPath_;
    std::vector<Selected> selection_;
    StockReport report_;
    bool hasReport_ = false;
    // The scope's names of the report shown, UTF-8.
    std::vector<std::string> reportScope_;
    QStandardItemModel* model_;
    QThread* thread_ = nullptr;
    std::unique_ptr<BusyCursor> busy_;
    // A change asked for while a report was being made: it is made again afterwards.
    bool again_ = false;
};
