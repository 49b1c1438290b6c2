#pragma once
// The start-up sync task: tells the page that the download starts, brings the code lists and
// the releases up to date through the store, has the engine list the releases and load the
// code lists, tells the page how it went and hands on the service's notices. No failure stops
// the program; each is told to the page or logged.

#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/code_lists_ready.h"
#include "window/window_handle.h"

namespace shell {

// The engine's and the store's calls the task makes, in the order it makes them.
struct SyncSteps {
    std::function<void(const std::string& rootdir)> engineSetRootDir;
    std::function<void(const std::string& rootdir, const std::string& api)> storeSetRootDir;
    std::function<common::Status()> checkForNewCodeLists;
    std::function<common::Status(bool testMode)> checkForLatestVerificationFiles;
    std::function<common::Status()> getReleases;
    std::function<void()> readAllCodelijsten;
    std::function<common::Result<std::vector<std::string>>()> checkForNewNotifications;  // the messages
};

// The real engine and store.
SyncSteps engineAndStoreSteps();

void runSyncTask(const std::string& programFolder, const std::string& apiLink, window::Window& w,
                 const SyncSteps& steps, CodeListsReady& codeListsReady);

}  // namespace shell
