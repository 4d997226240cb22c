/*
 * Shows a housing report as a sortable table and a chart, and prints or saves it. A change of
 * grouping, scope or source starts a rebuild: a worker thread reads the files under a shared lock
 * into an outcome shared with the window, and the window shows it after the thread finishes. One
 * thread runs at a time, and requests made meanwhile are folded into one further run. Printing and
 * saving work from the stored report, not from the files, and their buttons are enabled only after
 * a report was built.
 */
#include "app/report_window.h"

#include "app/report_pages.h"
#include "platform/busy_cursor.h"
#include "platform/error_dispatch.h"
#include "platform/text_boundary.h"
#include "store/database_lock.h"
#include "store/hierarchy_walk.h"
#include "tools/report_chart.h"
#include "tools/report_formats.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <sstream>
#include <stdexcept>

namespace {

// Marks the cells of the total row; set in ShowReport and read by GroupSort.
constexpr int kTotalRole = Qt::UserRole + 1;

// Sorts by any column, numbers as numbers, and keeps the total row last in either order.
class GroupSort : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const bool leftTotal = left.siblingAtColumn(0).data(kTotalRole).toBool();
        const bool rightTotal = right.siblingAtColumn(0).data(kTotalRole).toBool();
        if (leftTotal || rightTotal) {
            // A descending sort reverses the comparison, so the total must then count as the
            // smallest. Ascending with the total on the right gives true, with it on the left
            // false; descending turns both answers round, and the total ends up last each time.
            return (sortOrder() == Qt::AscendingOrder) == rightTotal;
        }
        return QSortFilterProxyModel::lessThan(left, right);
    }
};

// Shows the counts with their digits grouped as Russian texts do ("1 000 000"), whatever the
// program's locale; they stay numbers for sorting.
class GroupedNumbers : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Only cells stored as qlonglong are grouped. Key cells are stored as text, so a key made
        // of digits keeps its form.
        if (value.typeId() == QMetaType::LongLong) {
            return QLocale(QLocale::Russian, QLocale::Russia).toString(value.toLongLong());
        }
        return QStyledItemDelegate::displayText(value, locale);
    }
};

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The names of the scope's entries as the window shows them.
std::vector<std::string> NamesOf(const std::vector<Selected>& scope)
{
    std::vector<std::string> names;
    for (const Selected& entry : scope) {
        names.push_back(FromRecordText(entry.name).toStdString());
    }
    return names;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

} // namespace

// What a finished thread hands over: the report, or the reason there is none.
struct ReportWindow::Outcome {
    // Filled by the worker; it holds a usable report only while `error` is empty.
    StockReport report;
    std::vector<std::string> scope;
    // Empty means success: Show decides by this text alone.
    QString error;
};

