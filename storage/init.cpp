/*
 * Entry points of the store: SetRootDir stores `root` and `APILink`, which every check reads, so
 * it comes first. Each check runs inside outOfMemoryAsError, so a failed allocation anywhere in it
 * returns "out of memory" instead of throwing. The manifest path is `root` plus "manifest.json" by
 * plain concatenation, so `root` needs its trailing separator.
 */
#include "storage/storage.h"

#include <new>

#include "common/log.h"
#include "common/path.h"
#include "storage/download.h"
#include "storage/files.h"
#include "storage/http_client.h"
#include "storage/json_decode.h"
#include "storage/settings.h"

namespace storage {
namespace {

// Nothing that a request could not allocate (a reply, an archive, an entry) may end the
// program from the sync task's thread: it is that request's error instead.
template <class Request>
auto outOfMemoryAsError(Request request, decltype(request()) outOfMemory) {
    // The fallback has the request's own return type, so both branches return the same type.
    try {
        return request();
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    }
}

const common::Error kOutOfMemory{"out of memory"};

}  // namespace

void SetRootDir(const std::string& rootdir, const std::string& API) {
    root = rootdir;
    APILink = API;
}

common::Status CheckForNewCodeLists() {
    return outOfMemoryAsError(
        [] {
            for (const std::string& folder : {common::joinPath({root, "bin"}),
                                              common::joinPath({root, "bin", "codelijsten"})}) {
                // A folder that cannot be made is only printed; the code-list request runs
                // regardless.
                if (auto error = makeFolders(folder)) common::printOut(error->text + "\n");
            }
            return requestNewCodeLists();
        },
        kOutOfMemory);
}

common::Status CheckForLatestVerificationFiles(bool testMode) {
    return outOfMemoryAsError(
        [testMode] {
            Manifest manifest;
            auto stored = readWholeFile(root + "manifest.json");
            // A file that cannot be read, for whatever reason, leads to a request with a default
            // Manifest. A malformed one sends whatever decodeManifest could fill: nothing when the
            // text was not JSON, and the readable fields after a type error.
            if (!stored) {
                common::logLine("No manifest found locally, downloading all new releases");
            } else if (decodeManifest(*stored, manifest)) {
                common::logLine("Existing manifest is malformed, downloading all new releases");
            }
            return requestNewReleases(manifest, testMode);
        },
        kOutOfMemory);
}

Notifications CheckForNewNotifications() {
    return outOfMemoryAsError(
        [] {
            Notifications result;
            auto body = sendRequest("GET", APILink + "/notifications/current", std::nullopt);
            if (!body) {
                result.error = body.error();
                return result;
            }
            // On a decoding error the list still holds every notification that could be read.
            result.error = decodeNotifications(*body, result.list);
            return result;
        },
        Notifications{{}, kOutOfMemory});
}

}  // namespace storage
