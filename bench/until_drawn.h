#pragma once

// Runs the event loop until nothing is left to do: the handlers' posted work, zero timers (a
// grid announcing its rows) and the paint of every dirty region into the window's backing
// store, which is what the user then sees. Each window case of the benchmark ends here, ours
// and the peer's alike.
void ProcessUntilDrawn();
