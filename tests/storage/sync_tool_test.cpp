// sorvani-sync, the command-line form of the start-up sync, against the demo service.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "store_test_support.h"

// Declared so that `posix_spawn` can hand the test's own environment on to the tool.
extern char** environ;

namespace storetest {
namespace {

// The result of one tool run: `status` stays -1 when the spawn fails or the tool does not exit
// normally, and `out` and `err` hold what the tool wrote to standard output and standard error.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Spawns the tool at SORVANI_SYNC_TOOL with standard output and standard error sent to two files
// in `scratch`, waits for it, then reads both files back. The files are opened with O_TRUNC, so a
// second run in the same scratch folder never sees the text of the first.
ToolRun runSyncTool(const fs::path& scratch, const std::vector<std::string>& args) {
    const std::string outFile = (scratch / "tool.out").string();
    const std::string errFile = (scratch / "tool.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv[0] is the tool's own path, and the caller's arguments follow it.
    std::vector<std::string> argv = {SORVANI_SYNC_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // `posix_spawn` wants a null-terminated array of `char*`. These pointers stay valid only while
    // `argv` lives and is not resized.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawn(&pid, SORVANI_SYNC_TOOL, &actions, nullptr, pointers.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A tool ended by a signal counts as -1, the same as a failed spawn.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

using SyncToolTest = ServiceTest;

// A full sync exits 0 and prints the notices to standard output, one per line, with their markup
// left as sent. The manifest and a code list file are written into the program folder.
TEST_F(SyncToolTest, SyncsAndPrintsTheNotices) {
    const ToolRun run = runSyncTool(scratch_, {program.string(), service->baseAddress()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Eerste melding\nSecond notice <b>&</b>\n");
    EXPECT_TRUE(fs::exists(program / "manifest.json"));
    EXPECT_TRUE(fs::exists(program / "bin/codelijsten/Gemeentes.csv"));
}

// With the code-list endpoint answering HTTP 500, the exit status is 1. Standard error names the
// failing GET with its full URL and the status, but the notices are still printed and the manifest
// is still written, so one failed step does not stop the others.
TEST_F(SyncToolTest, AFailedStepIsReportedAndTheOthersStillRun) {
    service->setFault(demo::Endpoint::CodeLists, demo::Fault::HtmlError500);
    const ToolRun run = runSyncTool(scratch_, {program.string(), service->baseAddress()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("GET \"" + service->baseAddress() +
                           "/codelists/current\": the service answered with HTTP status 500 Internal Server Error\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "Eerste melding\nSecond notice <b>&</b>\n");
    EXPECT_TRUE(fs::exists(program / "manifest.json"));
}

}  // namespace
}  // namespace storetest
