#include "storage/storage.h"

#include "common/log.h"
#include "common/path.h"
#include "storage/download.h"
#include "storage/files.h"
#include "storage/http_client.h"
#include "storage/json_decode.h"
#include "storage/settings.h"

namespace storage {

void SetRootDir(const std::string& rootdir, const std::string& API) {
    root = rootdir;
    APILink = API;
}

common::Status CheckForNewCodeLists() {
    for (const std::string& folder : {common::joinPath({root, "bin"}),
                                      common::joinPath({root, "bin", "codelijsten"})}) {
        if (auto error = makeFolders(folder)) common::printOut(error->text + "\n");
    }
    return requestNewCodeLists();
}

common::Status CheckForLatestVerificationFiles(bool testMode) {
    Manifest manifest;
    auto stored = readWholeFile(root + "manifest.json");
    if (!stored) {
        common::logLine("No manifest found locally, downloading all new releases");
    } else if (decodeManifest(*stored, manifest)) {
        common::logLine("Existing manifest is malformed, downloading all new releases");
    }
    return requestNewReleases(manifest, testMode);
}

Notifications CheckForNewNotifications() {
    Notifications result;
    auto body = sendRequest("GET", APILink + "/notifications/current", std::nullopt);
    if (!body) {
        result.error = body.error();
        return result;
    }
    result.error = decodeNotifications(*body, result.list);
    return result;
}

}  // namespace storage
