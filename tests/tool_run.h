#pragma once

#include "tools/command_line.h"

#include <sstream>
#include <string>
#include <vector>

// What one run of housing-tool gave: its exit status and what it wrote to each stream.
struct ToolOutcome {
    int status;
    std::string out;
    std::string err;
};

// Runs housing-tool in this process with `args` (the command first), its streams kept.
inline ToolOutcome RunHousingTool(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunTool(args, ToolStreams{out, err, false});
    return ToolOutcome{status, out.str(), err.str()};
}
