/*
 * Parses command-line words into Options using a fixed table of option specs, and writes the usage
 * text from the same table. parseOptions walks the words, looks each name up with findOption, then
 * either reads a switch value with parseSwitch or takes a text value, and stores it through
 * assign. Any bad word ends parsing at once through failure, which appends optionList to the
 * message.
 */
#include "shell/options.h"

#include <optional>
#include <string_view>

namespace shell {
namespace {

enum class Kind { Switch, Text };

struct OptionSpec {
    const char* name;
    Kind kind;
    const char* help;
    const char* defaultText;  // shown when it is not the zero value
};

// In name order, as the option list shows them.
constexpr OptionSpec kOptions[] = {
    {"d", Kind::Switch, "enables the debug mode", "true"},
    {"logger-app-name", Kind::Text, "the logger's app name", nullptr},
    {"logger-filename", Kind::Text, "the logger's filename", nullptr},
    {"v", Kind::Switch, "if true, then log level is debug", nullptr},
};

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

// Accepts exactly the listed spellings, so "yes" or "TrUe" give nullopt and a parse error.
std::optional<bool> parseSwitch(std::string_view value) {
    for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
        if (value == yes) return true;
    }
    for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
        if (value == no) return false;
    }
    return std::nullopt;
}

// Stores by the spec's name: switches take `on`, text options take `text`; a name not listed here
// changes nothing.
void assign(Options& options, const OptionSpec& spec, bool on, const std::string& text) {
    const std::string_view name = spec.name;
    if (name == "d") options.debug = on;
    else if (name == "v") options.verbose = on;
    else if (name == "logger-app-name") options.loggerAppName = text;
    else if (name == "logger-filename") options.loggerFilename = text;
}

ParsedOptions failure(const std::string& message, const std::string& programName) {
    ParsedOptions parsed;
    parsed.ok = false;
    // An empty message gives the usage alone, with no blank line before it.
    parsed.message = message.empty() ? "" : message + "\n";
    parsed.message += "Usage of " + programName + ":\n" + optionList();
    return parsed;
}

}  // namespace

std::string optionList() {
    std::string list;
    for (const OptionSpec& spec : kOptions) {
        std::string line = std::string("  -") + spec.name;
        // Example: "  -d" is 4 characters and keeps its help on the same line after a tab, while "
        // -logger-filename string" is longer and gets its help on the next line.
        if (spec.kind == Kind::Text) line += " string";
        // Short entries keep the help on their line; longer ones put it under them.
        line += line.size() <= 4 ? "\t" : "\n    \t";
        line += spec.help;
        if (spec.defaultText != nullptr) line += std::string(" (default ") + spec.defaultText + ")";
        list += line + "\n";
    }
    return list;
}

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& programName) {
    ParsedOptions parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" or any word not starting with '-' stops parsing with ok left true, and the
        // rest of the words are ignored.
        if (arg.size() < 2 || arg[0] != '-') break;  // the first word that is no option
        size_t dashes = 1;
        if (arg[1] == '-') {
            if (arg.size() == 2) break;  // "--" ends the options
            dashes = 2;
        }
        std::string_view body = std::string_view(arg).substr(dashes);
        // Rejects forms like "---v" and "-=x", whose name part starts with '-' or '='.
        if (body.empty() || body[0] == '-' || body[0] == '=') return failure("bad flag syntax: " + arg, programName);

        std::optional<std::string> value;
        std::string_view name = body;
        if (const size_t eq = body.find('='); eq != std::string_view::npos) {
            name = body.substr(0, eq);
            value = std::string(body.substr(eq + 1));
        }
        if (name == "h" || name == "help") {
            // "-h" and "-help" give the usage with no error line, as long as no option has that
            // name.
            if (!findOption(name)) return failure("", programName);
        }
        const OptionSpec* spec = findOption(name);
        if (spec == nullptr) return failure("flag provided but not defined: -" + std::string(name), programName);

        if (spec->kind == Kind::Switch) {
            bool on = true;
            // Without "=", a switch is turned on: "-d false" turns d on and leaves "false" as the
            // first non-option word.
            if (value) {
                const std::optional<bool> parsedSwitch = parseSwitch(*value);
                if (!parsedSwitch) {
                    return failure("invalid boolean value \"" + *value + "\" for -" + std::string(name) + ": parse error",
                                   programName);
                }
                on = *parsedSwitch;
            }
            assign(parsed.options, *spec, on, "");
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) return failure("flag needs an argument: -" + std::string(name), programName);
            // The next word is taken as it stands, so "-logger-filename -v" sets the filename to
            // "-v".
            value = args[++i];
        }
        assign(parsed.options, *spec, false, *value);
    }
    return parsed;
}

}  // namespace shell
