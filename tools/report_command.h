#pragma once

#include "tools/command_args.h"
#include "tools/command_line.h"

// housing-tool report PATH [--by district|office|kind|decade] [--format text|csv|json|html]
// [-o FILE]: the houses and flats of the database grouped, written to standard output or FILE.
int RunReport(const CommandArgs& args, const ToolStreams& streams, FileSystem& system);

// The help text of the command.
extern const char* const kReportHelp;
