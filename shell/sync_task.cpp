/*
 * Runs the start-up updates in a fixed order on the caller's thread and reports each outcome to
 * the page as a named text message. Failed sends are only logged through logWrapped. Failed steps
 * are sent to the page or, for notices, dropped, so none of them keeps the task from
 * codeListsReady.open().
 */
#include "shell/sync_task.h"

#include <spdlog/spdlog.h>

namespace shell {
namespace {

void logWrapped(std::string_view context, const common::Error& cause) {
    spdlog::error("{}", common::wrap(context, cause).text);
}

void sendText(window::Window& w, const char* name, std::string_view text, std::string_view failureContext) {
    if (auto failed = w.SendMessage(window::textMessage(name, text))) logWrapped(failureContext, *failed);
}

}  // namespace

void runSyncTask(const std::string& programFolder, const std::string& apiLink, window::Window& w,
                 const SyncSteps& steps, CodeListsReady& codeListsReady) {
    sendText(w, "download.start", "Downloading latest validation files, please wait!",
             "sending download.start event failed");

    steps.engineSetRootDir(programFolder);
    // The store gets the folder with a trailing "/", while the engine gets it bare.
    steps.storeSetRootDir(programFolder + "/", apiLink);

    if (auto failed = steps.checkForNewCodeLists()) {
        sendText(w, "download.error", "Failed updating 'codelijsten': " + failed->text,
                 "sending download.error failed event failed");
    }
    if (auto failed = steps.checkForLatestVerificationFiles(false)) {
        sendText(w, "download.error", "Failed downloading new verification files: " + failed->text,
                 "sending download.error failed event failed");
    }
    const common::Status releases = steps.getReleases();
    if (releases) {
        // The entry's second part is the error itself, written straight after the text.
        spdlog::info("failed getting releases: {}{}", releases->text, releases->text);
        sendText(w, "download.error", "Failed indexing downloaded files:  " + releases->text,
                 "sending download.error indexing failed event failed");
    }

    steps.readAllCodelijsten();
    // Opened only after the code lists are read, and whatever the earlier steps returned, since
    // validations in the message handler wait on it.
    codeListsReady.open();

    if (!releases) {
        // "download.done" follows only when the releases were indexed; code-list and
        // verification-file failures do not hold it back.
        sendText(w, "download.done", "Downloading completed!", "sending downloading.done completed event failed");
    }

    auto notices = steps.checkForNewNotifications();
    if (!notices) return;
    for (const std::string& notice : *notices) {
        // A notice that cannot be shown is not worth a log entry of its own.
        (void)w.SendMessage(window::textMessage("download.done", notice));
    }
}

}  // namespace shell
