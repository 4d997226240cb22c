#pragma once

#include <cstdint>

// Runs work that reads a memory-mapped file and may meet a page the file no longer covers
// (another program shortened it): the system then raises SIGBUS, which is caught here and
// ends the work early instead of the process. Only faults at an address inside [begin, end),
// on this thread, while the work runs, are caught; every other SIGBUS takes the disposition
// it had before, by default ending the process.
//
// `work` must hold no resource across the fault: it is left mid-way, without unwinding.
// Returns false when a fault ended it, or when no handler could be installed and the work
// was not run.
bool RunUnlessBusError(const std::uint8_t* begin, const std::uint8_t* end, void (*work)(void*), void* context);
