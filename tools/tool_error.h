#pragma once

#include <stdexcept>

// Input the tool cannot work with: a missing or foreign file, bad arguments, an import text
// that does not fit its field. The command stops before it changes anything.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
