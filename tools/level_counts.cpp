#include "tools/level_counts.h"

std::string CountsText(const LevelCounts& counts)
{
    std::string text;
    for (const Level level : kLevels) {
        text += (text.empty() ? "" : ", ") + std::to_string(counts[IndexOf(level)]) + " " + InfoOf(level).plural;
    }
    return text;
}
