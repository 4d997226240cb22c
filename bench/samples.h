#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The durations of repeated runs of one piece of work, in milliseconds.
class Samples {
public:
    // Runs `work` once and keeps how long it took.
    template <class Work>
    void Time(Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        ms_.push_back(took.count());
    }

    double Median() const
    {
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }

private:
    std::vector<double> ms_;
};
