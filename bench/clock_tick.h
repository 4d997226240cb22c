#pragma once

// Waits, busy, until the coarse clock that stamps a file's changes has moved on. A file
// written again within the same tick (a few milliseconds) keeps its times, so its inode need
// not be written at the next flush; a clerk's commands never come that close together, so
// each side's timed command starts in a tick of its own. Busy, so that the processor stays
// as the back-to-back commands keep it instead of resting.
void AwaitNextClockTick();
