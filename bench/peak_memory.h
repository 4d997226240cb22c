#pragma once

// Resident memory of this process in MiB, from /proc/self/status.
double ResidentMiB();
// The highest resident memory since the start or the last ResetPeakMemory.
double PeakResidentMiB();
// Starts a new peak from the current resident memory (Linux clear_refs); false where the
// system does not allow it, and the peak then counts from the process start.
bool ResetPeakMemory();
