// libFuzzer target: any bytes as each reply of the release service (release reply, code
// lists, notices) and as a stored manifest.json. A manifest read, whole or in part, is sent
// back to the service as the store writes it, so what is written must read back to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "storage/json_decode.h"
#include "storage/json_encode.h"

namespace {

void checkWrittenReadsBack(const storage::Manifest& manifest) {
    const std::string written = storage::encodeManifest(manifest);
    storage::Manifest again;
    if (storage::decodeManifest(written, again)) std::abort();
    if (storage::encodeManifest(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);

    storage::Response response;
    (void)storage::decodeResponse(json, response);
    checkWrittenReadsBack(response.Manifest);

    std::vector<storage::Archive> codeLists;
    (void)storage::decodeArchives(json, codeLists);

    std::vector<storage::Notification> notices;
    (void)storage::decodeNotifications(json, notices);

    storage::Manifest manifest;
    (void)storage::decodeManifest(json, manifest);
    checkWrittenReadsBack(manifest);
    return 0;
}
