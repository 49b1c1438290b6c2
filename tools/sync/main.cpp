// sorvani-sync PROGRAM_FOLDER BASE_ADDRESS: runs the start-up sync of the verification-file
// store against a release service, in the program's order, without the window.

#include <cstdio>
#include <filesystem>
#include <string>

#include "storage/storage.h"

namespace {

constexpr const char* kUsage =
    "Usage: sorvani-sync PROGRAM_FOLDER BASE_ADDRESS\n"
    "\n"
    "Fetches the code lists, the new releases and the notices from the release service at\n"
    "BASE_ADDRESS (for example https://127.0.0.1:8443/v1) into PROGRAM_FOLDER, as the\n"
    "program does at start. Prints each notice on its own line and a failed step's error on\n"
    "standard error. Exit status 0 when every step succeeded, else 1.\n";

// True when the status holds no error; otherwise prints the error text on stderr and returns
// false.
bool report(const common::Status& error) {
    if (!error) return true;
    std::fprintf(stderr, "%s\n", error->text.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ignored;
    std::string folder = std::filesystem::absolute(argv[1], ignored).lexically_normal().string();
    // Makes sure the folder ends in one separator: "/tmp/prog" becomes "/tmp/prog/", while a path
    // that already ends in '/' is left alone.
    if (folder.empty() || folder.back() != '/') folder += '/';

    storage::SetRootDir(folder, argv[2]);
    // Each report is called before "&& ok" is read, so every step runs and reports its error even
    // after an earlier step failed.
    bool ok = report(storage::CheckForNewCodeLists());
    ok = report(storage::CheckForLatestVerificationFiles(false)) && ok;
    storage::Notifications notices = storage::CheckForNewNotifications();
    // Notices are printed only when fetching them gave no error; an error makes the exit status 1.
    if (report(notices.error)) {
        for (const storage::Notification& notice : notices.list)
            std::printf("%s\n", notice.Message.c_str());
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
