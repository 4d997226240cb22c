#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// Input the tool cannot work with: a missing or foreign file, bad arguments, an import text
// that does not fit its field. The command stops before it changes anything.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database is in use by another program for longer than the tool waits: nothing is wrong
// with the input, and the same command may succeed a moment later.
class DatabaseBusy : public ToolError {
public:
    using ToolError::ToolError;
};

// The system's own text for why a file operation failed ("No space left on device"), from the
// error number the failure carries; its own text when it carries none.
std::string ReasonOf(const std::exception& failure);

// "cannot `action` "path": reason", for a failure of a file call on `path`.
ToolError FileFailure(const char* action, const std::string& path, const std::exception& failure);
ToolError FileFailure(const char* action, const std::string& path, int errorNumber);
