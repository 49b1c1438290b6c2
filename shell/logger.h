#pragma once
// The levelled logger: debug, info, error and fatal entries, each carrying "app_name".
// It is spdlog's default logger, so every part of the program logs through spdlog's calls.

#include <string>
#include <string_view>

#include "common/result.h"

namespace shell {

enum class LogOutput { File, Terminal, SystemLog };

// Where entries go: the named file, else standard output when it is a terminal, else the
// system log.
LogOutput chooseLogOutput(std::string_view filename, bool stdoutIsTerminal);

struct LoggerOptions {
    bool verbose = false;       // debug entries too
    std::string appName;        // "app_name" of every entry
    std::string filename;       // appended to, never truncated
};

// Makes the logger and installs it as spdlog's default. A file that cannot be opened is an
// error; the previous default stays in place then.
common::Status setUpLogger(const LoggerOptions& options);

// Logs at the highest level, flushes and ends the process with status 1 (without running
// static destructors, since the sync task may still run).
[[noreturn]] void fatal(std::string_view text);

// Flushes every entry written so far.
void flushLogs();

}  // namespace shell
