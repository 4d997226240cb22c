/*
 * Ends the process through std::exit, unless a replacement function is set: ExitProgram then calls
 * that and returns to its caller.
 */
#include "platform/program_exit.h"

#include <cstdlib>

namespace {

std::function<void(int)>& Replacement()
{
    static std::function<void(int)> replacement;
    return replacement;
}

} // namespace

void ExitProgram(int status)
{
    if (Replacement()) {
        Replacement()(status);
        return;
    }
    std::exit(status);
}

void SetProgramExit(std::function<void(int)> exit) { Replacement() = std::move(exit); }
