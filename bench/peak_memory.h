#pragma once

#include <atomic>
#include <thread>

// The peak of this process's private memory (anonymous pages: heap, stacks; file pages of
// mapped or cached files not counted) while it lives, above what it was at the start. A
// thread samples /proc/self/status every few milliseconds.
class PeakPrivateMemory {
public:
    PeakPrivateMemory();
    ~PeakPrivateMemory();
    PeakPrivateMemory(const PeakPrivateMemory&) = delete;
    PeakPrivateMemory& operator=(const PeakPrivateMemory&) = delete;

    // MiB above the start, so far.
    double AboveStartMiB() const;

private:
    double start_;
    std::atomic<double> peak_;
    std::atomic<bool> stop_{false};
    std::thread sampler_;
};

// Anonymous resident memory of this process in MiB ("RssAnon"); -1 where the system has none.
double PrivateMiB();
