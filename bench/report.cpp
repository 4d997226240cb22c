/*
 * Turns measurements into rows of ready-made text, which Print writes as a Markdown table. Whether
 * a goal is met is decided when the row is added, and Unmet later counts from that stored word.
 */
#include "bench/report.h"

#include <cstdio>

namespace {

std::string Format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

const char* Met(bool met) { return met ? "yes" : "no"; }

} // namespace

std::string FormatMs(double ms)
{
    // The unit follows the size: 2410 gives "2.41 s", 12.34 gives "12.3 ms" and 0.34 gives "340
    // us".
    if (ms >= 1000.0) {
        return Format("%.2f s", ms / 1000.0);
    }
    if (ms >= 1.0) {
        return Format("%.3g ms", ms);
    }
    return Format("%.0f us", ms * 1000.0);
}

void Report::Ratio(const std::string& work, const Samples& ours, const std::string& peerName, const Samples& peer,
                   double goal)
{
    // The goal is tested on the unrounded ratio: 0.504 prints as "0.50x" yet misses a goal of 0.5.
    const double ratio = ours.Median() / peer.Median();
    rows_.push_back({work, FormatMs(ours.Median()), peerName + " " + FormatMs(peer.Median()),
                     Format("%.2fx", ratio), goal > 0 ? Format("<= %.2gx", goal) : "-",
                     goal > 0 ? Met(ratio <= goal) : "-"});
}

void Report::Memory(const std::string& work, double oursMiB, const std::string& peerName, double peerMiB,
                    double goalMiB)
{
    // The goal is judged on our MiB alone; the ratio to the peer is only shown.
    rows_.push_back({work, Format("%.0f MiB", oursMiB), peerName + Format(" %.0f MiB", peerMiB),
                     Format("%.2fx", oursMiB / peerMiB), Format("<= %.0f MiB", goalMiB), Met(oursMiB <= goalMiB)});
}

void Report::Print(std::ostream& out) const
{
    out << "| work | ours | peer | ratio | goal | met |\n|---|---|---|---|---|---|\n";
    for (const Row& row : rows_) {
        out << "| " << row.work << " | " << row.ours << " | " << row.peer << " | " << row.ratio << " | " << row.goal
            << " | " << row.met << " |\n";
    }
}

int Report::Unmet() const
{
    int unmet = 0;
    for (const Row& row : rows_) {
        // Rows without a goal hold "-" and are not counted.
        unmet += row.met == "no" ? 1 : 0;
    }
    return unmet;
}
