/*
 * Passes the arguments after the program name to RunTool and returns its result as exit status.
 */
#include "tools/command_line.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunTool(args, ToolStreams{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
}
