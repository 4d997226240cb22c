/*
 * Joins the counts of the levels into one line; text being empty marks the first, which takes no
 * comma.
 */
#include "tools/level_counts.h"

#include "store/counted.h"

std::string CountsText(const LevelCounts& counts)
{
    std::string text;
    for (const Level level : kLevels) {
        text += (text.empty() ? "" : ", ") + Counted(counts[IndexOf(level)], InfoOf(level).singular, InfoOf(level).plural);
    }
    return text;
}
