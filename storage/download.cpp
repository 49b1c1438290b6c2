/*
 * Talks to the release service and writes what it sends into the store's folder.
 * requestNewCodeLists fetches and writes the current code lists. requestNewReleases sends the held
 * manifest, unpacks each new release and only then records the new manifest through
 * writeNewManifest.
 */
#include "storage/download.h"

#include <fmt/format.h>

#include "common/base64.h"
#include "common/log.h"
#include "common/path.h"
#include "storage/files.h"
#include "storage/http_client.h"
#include "storage/json_decode.h"
#include "storage/json_encode.h"
#include "storage/settings.h"
#include "storage/windhoos.h"

namespace storage {

common::Status requestNewCodeLists() {
    auto body = sendRequest("GET", APILink + "/codelists/current", std::nullopt);
    if (!body) return body.error();
    std::vector<Archive> records;
    // Code lists are written one by one; a failure returns at once and leaves the ones already
    // written in place.
    if (auto error = decodeArchives(*body, records)) return error;
    for (const Archive& record : records) {
        auto bytes = common::decodeBase64(record.Zip);
        if (!bytes) {
            common::logLine("Zip base64 encoding is malformed");
            return bytes.error();
        }
        if (auto error = writeCodeList(*bytes, record.Type)) return error;
    }
    return std::nullopt;
}

common::Status requestNewReleases(const Manifest& m, bool testMode) {
    // The stored manifest counts only for the mode it was written in: a production manifest sent
    // in test mode is replaced by an empty one, so nothing held for the other mode is reported as
    // held.
    const bool storedFits = m.Production == !testMode;
    const std::string body = encodeManifest(storedFits ? m : emptyManifest());
    const std::string url =
        APILink + "/releases/current?production=" + (testMode ? "false" : "true");
    auto reply = sendRequest("POST", url, body);
    if (!reply) return reply.error();

    Response response;
    if (auto error = decodeResponse(*reply, response)) return error;

    // A release that did not unpack whole must not be recorded as held, or the service
    // would never send it again: the others are still unpacked, but the manifest stays.
    std::string unpackFailures;
    if (response.Releases) {
        for (const auto& release : *response.Releases) {
            // A null element carries no release to unpack.
            if (!release) continue;
            common::logLine(fmt::format("New release found for: {} version: {}", release->Type,
                                        release->Version));
            auto bytes = common::decodeBase64(release->Zip);
            if (!bytes) {
                common::logLine("Zip base64 encoding is malformed");
                // A malformed archive ends the call before writeNewManifest, so the manifest stays
                // as it was.
                return bytes.error();
            }
            if (auto error = extractZip(*bytes, release->Type, release->Version)) {
                if (!unpackFailures.empty()) unpackFailures += "; ";
                unpackFailures +=
                    fmt::format("release {} {} could not be unpacked: {}", release->Type,
                                release->Version, error->text);
            }
        }
    }
    // All unpack failures are joined with "; " into one error, such as "release A 1 could not be
    // unpacked: x; release B 2 could not be unpacked: y".
    if (!unpackFailures.empty()) return common::Error{unpackFailures};
    return writeNewManifest(response.Manifest, testMode);
}

common::Status writeNewManifest(Manifest m, bool testMode) {
    // Records which mode the manifest belongs to, which requestNewReleases compares on the next
    // run.
    m.Production = !testMode;
    if (auto error = writeWholeFile(root + "manifest.json", encodeManifest(m))) return error;
    createPathToVerificationFiles();
    return std::nullopt;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

common::Status writeCodeList(std::string_view data, std::string_view name) {
    // A name that is not plain is skipped with success, so nothing is written outside the
    // codelijsten folder.
    if (!isPlainName(name)) return std::nullopt;
    return writeWholeFile(common::joinPath({root, "bin", "codelijsten", name}), data);
}

}  // namespace storage
