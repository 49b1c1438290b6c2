#pragma once
// The command line: the program's "d" and the levelled logger's "v", "logger-app-name" and
// "logger-filename". Options are written "-name" or "-name=value" ("--name" works too); a
// switch takes a value only when it is attached with "=", and a text option takes the next
// word when none is attached. Parsing stops at the first word that is no option, or after "--".

#include <string>
#include <vector>

namespace shell {

struct Options {
    bool debug = true;            // "d"
    bool verbose = false;         // "v"
    std::string loggerAppName;    // "logger-app-name"
    std::string loggerFilename;   // "logger-filename"
};

// Either the options, or what to write on standard error before ending with status 2.
struct ParsedOptions {
    Options options;
    bool ok = true;
    std::string message;  // the parser's message and the option list
};

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& programName);

// The list of options with their help texts, as the usage message shows it.
std::string optionList();

}  // namespace shell
