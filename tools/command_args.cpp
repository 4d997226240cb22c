/*
 * Splits the words of a subcommand into positionals, options and a help request, and reads bounded
 * whole numbers out of option values. The parser makes one pass from left to right, and the
 * command's option list decides which names it accepts. Values stay plain text; the caller judges
 * what they mean.
 */
#include "tools/command_args.h"

#include "tools/tool_error.h"

#include <charconv>

CommandArgs ParseCommandArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options)
{
    CommandArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters and so counts as a positional word.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        const bool isLong = arg.starts_with("--");
        const auto equals = arg.find('=');
        // Only long options split at "=": "-o=x" gives the name "o=x", which matches no short
        // name.
        const std::string name = isLong ? arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2)
                                        : arg.substr(1);
        const OptionSpec* known = nullptr;
        for (const OptionSpec& option : options) {
            if (isLong ? option.name == name : (name.size() == 1 && option.shortName == name[0])) {
                known = &option;
            }
        }
        if (known == nullptr) {
            throw ToolError("unknown option " + arg);
        }
        if (isLong && equals != std::string::npos) {
            parsed.options[known->name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like: "-o --help" stores "--help".
            parsed.options[known->name] = args[++i];
        } else {
            throw ToolError("option " + arg + " needs a value");
        }
    }
    return parsed;
}

long ParseWholeNumber(const std::string& text, long low, long high, const std::string& what)
{
    long value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts neither leading blanks nor a plus sign, and for "12x" it stops before
    // end.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        throw ToolError(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        ", not \"" + text + "\"");
    }
    return value;
}
