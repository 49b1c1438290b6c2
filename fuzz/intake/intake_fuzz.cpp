// libFuzzer target over the message intake, as a validation takes an upload: the bytes as the
// decoded upload (intake, OP192, identification, then the code-list constraints against the
// fixture program folder), and the same bytes once more as the Base64 upload itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include <libxml/parser.h>

#include "xslt/codelists.h"
#include "xslt/dynamic_checks.h"
#include "xslt/engine.h"
#include "xslt/intake.h"

namespace {

void checkIdentified(const xslt::MessageDetails& id) {
    // Identification hands these on as path segments of the verification-file tree.
    for (std::string_view segment :
         {std::string_view(id.standard), std::string_view(id.messageType)}) {
        if (segment.find('/') != std::string_view::npos || segment == "." || segment == "..")
            std::abort();
    }
    if (id.dottedRelease.size() != id.underscoredRelease.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xslt::init();
    xslt::SetRootDir(SORVANI_FUZZ_PROGRAM_DIR);
    xslt::ReadAllCodelijsten();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The upload as it arrives: Base64 first.
    xslt::Bericht fromUpload;
    (void)xslt::unmarshalMessage(bytes, fromUpload);
    (void)xslt::checkOP192(bytes);
    (void)xslt::getMessageFromStuf(bytes);

    // The bytes as the decoded upload, in the order a validation takes them.
    xslt::Bericht bericht;
    auto text = xslt::unmarshalDecoded(std::string(bytes), bericht);
    if (!text) return 0;
    if (xslt::checkOP192Decoded(bytes)) return 0;
    auto details = xslt::getMessageDetails(bericht);
    if (!details) return 0;
    checkIdentified(*details);
    if (xslt::messageTypeMap().count(details->standard) == 0) return 0;

    std::string checked(bytes);
    if (checked.find("<?xml") == std::string::npos)
        checked.insert(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    std::lock_guard lock(xslt::engineMutex());
    (void)xslt::RunDynamicCS(details->messageType, checked, details->standard,
                             details->dottedRelease);
    xmlCleanupParser();
    return 0;
}
