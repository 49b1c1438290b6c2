/*
 * Builds the program's spdlog logger and installs it as the default, so every later spdlog call
 * writes through it. chooseLogOutput picks the sink, and setUpLogger opens it and sets a pattern
 * whose "%*" and "%L" are filled by the two custom flag classes. fatal ends the process through
 * flushLogs, which flushes the logger and C's standard streams.
 */
#include "shell/logger.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/sinks/syslog_sink.h>
#include <spdlog/spdlog.h>

namespace shell {
namespace {

// "%*": the value of "logger-app-name".
class AppNameFlag final : public spdlog::custom_flag_formatter {
public:
    // Holds its own copy of the name; clone passes that name on, so every copy of the formatter
    // prints the same text.
    explicit AppNameFlag(std::string name) : name_(std::move(name)) {}
    void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
        dest.append(name_.data(), name_.data() + name_.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<AppNameFlag>(name_); }

private:
    std::string name_;
};

// "%L": the level's name; spdlog's highest level is what this program calls fatal.
class LevelFlag final : public spdlog::custom_flag_formatter {
public:
    // Writes spdlog's warn as "warning" and critical as "fatal"; the other listed levels keep
    // spdlog's own names.
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        std::string_view name;
        switch (msg.level) {
            case spdlog::level::trace: name = "trace"; break;
            case spdlog::level::debug: name = "debug"; break;
            case spdlog::level::info: name = "info"; break;
            case spdlog::level::warn: name = "warning"; break;
            case spdlog::level::err: name = "error"; break;
            case spdlog::level::critical: name = "fatal"; break;
            default: name = "off"; break;
        }
        dest.append(name.data(), name.data() + name.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelFlag>(); }
};

std::unique_ptr<spdlog::formatter> makeFormatter(const std::string& appName, bool withTime) {
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    formatter->add_flag<AppNameFlag>('*', appName);
    formatter->add_flag<LevelFlag>('L');
    // With time an entry reads like "[<date> <time>.<milliseconds>] [info] [app_name=x] text";
    // without it, "[info] [app_name=x] text".
    formatter->set_pattern(withTime ? "[%Y-%m-%d %H:%M:%S.%e] [%L] [app_name=%*] %v" : "[%L] [app_name=%*] %v");
    return formatter;
}

}  // namespace

// A file name wins even when standard output is a terminal: ("log.txt", true) gives File, ("",
// true) gives Terminal and ("", false) gives SystemLog.
LogOutput chooseLogOutput(std::string_view filename, bool stdoutIsTerminal) {
    if (!filename.empty()) return LogOutput::File;
    if (stdoutIsTerminal) return LogOutput::Terminal;
    return LogOutput::SystemLog;
}

common::Status setUpLogger(const LoggerOptions& options) {
    spdlog::sink_ptr sink;
    bool withTime = true;
    try {
        switch (chooseLogOutput(options.filename, ::isatty(STDOUT_FILENO) == 1)) {
            case LogOutput::File:
                // The false asks spdlog not to truncate, so entries are appended to an existing
                // file.
                sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(options.filename, false);
                break;
            case LogOutput::Terminal:
                sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
                break;
            case LogOutput::SystemLog:
                // The system log stamps its own time.
                sink = std::make_shared<spdlog::sinks::syslog_sink_mt>(
                    options.appName.empty() ? "sorvani" : options.appName, LOG_PID, LOG_USER, false);
                withTime = false;
                break;
        }
    } catch (const spdlog::spdlog_ex& failure) {
        // Only spdlog's own exception is caught here; any other exception leaves this function.
        return common::Error{"opening log file " + options.filename + " failed: " + failure.what()};
    }
    // The formatter is set on the sink, not the logger, and carries the app name as given, even
    // when the system log ident fell back to "sorvani".
    sink->set_formatter(makeFormatter(options.appName, withTime));
    auto logger = std::make_shared<spdlog::logger>("sorvani", sink);
    // Trace entries are dropped at both settings; -v only adds debug.
    logger->set_level(options.verbose ? spdlog::level::debug : spdlog::level::info);
    logger->flush_on(spdlog::level::trace);  // few entries; none may be lost at _Exit
    spdlog::set_default_logger(std::move(logger));
    return std::nullopt;
}

void flushLogs() {
    spdlog::default_logger_raw()->flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

void fatal(std::string_view text) {
    spdlog::critical("{}", text);
    flushLogs();
    // _Exit skips atexit handlers and static destructors, so the flushes above are the last
    // output.
    std::_Exit(1);
}

}  // namespace shell
