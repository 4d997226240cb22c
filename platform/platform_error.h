#pragma once

#include <stdexcept>

// An error raised by a control of the window (a grid or list index out of range). Its text is
// UTF-8 and is what the user sees in the message box.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
