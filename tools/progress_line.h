#pragma once

#include <functional>
#include <ostream>
#include <string>

// Told now and then how much of a long piece of work is done, out of what total.
using ProgressReport = std::function<void(long done, long total)>;

// A percentage on one line of a terminal ("importing: 42%"), rewritten in place with a
// carriage return as it changes and wiped when the work ends. Silent when not `shown`, so
// that a log or a pipe receives no progress.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool shown, std::string label);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(long done, long total);
    // Show() as a ProgressReport; the line must outlive it.
    ProgressReport Report();
    // Wipes the line; also done when the line goes out of scope.
    void Clear();

private:
    std::ostream& out_;
    bool shown_;
    std::string label_;
    int percent_ = -1;
    std::size_t width_ = 0;
};
