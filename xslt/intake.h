#pragma once
// Message intake and identification: the upload becomes the message text and its header
// record, OP192 checks the decoded upload, the namespace gives standard, release and type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace xslt {

struct DecFactID {
    std::string BeginDate;  // Begindatum
};

struct Header {
    int64_t BerichtCode = 0;
    int64_t BerichtVersie = 0;
    int64_t BerichtSubversie = 0;
    std::string Dagtekening;  // BerichtIdentificatie/Dagtekening
    std::optional<xslt::DecFactID> DecFactID;  // absent without DeclaratieFactuurIdentificatie
};

struct Bericht {
    std::vector<std::pair<std::string, std::string>> Attributes;  // the root's, in order
    xslt::Header Header;
};

struct MessageDetails {
    std::string standard;            // "iwmo"
    std::string underscoredRelease;  // "2_3"
    std::string dottedRelease;       // "2.3"
    std::string messageType;         // "WMO301"
};

common::Result<std::string> unmarshalMessage(std::string_view file, Bericht& message);
// The intake from its second step on, for a caller that has decoded the upload already.
common::Result<std::string> unmarshalDecoded(std::string decoded, Bericht& message);
common::Result<std::string> getMessageFromStuf(std::string_view decoded);
bool isBase64(std::string_view message);

common::Status checkOP192(std::string_view file);
// OP192 on an upload already decoded.
common::Status checkOP192Decoded(std::string_view decoded);
bool checkUTF8(std::string_view decoded);
common::Status checkBOM(std::string_view decoded);

common::Result<MessageDetails> getMessageDetails(const Bericht& bericht);
std::string getXSDVersion(std::string_view iStandard, std::string_view namespaceDotSeperated);
std::string createPathToVerificationFile(std::string_view root, std::string_view iStandard,
                                         std::string_view namespaceDotSeperated,
                                         std::string_view namespaceRelease,
                                         std::string_view version, std::string_view fileName,
                                         std::string_view xsdOrXSLT);

}  // namespace xslt
