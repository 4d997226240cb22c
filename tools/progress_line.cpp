/*
 * Keeps a percentage on one terminal line, writing only when the whole number changes, and blanks
 * it out at the end.
 */
#include "tools/progress_line.h"

#include <algorithm>

ProgressLine::ProgressLine(std::ostream& out, bool shown, std::string label)
    : out_(out), shown_(shown), label_(std::move(label))
{
}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(long done, long total)
{
    if (!shown_) {
        return;
    }
    // A total of 0 counts as 1, so the division holds; 50 of 120 gives 41.
    const long whole = std::max(total, 1L);
    const int percent = static_cast<int>(std::clamp(done, 0L, whole) * 100 / whole);
    if (percent == percent_) {
        return;
    }
    percent_ = percent;
    const std::string text = label_ + ": " + std::to_string(percent) + "%";
    // The widest text so far is what Clear must blank out.
    width_ = std::max(width_, text.size());
    out_ << '\r' << text << std::flush;
}

ProgressReport ProgressLine::Report()
{
    return [this](long done, long total) { Show(done, total); };
}

void ProgressLine::Clear()
{
    if (width_ > 0) {
        out_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    }
    width_ = 0;
    // No percentage equals -1, so the next Show writes again.
    percent_ = -1;
}
