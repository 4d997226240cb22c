#pragma once

#include <map>
#include <string>
#include <vector>

// The arguments of one subcommand: its positional words and its options, each of which takes
// a value ("--format json", "--format=json", "-o FILE"). "--help" and "-h" ask for the help.
struct CommandArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    bool help = false;
};

struct OptionSpec {
    std::string name;
    char shortName = 0;
};

// Throws ToolError for an unknown option or one without its value.
CommandArgs ParseCommandArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options);

// A whole number written in full and inside [low, high]; ToolError naming `what` otherwise.
long ParseWholeNumber(const std::string& text, long low, long high, const std::string& what);
