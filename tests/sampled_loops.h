#pragma once

#include <cstdlib>

// Whether the long loops of the tests (every call failed in turn, thousands of random edits)
// run on a sample (HR_SAMPLE_FAULTS set): the sanitized build is many times slower, and the
// plain build runs them whole.
inline bool LoopsSampled() { return std::getenv("HR_SAMPLE_FAULTS") != nullptr; }
