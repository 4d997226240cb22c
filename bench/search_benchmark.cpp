// The search over a town of a million houses: through the real window, against reading the
// same records bare, and against the same data in SQLite.
#include "bench/cached_town.h"
#include "platform/error_dispatch.h"
#include "app/form1.h"
#include "bench/peak_memory.h"
#include "bench/sqlite_town.h"
#include "bench/walk_houses.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr long kDefaultHouses = 1000000;
// Stays the same from run to run, so asking for the same number of houses asks CachedTown for the
// same town.
constexpr unsigned kSeed = 7;
// A number that most streets of a generated town have.
const std::string kNumber = "7";

// Reads the peak at the moment of the call, so each case calls it straight after its loop. Both
// figures are reported as they are, not as a difference.
void ReportMemory(benchmark::State& state, double residentBefore)
{
    state.counters["rss_before_MiB"] = residentBefore;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

// Opens the database through the form's own menu item and then times a click on Button5.
// Everything before the loop is set-up and stays out of the measured time.
void SearchInWindow(benchmark::State& state, const std::string& database, const std::string& number)
{
    RecordedMessages messages;
    auto form = std::make_unique<TForm1>();
    form->show();
    // The answer has to be in place before N3 is triggered.
    OpenDialog::SetNextAnswer(QString::fromStdString(database));
    form->N3->trigger();
    form->RadioGroup1->SetItemIndex(0);
    form->Edit11->setText(QString::fromStdString(number));
    // Handles the events left over from opening and filling in the form, so that the first timed
    // click does not pay for them.
    QCoreApplication::processEvents();

    const double residentBefore = ResidentMiB();
    // Comes after the set-up, so that the peak belongs to the searches and not to opening the
    // database.
    ResetPeakMemory();
    std::chrono::duration<double, std::milli> handler{};
    std::chrono::duration<double, std::milli> view{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form->Button5->click();
        const auto clicked = std::chrono::steady_clock::now();
        // The view learns of the new rows in one batch when the event loop runs.
        QCoreApplication::processEvents();
        handler += clicked - start;
        view += std::chrono::steady_clock::now() - clicked;
    }
    ReportMemory(state, residentBefore);
    state.counters["rss_after_MiB"] = ResidentMiB();
    // The sums run over all iterations and kAvgIterations divides them: clicks of 300 and 340 ms
    // give a handler_ms of 320.
    state.counters["handler_ms"] = benchmark::Counter(handler.count(), benchmark::Counter::kAvgIterations);
    state.counters["view_ms"] = benchmark::Counter(view.count(), benchmark::Counter::kAvgIterations);
    // A message recorded at any point since the start of the case turns it into an error with the
    // last text, and the row and text counters are left out.
    if (!messages.messages.isEmpty()) {
        state.SkipWithError(messages.messages.last().toStdString().c_str());
        return;
    }
    // One row of the grid is not a result: 1000001 grid rows are reported as 1000000.
    state.counters["rows"] = form->StringGrid2->RowCount() - 1;
    state.counters["grid_text_MiB"] = static_cast<double>(form->StringGrid2->TextBytes()) / (1024.0 * 1024.0);
}

void WalkBare(benchmark::State& state, const std::string& database, const std::string& number)
{
    FileSet files;
    files.AssignNames(DeriveFileNames(database));
    const double residentBefore = ResidentMiB();
    ResetPeakMemory();
    long rows = 0;
    for (auto _ : state) {
        // Starts again in each iteration, so that the counter holds the rows of one walk and not
        // the sum of both.
        rows = 0;
        WalkHouses(files, number, [&rows](const auto&...) { ++rows; });
    }
    ReportMemory(state, residentBefore);
    state.counters["rows"] = static_cast<double>(rows);
}

void SelectInSqlite(benchmark::State& state, SqliteTown& sqlite, const std::string& number)
{
    const double residentBefore = ResidentMiB();
    ResetPeakMemory();
    long rows = 0;
    for (auto _ : state) {
        rows = sqlite.Select(number);
    }
    ReportMemory(state, residentBefore);
    state.counters["rows"] = static_cast<double>(rows);
}

// Takes "--houses=N" out of the arguments left by the benchmark library.
long TakeHouses(int& argc, char** argv)
{
    long houses = kDefaultHouses;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--houses=", 9) == 0) {
            // The prefix is 9 characters long, so parsing starts right behind the equals sign:
            // "--houses=5000" gives 5000.
            houses = std::strtol(argv[i] + 9, nullptr, 10);
        } else {
            // Closes the gap in place. `kept` never runs ahead of `i`, so no argument is
            // overwritten before it is looked at.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return houses;
}

template <class Run>
void Register(const std::string& name, Run run)
{
    // Two fixed iterations keep the library from choosing its own count, and real time also counts
    // the time spent waiting rather than computing.
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before QApplication is built, which picks its platform then. A value already
    // set by the caller wins; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Sits between the two library calls: Initialize has taken out its own flags, and
    // ReportUnrecognizedArguments would reject "--houses" if it were still there.
    const long houses = TakeHouses(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    const std::string database = CachedTown(HR_BENCH_DATA, houses, kSeed);
    FileSet files;
    files.AssignNames(DeriveFileNames(database));
    // One walk first, so that every case reads the files from the page cache.
    const auto start = std::chrono::steady_clock::now();
    // Besides the log line, this count tells SqliteTown how many houses a kept database must hold
    // to be used again.
    long all = 0;
    WalkHouses(files, "", [&all](const auto&...) { ++all; });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "First walk over %ld houses: %.2f s\n", all, took.count());
    SqliteTown sqlite(database + ".sqlite", files, all);

    // The cases run only in RunSpecifiedBenchmarks, after this loop has ended. So each lambda
    // copies `number`, while `database` and `sqlite` live until the end of main and can be held by
    // reference.
    for (const auto& [label, number] : {std::pair{"all", std::string()}, std::pair{"number", kNumber}}) {
        const std::string suffix = std::string("/") + label;
        Register("BareWalk" + suffix, [&database, number](benchmark::State& state) { WalkBare(state, database, number); });
        Register("WindowSearch" + suffix,
                 [&database, number](benchmark::State& state) { SearchInWindow(state, database, number); });
        Register("SqliteSelect" + suffix, [&sqlite, number](benchmark::State& state) { SelectInSqlite(state, sqlite, number); });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
