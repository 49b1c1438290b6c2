// The handler's and the sync task's calls on the real engine and store.
#include "shell/message.h"
#include "shell/sync_task.h"
#include "storage/storage.h"
#include "xslt/codelists.h"
#include "xslt/engine.h"
#include "xslt/xsd_to_json.h"

namespace shell {

// Wraps the engine's free functions in the handler's Engine record, so the handler calls them only
// through its two std::function fields.
Engine validationEngine() {
    return Engine{[](std::string_view file) { return xslt::Validate(file); },
                  [](std::string_view file) { return xslt::ParseXSD(file); }};
}

SyncSteps engineAndStoreSteps() {
    // Each field forwards straight to the storage or xslt call of the same purpose; runSyncTask
    // fixes the order in which they run.
    SyncSteps steps;
    steps.engineSetRootDir = [](const std::string& rootdir) { xslt::SetRootDir(rootdir); };
    steps.storeSetRootDir = [](const std::string& rootdir, const std::string& api) {
        storage::SetRootDir(rootdir, api);
    };
    steps.checkForNewCodeLists = [] { return storage::CheckForNewCodeLists(); };
    steps.checkForLatestVerificationFiles = [](bool testMode) {
        return storage::CheckForLatestVerificationFiles(testMode);
    };
    steps.getReleases = [] { return xslt::GetReleases(); };
    steps.readAllCodelijsten = [] { xslt::ReadAllCodelijsten(); };
    // Flattens the store's notices to their Message texts in list order; when the store reports an
    // error, that error is returned instead and no message is passed on.
    steps.checkForNewNotifications = []() -> common::Result<std::vector<std::string>> {
        storage::Notifications notices = storage::CheckForNewNotifications();
        if (notices.error) return *notices.error;
        std::vector<std::string> messages;
        messages.reserve(notices.list.size());
        for (const storage::Notification& notice : notices.list) messages.push_back(notice.Message);
        return messages;
    };
    return steps;
}

}  // namespace shell
