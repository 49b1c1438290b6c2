/*
 * Tests the shell logger against real files, a forked child and a pseudo-terminal. chooseLogOutput
 * picks where entries go. setUpLogger returns no value on success or an error with a text, and can
 * be called again to reconfigure. flushLogs has to run before a test reads what was written. The
 * Logger fixture gives each test a fresh temporary folder and puts back a sink-less default logger
 * afterwards, so no later test writes into a removed file.
 */
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "shell/logger.h"

namespace {

namespace fs = std::filesystem;

// An input stream that cannot be opened hands over no characters, so a missing file reads as an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Logger : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing Xs of this array in place, so after a successful call the
        // array holds the created folder's path.
        char pattern[] = "/tmp/shell-logger-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The sink-less logger is installed before the folder is removed, so later logging cannot
        // reach a file inside the deleted folder.
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("none"));  // no sinks
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string dir_;
};

// A non-empty filename chooses the file whatever the terminal flag says. Only an empty filename
// lets the flag choose between the terminal and the system log.
TEST(LogOutput, FileElseTerminalElseSystemLog) {
    EXPECT_EQ(shell::chooseLogOutput("x.log", true), shell::LogOutput::File);
    EXPECT_EQ(shell::chooseLogOutput("x.log", false), shell::LogOutput::File);
    EXPECT_EQ(shell::chooseLogOutput("", true), shell::LogOutput::Terminal);
    EXPECT_EQ(shell::chooseLogOutput("", false), shell::LogOutput::SystemLog);
}

TEST_F(Logger, AppendsToTheFileWithAppNameAndLevel) {
    const std::string file = dir_ + "/sorvani.log";
    { std::ofstream(file) << "earlier line\n"; }
    // The logger is set up twice on the same file. The pass with verbose false must drop debug
    // entries and keep info and error entries. The pass with verbose true must let debug through
    // as well.
    for (const bool verbose : {false, true}) {
        ASSERT_EQ(shell::setUpLogger({verbose, "my-app", file}), std::nullopt);
        spdlog::debug("debug entry {}", verbose);
        spdlog::info("info entry {}", verbose);
        spdlog::error("error entry {}", verbose);
    }
    shell::flushLogs();
    const std::string text = readFile(file);
    // rfind with position 0 only matches at the start, so this checks that the old line is still
    // the file's first line.
    EXPECT_EQ(text.rfind("earlier line\n", 0), 0u) << "the file was truncated";
    EXPECT_EQ(text.find("debug entry false"), std::string::npos);
    EXPECT_NE(text.find("[debug] [app_name=my-app] debug entry true"), std::string::npos) << text;
    EXPECT_NE(text.find("[info] [app_name=my-app] info entry false"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] [app_name=my-app] error entry true"), std::string::npos) << text;
}

TEST_F(Logger, AFileThatCannotBeOpenedIsAnError) {
    { std::ofstream(dir_ + "/plain-file") << "x"; }
    // Two paths that cannot be opened for writing: the folder itself, and a name below a regular
    // file.
    for (const std::string& file : {dir_, dir_ + "/plain-file/sorvani.log"}) {
        auto failed = shell::setUpLogger({false, "", file});
        ASSERT_TRUE(failed.has_value()) << file;
        EXPECT_EQ(failed->text.rfind("opening log file " + file + " failed: ", 0), 0u) << failed->text;
    }
}

TEST_F(Logger, FatalLogsFlushesAndEndsWithStatusOne) {
    const std::string file = dir_ + "/fatal.log";
    // The block runs in a child process. Status 3 marks a failed setup, so it cannot be mistaken
    // for fatal's status 1. The parent then reads the file, which shows that fatal flushed before
    // it ended the process.
    EXPECT_EXIT(
        {
            if (shell::setUpLogger({false, "fatal-app", file})) std::_Exit(3);
            shell::fatal("running bootstrap failed: no display");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(readFile(file).find("[fatal] [app_name=fatal-app] running bootstrap failed: no display"),
              std::string::npos);
}

TEST(LoggerOnTerminal, WritesToStandardOutputWhenItIsATerminal) {
    int master = -1;
    int slave = -1;
    // The child's standard output becomes the slave side. Standard output is then a terminal, and
    // an empty filename makes setUpLogger choose terminal output.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(master);
        ::dup2(slave, STDOUT_FILENO);
        // The forked child ends through _Exit, which skips exit handlers, so logs are flushed
        // explicitly first.
        if (shell::setUpLogger({false, "pty-app", ""})) std::_Exit(3);
        spdlog::info("hello terminal");
        shell::flushLogs();
        std::_Exit(0);
    }
    ::close(slave);
    std::string output;
    char buffer[512];
    while (true) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // A read cut short by a signal is retried. End of input or any other error stops reading.
        if (n < 0 && errno == EINTR) continue;
        break;  // EIO once the child's side is closed
    }
    ::close(master);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(output.find("[info] [app_name=pty-app] hello terminal"), std::string::npos) << output;
}

}  // namespace
