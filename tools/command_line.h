#pragma once

#include "store/file_system.h"

#include <ostream>
#include <string>
#include <vector>

// Exit statuses of housing-tool.
enum ExitStatus : int { ExitOk = 0, ExitProblems = 1, ExitUnusable = 2, ExitBusy = 3 };

struct ToolStreams {
    std::ostream& out;
    std::ostream& err;
    // Whether the generator may draw its progress line on `err` (a terminal).
    bool showProgress = false;
};

// Runs one housing-tool command line (without the program name) and returns its exit status.
// Every file is reached through `system`. A command holds a lock on its database for its whole
// run: exclusive when it writes, shared when it only reads.
int RunTool(const std::vector<std::string>& args, const ToolStreams& streams, FileSystem& system = RealFileSystem());
