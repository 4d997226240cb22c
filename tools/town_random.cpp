/*
 * Seeds a std::mt19937 from both numbers and maps its output to ranges.
 */
#include "tools/town_random.h"

TownRandom::TownRandom(unsigned seed, unsigned stream)
{
    std::seed_seq sequence{seed, stream};
    engine_.seed(sequence);
}

int TownRandom::Between(int low, int high)
{
    // Needs low <= high. Between(1, 100) has a span of 100, so a draw of 250 gives 1 + 50 = 51.
    const auto span = static_cast<unsigned long long>(high - low) + 1;
    return low + static_cast<int>(static_cast<unsigned long long>(engine_()) % span);
}
