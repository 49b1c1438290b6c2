/*
 * Tests parseOptions, which takes the arguments after the program name, together with the name to
 * show in the usage line. It returns ok, a message and the options. One or two dashes both work. A
 * switch takes a value only after "=". A text option takes "=value" or the next word. Parsing
 * stops at the first other word, at "--" or at "-", and a later repeat overrides an earlier one.
 * Help and errors give a first line, then "Usage of <name>:" and the list.
 */
#include <gtest/gtest.h>

#include "shell/options.h"

namespace {

using shell::parseOptions;

// The exact option list expected after the usage line, in name order. A switch's description
// follows a tab on the same line. A text option shows its type word and has its description on the
// next line.
const char* const kList =
    "  -d\tenables the debug mode (default true)\n"
    "  -logger-app-name string\n"
    "    \tthe logger's app name\n"
    "  -logger-filename string\n"
    "    \tthe logger's filename\n"
    "  -v\tif true, then log level is debug\n";

TEST(Options, DefaultsAndAcceptedForms) {
    struct Case {
        std::vector<std::string> args;
        bool debug;
        bool verbose;
        std::string appName;
        std::string filename;
    } cases[] = {
        {{}, true, false, "", ""},
        {{"-d=false"}, false, false, "", ""},
        {{"--d=false"}, false, false, "", ""},
        {{"-d=0", "-v"}, false, true, "", ""},
        {{"-d", "false"}, true, false, "", ""},  // a following word is no value of a switch
        {{"-v=T", "-d=F"}, false, true, "", ""},
        {{"-logger-app-name", "app", "-logger-filename=/tmp/x.log"}, true, false, "app", "/tmp/x.log"},
        {{"--logger-app-name=a=b"}, true, false, "a=b", ""},
        {{"-logger-filename", "-v"}, true, false, "", "-v"},  // a text option takes the next word
        {{"word", "-d=false"}, true, false, "", ""},           // options end at the first other word
        {{"--", "-d=false"}, true, false, "", ""},
        {{"-", "-d=false"}, true, false, "", ""},
        {{"-d=false", "-d=true"}, true, false, "", ""},
    };
    for (const Case& c : cases) {
        // The program name affects only the usage line, so any name will do here.
        const shell::ParsedOptions parsed = parseOptions(c.args, "sorvani");
        ASSERT_TRUE(parsed.ok) << ::testing::PrintToString(c.args) << parsed.message;
        EXPECT_EQ(parsed.options.debug, c.debug) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.options.verbose, c.verbose) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.options.loggerAppName, c.appName) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.options.loggerFilename, c.filename) << ::testing::PrintToString(c.args);
    }
}

TEST(Options, BadCommandLinesGiveTheMessageAndTheList) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // first line; the usage follows
    } cases[] = {
        {{"-h"}, ""},
        {{"-help"}, ""},
        {{"--help"}, ""},
        {{"-x"}, "flag provided but not defined: -x\n"},
        {{"--nope=1"}, "flag provided but not defined: -nope\n"},
        {{"-d=maybe"}, "invalid boolean value \"maybe\" for -d: parse error\n"},
        {{"-v="}, "invalid boolean value \"\" for -v: parse error\n"},
        {{"-logger-filename"}, "flag needs an argument: -logger-filename\n"},
        {{"---d"}, "bad flag syntax: ---d\n"},
        {{"-=x"}, "bad flag syntax: -=x\n"},
    };
    // For help the first line is empty. An unknown name is reported with one dash and without its
    // value, so "--nope=1" becomes "-nope". A switch with an empty value after "=" is an invalid
    // boolean. A text option at the end has no argument. Three dashes, or an empty name before
    // "=", is bad syntax.
    for (const Case& c : cases) {
        const shell::ParsedOptions parsed = parseOptions(c.args, "./sorvani");
        EXPECT_FALSE(parsed.ok) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.message, c.message + "Usage of ./sorvani:\n" + kList) << ::testing::PrintToString(c.args);
    }
}

}  // namespace
