// The program `sorvani` itself, for what happens before any window: the command line, the
// build-time line at debug level, and a start that fails.
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

// Status is -1 unless the program ended normally. errors and log stay empty when their file was
// never written.
struct ProgramRun {
    int status = -1;
    std::string errors;  // standard error
    std::string log;     // the logger's file
};

// Runs the program with `args` and an environment without a display.
ProgramRun runProgram(std::vector<std::string> args) {
    // A fresh scratch folder per run holds the captured standard error and the log file, and it
    // also serves as APPDATA.
    sorvani_test::TempDir scratch;
    const std::string errFile = scratch.str() + "/stderr";
    const std::string logFile = scratch.str() + "/sorvani.log";
    // Both display variables are removed and the xcb platform is forced, so the program's start
    // finds no display.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb APPDATA=" + scratch.str() + " '" +
                          SORVANI_PROGRAM + "'";
    for (std::string& arg : args) {
        // Only the first "@LOG@" in an argument is replaced. The 5 is that marker's length.
        const size_t at = arg.find("@LOG@");
        if (at != std::string::npos) arg.replace(at, 5, logFile);
        command += " '" + arg + "'";
    }
    // Standard output is discarded, and only standard error is kept in a file.
    command += " 2>'" + errFile + "' >/dev/null";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    // A run killed by a signal has no exit status and is recorded as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream errors(errFile);
    std::ostringstream errorText;
    errorText << errors.rdbuf();
    run.errors = errorText.str();
    std::ifstream log(logFile);
    std::ostringstream logText;
    logText << log.rdbuf();
    run.log = logText.str();
    return run;
}

// Help, an unknown option, a bad boolean and a missing argument all end with status 2 and print
// the usage list on standard error.
TEST(Program, ABadCommandLineEndsWithStatusTwoAndTheOptionList) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-h"}, {"-help"}, {"-nope"}, {"-d=maybe"}, {"-logger-filename"}}) {
        const ProgramRun run = runProgram(args);
        EXPECT_EQ(run.status, 2) << args.front();
        EXPECT_NE(run.errors.find("Usage of "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("  -logger-filename string\n    \tthe logger's filename\n"), std::string::npos);
    }
}

TEST(Program, AFailedStartIsLoggedAsFatalWithStatusOne) {
    const ProgramRun run = runProgram({"-logger-app-name=start", "-logger-filename=@LOG@"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.log.find("[fatal] [app_name=start] running bootstrap failed: no display available"),
              std::string::npos)
        << run.log;
    // Without -v, the debug entry with the build time must not appear in the log.
    EXPECT_EQ(run.log.find("Running app built at"), std::string::npos) << "debug entries only with -v";
}

TEST(Program, WithVTheBuildTimeIsLoggedAtDebugLevel) {
    const ProgramRun run = runProgram({"-v", "-logger-filename=@LOG@"});
    EXPECT_EQ(run.status, 1);
    // SORVANI_BUILT_AT is joined to the literal at compile time. With no app name given, the tag
    // reads "[app_name=]".
    EXPECT_NE(run.log.find("[debug] [app_name=] Running app built at " SORVANI_BUILT_AT), std::string::npos) << run.log;
}

TEST(Program, ALogFileThatCannotBeOpenedIsAClearError) {
    // "/" is a folder, so the log file cannot be opened, and the reason goes to standard error
    // with status 1.
    const ProgramRun run = runProgram({"-logger-filename=/"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("opening log file / failed"), std::string::npos) << run.errors;
}

}  // namespace