// Builds the controls, fills the choices, and only then connects the signals, so filling the boxes
// starts no rebuild. The single call at the end starts the first report.
ReportWindow::ReportWindow(const std::string& districtPath, std::vector<Selected> scope, QWidget* parent)
    : QWidget(parent, Qt::Window), districtPath_(districtPath), selection_(std::move(scope))
{
    setObjectName(QStringLiteral("ReportWindow"));
    setWindowTitle(QStringLiteral("Жилой фонд"));
    resize(1200, 640);

    Grouping = new QComboBox(this);
    Grouping->setObjectName(QStringLiteral("ReportGrouping"));
    // The order must match the values of ReportGrouping, because Rebuild casts the current index
    // to it.
    Grouping->addItems({QStringLiteral("по районам"), QStringLiteral("по жэкам"), QStringLiteral("по видам домов"),
                        QStringLiteral("по годам постройки")});
    Scope = new QComboBox(this);
    Scope->setObjectName(QStringLiteral("ReportScope"));
    FillScopeChoices();

    model_ = new QStandardItemModel(this);
    auto* sorted = new GroupSort(this);
    sorted->setSourceModel(model_);
    // Applies to text columns; the counts are compared as numbers.
    sorted->setSortLocaleAware(true);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("ReportTable"));
    Table->setModel(sorted);
    Table->setSortingEnabled(true);
    // Column -1 means unsorted: rows keep the report's own order until a heading is clicked.
    Table->sortByColumn(-1, Qt::AscendingOrder);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Table->horizontalHeader()->setSectionsClickable(true);
    Table->verticalHeader()->hide();
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take ownership of a delegate, so the table is also made its parent to have
    // it deleted.
    Table->setItemDelegate(new GroupedNumbers(Table));

    Chart = new QChartView(this);
    Chart->setObjectName(QStringLiteral("ReportChart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumWidth(420);

    PrintButton = Button(this, "ReportPrint", "Печать…");
    SaveButton = Button(this, "ReportSave", "Сохранить…");
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("ReportStatus"));
    Status->setWordWrap(true);

    auto* choices = new QHBoxLayout;
    auto* groupingLabel = new QLabel(QStringLiteral("Группировать:"), this);
    groupingLabel->setBuddy(Grouping);
    auto* scopeLabel = new QLabel(QStringLiteral("Охват:"), this);
    scopeLabel->setBuddy(Scope);
    choices->addWidget(groupingLabel);
    choices->addWidget(Grouping);
    choices->addSpacing(16);
    choices->addWidget(scopeLabel);
    choices->addWidget(Scope, 1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(Table);
    splitter->addWidget(Chart);
    // Both halves take an equal part of any extra width; the sizes below set only the starting
    // division.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({680, 520});
    auto* actions = new QHBoxLayout;
    actions->addWidget(Status, 1);
    actions->addWidget(PrintButton);
    actions->addWidget(SaveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(splitter, 1);
    layout->addLayout(actions);

    // Both boxes lead to the same rebuild, which reads their current values itself, so no index is
    // passed on.
    connect(Grouping, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    connect(Scope, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { Dispatch([this] { PrintClick(); }); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { Dispatch([this] { SaveClick(); }); });
    Rebuild();
}

// A running QThread must not be destroyed, so closing the window waits until the worker has
// finished. The worker uses its own copies and the shared outcome, never the window's members.
ReportWindow::~ReportWindow()
{
    if (thread_ != nullptr) {
        thread_->wait();
        delete thread_;
    }
}

void ReportWindow::SetSource(const std::string& districtPath, std::vector<Selected> scope)
{
    districtPath_ = districtPath;
    selection_ = std::move(scope);
    // Clearing and refilling the box changes its index, and each change would call Rebuild. The
    // signals are held back so that the one call below does the work.
    const QSignalBlocker quiet(Scope);
    FillScopeChoices();
    Rebuild();
}

// The choice at index n stands for the first n entries of the selection, with index 0 for no
// restriction. A selection of a district and an office gives three choices: everything, the
// district, and the office within it. Rebuild relies on this numbering.
void ReportWindow::FillScopeChoices()
{
    Scope->clear();
    const std::vector<std::string> names = NamesOf(selection_);
    Scope->addItem(Text(ScopeText({})));
    for (std::size_t depth = 1; depth <= names.size(); ++depth) {
        Scope->addItem(Text(ScopeText(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(depth)))));
    }
}

// Takes the current choices, starts the worker and returns at once; the result arrives through the
// finished signal. The buttons stay disabled meanwhile, so an earlier report cannot be printed or
// saved under the new choices.
void ReportWindow::Rebuild()
{
    // The running worker is not interrupted. However many requests come in while it runs, the flag
    // leads to one more run, which reads the choices as they are by then.
    if (thread_ != nullptr) {
        again_ = true;
        return;
    }
    PrintButton->setEnabled(false);
    SaveButton->setEnabled(false);
    Status->setText(QStringLiteral("Отчёт составляется…"));
    busy_ = std::make_unique<BusyCursor>();
    const auto grouping = static_cast<ReportGrouping>(Grouping->currentIndex());
    // Index n takes the first n entries: with two selected, index 1 keeps only the first. An empty
    // box has index -1, which is raised to 0 and so means no restriction.
    const std::vector<Selected> scope(selection_.begin(),
                                      selection_.begin() + std::max(0, Scope->currentIndex()));
    // Shared by the worker, which fills it, and the finished handler, which reads it; it lives
    // until the last of them is gone.
    auto outcome = std::make_shared<Outcome>();
    outcome->scope = NamesOf(scope);
    // Everything is captured by value, so SetSource may change the path and the selection while
    // the thread still reads the old ones.
    thread_ = QThread::create([outcome, scope, grouping, path = districtPath_] {
        // An exception that left the thread's function would end the program, so its text is
        // carried to the window in the outcome.
        try {
            FileSet files;
            files.AssignNames(DeriveFileNames(path));
            // The lock is held only while the files are read; the window does the rest.
            const auto lock = LockDatabase(files, LockKind::Shared);
            OpenLevelFiles(files);
            outcome->report = BuildStockReport(files, scope, grouping);
        } catch (const std::exception& error) {
            outcome->error = QString::fromUtf8(error.what());
        }
    });
    // Connected before the start, so the signal cannot be missed. With `this` as context the
    // handler runs in the window's thread, where widgets may be touched, and is dropped if the
    // window is gone.
    connect(thread_, &QThread::finished, this, [this, outcome] {
        delete thread_;
        // Must be null before Rebuild is called below, or that call would only set the flag again
        // and start nothing.
        thread_ = nullptr;
        busy_.reset();
        // The choices changed during the run, so this outcome is dropped unseen. The flag is
        // cleared first, or the next run would be repeated as well.
        if (again_) {
            again_ = false;
            Rebuild();
            return;
        }
        Show(*outcome);
    });
    thread_->start();
}

// Puts a finished outcome on the screen, as a report or as an error. Built is emitted either way,
// once the window's state is complete.
void ReportWindow::Show(const Outcome& outcome)
{
    if (!outcome.error.isEmpty()) {
        // Nothing of a report the files could not give whole is shown.
        model_->clear();
        // The view lets go of the old chart only once it has the new one: deleted before,
        // the view would take a deleted chart off its scene.
        QChart* const shown = Chart->chart();
        // setChart gives the new chart to the view and releases the old one to the caller, who has
        // to delete it.
        Chart->setChart(new QChart);
        delete shown;
        // The buttons are not enabled on this path, so they stay disabled as Rebuild left them.
        hasReport_ = false;
        report_ = {};
        Status->setText(QStringLiteral("Отчёт не составлен: ") + outcome.error);
        emit Built();
        return;
    }
    // Copied into the window because printing and saving happen later, when the outcome no longer
    // exists.
    report_ = outcome.report;
    reportScope_ = outcome.scope;
    hasReport_ = true;
    ShowReport();
    PrintButton->setEnabled(true);
    SaveButton->setEnabled(true);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    Status->setText(QStringLiteral("Домов: %1, квартир: %2, групп: %3")
                        .arg(russian.toString(static_cast<qlonglong>(report_.total.houses)),
                             russian.toString(static_cast<qlonglong>(report_.total.flats)),
                             russian.toString(static_cast<qlonglong>(report_.groups.size()))));
    emit Built();
}

// Fills the table and the chart from report_, which must be set before the call.
void ReportWindow::ShowReport()
{
    // Removes the column headings along with the rows, so they are set anew each time.
    model_->clear();
    const auto table = ReportTable(report_);
    const auto titles = ReportColumnTitles(report_);
    const std::size_t keys = KeyColumnCount(report_);
    QStringList headers;
    for (const std::string& title : titles) {
        headers.append(Text(title));
    }
    model_->setHorizontalHeaderLabels(headers);
    // Row 0 is skipped, since the headings come from the titles. The last row is the total: in a
    // table of 5 rows that is row 4.
    for (std::size_t row = 1; row < table.size(); ++row) {
        const bool total = row + 1 == table.size();
        QList<QStandardItem*> items;
        for (std::size_t column = 0; column < table[row].size(); ++column) {
            auto* item = new QStandardItem;
            const std::string& cell = table[row][column];
            // An empty number cell is kept as text, because std::stoll throws on an empty string.
            if (column < keys || cell.empty()) {
                item->setText(Text(cell));
            } else {
                // Stored as a number so that sorting puts 9 before 10, where text would put "10"
                // first, and so that GroupedNumbers recognises it by type.
                item->setData(QVariant::fromValue<qlonglong>(std::stoll(cell)), Qt::DisplayRole);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (total) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // Set on every cell of the row, though GroupSort reads it from column 0.
            item->setData(total, kTotalRole);
            items.append(item);
        }
        model_->appendRow(items);
    }
    Table->resizeColumnsToContents();
    QChart* previous = Chart->chart();
    Chart->setChart(MakeStockChart(report_));
    // Deleted only after the view holds the new chart, and by this method, since setChart releases
    // the old one.
    delete previous;
}

// Grouping and scope come from the report shown, not from the boxes, so the heading matches the
// table. Of the database's path only the file name appears.
ReportHeading ReportWindow::Heading() const
{
    return {ReportTitle(report_.grouping), ScopeText(reportScope_),
            "База: " + QFileInfo(QFile::decodeName(districtPath_.c_str())).fileName().toStdString(),
            "Составлен " + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString()};
}

void ReportWindow::PrintTo(QPrinter& printer) const
{
    // Set before painting starts, because the page rectangle is measured once, when the painter is
    // opened.
    printer.setPageSize(QPageSize(QPageSize::A4));
    PaintReportPages(printer, report_, Heading());
}

// Writes through a QSaveFile, so a file already at `path` is replaced only by the commit at the
// end; a failure to open or to commit is thrown as a runtime_error naming the file.
void ReportWindow::SaveTo(const QString& path, SaveFormat format) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("Не удалось записать \"" + path.toStdString() + "\": " + file.errorString().toStdString());
    }
    if (format == SaveFormat::Pdf) {
        // Lives only in this block, so the PDF writer is gone before the file is committed. Size,
        // margins and resolution precede PaintReportPages, which lays out by them.
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(Text(Heading().title));
        pdf.setCreator(QStringLiteral("housing-register"));
        PaintReportPages(pdf, report_, Heading());
    } else {
        std::ostringstream text;
        if (format == SaveFormat::Csv) {
            WriteReportCsv(report_, text);
        } else {
            // The chart goes into the page as SVG text, so the HTML file needs no image file
            // beside it.
            text << ReportHtml(report_, Heading(), StockChartSvg(report_, QSize(900, 520)));
        }
        const std::string bytes = text.str();
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // QSaveFile remembers a failed write and then refuses to commit, so this check covers the
    // writes above too.
    if (!file.commit()) {
        throw std::runtime_error("Не удалось записать \"" + path.toStdString() + "\": " + file.errorString().toStdString());
    }
}

void ReportWindow::PrintClick()
{
    // Declared before the preview, which keeps a pointer to it, so it is destroyed after it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for the pages whenever it has to draw them, so PrintTo can run several
    // times for one click; it is const and leaves the report as it was.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintTo(*target); });
    preview.exec();
}

void ReportWindow::SaveClick()
{
    const QString pdf = QStringLiteral("PDF (*.pdf)");
    const QString html = QStringLiteral("HTML (*.html)");
    const QString csv = QStringLiteral("CSV (*.csv)");
    // Preselects PDF in the dialog, which then writes the filter the user chose back into it.
    QString filter = pdf;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчёт"), QString(),
                                                pdf + QStringLiteral(";;") + html + QStringLiteral(";;") + csv,
                                                &filter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    // Lowercased so that "REPORT.CSV" counts as CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The filter gives the format first, and a known suffix in the name then overrides it:
    // "stock.csv" typed under the PDF filter is saved as CSV.
    SaveFormat format = filter == csv ? SaveFormat::Csv : filter == html ? SaveFormat::Html : SaveFormat::Pdf;
    if (suffix == QStringLiteral("pdf")) {
        format = SaveFormat::Pdf;
    } else if (suffix == QStringLiteral("html") || suffix == QStringLiteral("htm")) {
        format = SaveFormat::Html;
    } else if (suffix == QStringLiteral("csv")) {
        format = SaveFormat::Csv;
    } else {
        // Any other suffix counts as part of the name, so "stock.old" under the HTML filter
        // becomes "stock.old.html".
        path += format == SaveFormat::Csv ? QStringLiteral(".csv")
                : format == SaveFormat::Html ? QStringLiteral(".html")
                                             : QStringLiteral(".pdf");
    }
    SaveTo(path, format);
}
