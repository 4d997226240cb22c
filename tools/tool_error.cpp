/*
 * Builds error messages for failed file calls. Both FileFailure forms end in ReasonOf, which
 * prefers the system's error text to the exception's own.
 */
#include "tools/tool_error.h"

#include "store/io_error.h"
#include "store/quoted_text.h"

#include <cstring>
#include <system_error>

std::string ReasonOf(const std::exception& failure)
{
    // An IoError with error number 0 has no system reason and falls through to the checks below.
    if (const auto* io = dynamic_cast<const IoError*>(&failure); io != nullptr && io->systemError() != 0) {
        return std::strerror(io->systemError());
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        return system->code().message();
    }
    return failure.what();
}

ToolError FileFailure(const char* action, const std::string& path, const std::exception& failure)
{
    return ToolError(std::string("cannot ") + action + " " + QuotedText(path) + ": " + ReasonOf(failure));
}

ToolError FileFailure(const char* action, const std::string& path, int errorNumber)
{
    // Wrapped so that ReasonOf finds the number's text through its std::system_error branch.
    return FileFailure(action, path, std::system_error(errorNumber, std::generic_category()));
}
