#pragma once
// The verification-file store: keeps the code lists and the releases under the program
// folder in step with the release service. The start-up sync task calls SetRootDir, then
// CheckForNewCodeLists, CheckForLatestVerificationFiles(false) and, once the engine has
// loaded what they wrote, CheckForNewNotifications.

#include <string>
#include <vector>

#include "common/result.h"
#include "storage/records.h"

namespace storage {

// `rootdir` is the program folder followed by "/"; `API` the service's "…/v1" address.
void SetRootDir(const std::string& rootdir, const std::string& API);

// Makes bin/codelijsten and writes every code list the service sends.
common::Status CheckForNewCodeLists();

// Sends the stored manifest (or the empty one), unpacks the new releases, rewrites
// manifest.json and writes the missing win copies. `testMode` asks for releases that are
// not for production.
common::Status CheckForLatestVerificationFiles(bool testMode);

struct Notifications {
    std::vector<Notification> list;  // use it only when there is no error
    common::Status error;
};
Notifications CheckForNewNotifications();

}  // namespace storage
