/*
 * Reads the process's anonymous memory from the proc file system, and keeps its peak with a
 * sampling thread that shares only atomics with the owner.
 */
#include "bench/peak_memory.h"

#include <chrono>
#include <fstream>
#include <string>

double PrivateMiB()
{
    std::ifstream status("/proc/self/status");
    const std::string field = "RssAnon:";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            // The field is in kB and stod stops at the unit, so "2048 kB" gives 2.
            return std::stod(line.substr(field.size())) / 1024.0;
        }
    }
    return -1;
}

PeakPrivateMemory::PeakPrivateMemory() : start_(PrivateMiB()), peak_(start_)
{
    // Started in the body, once every member the thread reads is initialised.
    sampler_ = std::thread([this] {
        while (!stop_.load()) {
            const double now = PrivateMiB();
            if (now > peak_.load()) {
                peak_.store(now);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

PeakPrivateMemory::~PeakPrivateMemory()
{
    stop_.store(true);
    // The thread uses the members, so it must end before they are destroyed.
    sampler_.join();
}

double PeakPrivateMemory::AboveStartMiB() const
{
    // A fresh reading catches growth since the last sample.
    const double now = PrivateMiB();
    return (now > peak_.load() ? now : peak_.load()) - start_;
}
