/*
 * Times clicks on the level lists in the real window and in a bare Qt window that shows the same
 * rows. One untimed pass down the levels records what the page shows after each click; the timed
 * rounds then replay those snapshots in the peer. RunWindowClicks does this on a temporary copy of
 * the sample town and on the generated town.
 */
#include "bench/bench_town.h"
#include "bench/page_snapshot.h"
#include "bench/peer_page.h"
#include "bench/window_session.h"

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr int kClickRounds = 100;

// A copy of the sample town in a folder of its own, removed at the end: opening a database
// may write its journal beside it, and the checkout stays clean.
class SampleTownCopy {
public:
    SampleTownCopy()
    {
        std::string pattern = (fs::temp_directory_path() / "housing-bench-sample-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in `pattern`, so the buffer must be writable
        // and is read only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder for the sample town");
        }
        folder_ = pattern;
        const fs::path source(HR_SAMPLE_TOWN);
        // The town's files share one stem and differ in extension, and are copied under their own
        // names to stay together.
        for (const char* extension : {".db", ".wec", ".ulc", ".kvr"}) {
            fs::path name = source;
            name.replace_extension(extension);
            fs::copy_file(name, folder_ / name.filename());
        }
    }
    ~SampleTownCopy() { fs::remove_all(folder_); }
    SampleTownCopy(const SampleTownCopy&) = delete;
    SampleTownCopy& operator=(const SampleTownCopy&) = delete;

    std::string Database() const { return (folder_ / fs::path(HR_SAMPLE_TOWN).filename()).string(); }

private:
    fs::path folder_;
};

// The four clicks down `path` with the page of the lists shown, until drawn, each beside the
// bare Qt peer showing the same rows, by turns.
void ClicksBesidePeer(const std::string& townName, const std::string& database, Report& report)
{
    const std::vector<Selected> path = MiddlePath(DeriveFileNames(database));
    WindowSession window;
    window.Open(database);
    std::array<PageSnapshot, kLevelCount> shown;
    // Goes from the districts down, since a click fills the list that the next one picks its row
    // from.
    for (const Level level : kLevels) {
        window.Click(level, path[IndexOf(level)].index);
        shown[IndexOf(level)] = SnapshotOf(window.Form());
    }
    PeerPage peer(window.Form());
    peer.ShowLists(shown.back(), 0, kLevelCount);
    peer.ShowTable(shown.back());
    std::array<Samples, kLevelCount> ours;
    std::array<Samples, kLevelCount> bare;
    for (int round = 0; round < kClickRounds; ++round) {
        for (const Level level : kLevels) {
            const int row = path[IndexOf(level)].index;
            ours[IndexOf(level)].Time([&] { window.Click(level, row); });
            const PageSnapshot& after = shown[IndexOf(level)];
            // The handler refers to this pass's `after` and `level`, so it is set again before
            // each peer click. It refills only the lists below the clicked one: 1 to 3 for a
            // district, none for a house.
            peer.OnClick([&] {
                peer.ShowLists(after, IndexOf(level) + 1, kLevelCount);
                peer.ShowTable(after);
            });
            bare[IndexOf(level)].Time([&] { peer.Click(level, row); });
        }
    }
    for (const Level level : kLevels) {
        report.Ratio(std::string("click ") + kEntryNames[IndexOf(level)] + ", window until drawn, " + townName,
                     ours[IndexOf(level)], "bare Qt window", bare[IndexOf(level)], 1.2);
    }
}

} // namespace

void RunWindowClicks(const BenchTown& town, Report& report)
{
    std::fprintf(stderr, "Clicks until drawn ...\n");
    // Outlives the window, which is local to ClicksBesidePeer, so the folder goes only after that
    // window is destroyed.
    const SampleTownCopy sample;
    ClicksBesidePeer("sample town", sample.Database(), report);
    ClicksBesidePeer("town of " + std::to_string(town.houses) + " houses", town.database, report);
}
