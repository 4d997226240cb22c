#pragma once

#include "bench/samples.h"

#include <ostream>
#include <string>
#include <vector>

// The benchmark's one table: each figure beside its peer, the ratio and the goal, as Markdown.
class Report {
public:
    // A time against a peer's, met when ours <= goal x peer (medians); no goal when `goal` is 0.
    void Ratio(const std::string& work, const Samples& ours, const std::string& peerName, const Samples& peer,
               double goal);
    // Private memory above the start, against a peer's and an absolute goal (MiB).
    void Memory(const std::string& work, double oursMiB, const std::string& peerName, double peerMiB, double goalMiB);

    void Print(std::ostream& out) const;
    int Unmet() const;

private:
    struct Row {
        std::string work;
        std::string ours;
        std::string peer;
        std::string ratio;
        std::string goal;
        // "yes", "no", or "-" without a goal.
        std::string met;
    };
    std::vector<Row> rows_;
};

// "12.3 ms", "340 us", "2.41 s": three significant figures in a fitting unit.
std::string FormatMs(double ms);
