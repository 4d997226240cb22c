#pragma once

#include <random>

// Deterministic choices for the generator: the same seed and stream give the same sequence on
// every platform (the standard distributions may differ between libraries, so none is used).
class TownRandom {
public:
    TownRandom(unsigned seed, unsigned stream);

    // A whole number from `low` to `high`, both included.
    int Between(int low, int high);
    bool Percent(int chance) { return Between(1, 100) <= chance; }

private:
    std::mt19937 engine_;
};
