#pragma once

// While a BusyCursor lives, every window of the program shows the wait cursor. Nested ones stack.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// While a BusyCursorPause lives, the ordinary cursors show again, for a dialog in the middle of a
// command that waits for the user; the busy cursors in force before come back afterwards.
class BusyCursorPause {
public:
    BusyCursorPause();
    ~BusyCursorPause();
    BusyCursorPause(const BusyCursorPause&) = delete;
    BusyCursorPause& operator=(const BusyCursorPause&) = delete;

private:
    int paused_ = 0;
};
