// Intake: the upload becomes the message text and the header record.
#include "xslt/intake.h"

#include <re2/re2.h>

#include "common/base64.h"
#include "xslt/intake_patterns.h"
#include "xslt/record_reader.h"

namespace xslt {
namespace {

// unmarshalDecoded refuses a decoded upload shorter than this before any envelope check or
// parsing, so a 499-byte upload fails even when it is well-formed XML.
constexpr size_t kMinimumMessageSize = 500;
// An envelope's namespace counts only within the first bytes of the decoded upload.
constexpr size_t kEnvelopeWindow = 500;

// Root / Header / BerichtIdentificatie / Dagtekening.
constexpr size_t kHeaderDepth = 4;
// Root / Body / valideerBericht / xmlBericht / envelopHeenbericht-ggk_Di01 / parameters /
// bericht / xmlBestand.
constexpr size_t kEnvelopeDepth = 8;

// The SOAP namespace counts only within the window, while the word xmlBestand counts anywhere. A
// true result only sends the text to getMessageFromStuf, which may still leave the whole upload as
// the message.
bool isEnvelope(std::string_view decoded) {
    if (RE2::PartialMatch(decoded.substr(0, kEnvelopeWindow), soapEnvelopePattern())) return true;
    return decoded.find("xmlBestand") != std::string_view::npos;
}

// Each step narrows the view to the named children of the current one. Once a name is missing the
// view stays empty, and text() at the end gives "".
RecordView chain(RecordView from, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) from = from.child(name);
    return from;
}

// Reading to depth four keeps Dagtekening. The record is built in a local and moved into message
// only after all three integers read, so a failure leaves message as it was. An absent integer
// element reads as 0.
common::Status readBericht(std::string_view text, Bericht& message) {
    auto root = readXmlRecord(text, kHeaderDepth);
    if (!root) return root.error();
    RecordView header = RecordView(*root).child("Header");
    Bericht read;
    read.Attributes = root->attributes;
    auto code = header.child("BerichtCode").integer();
    if (!code) return code.error();
    auto versie = header.child("BerichtVersie").integer();
    if (!versie) return versie.error();
    auto subversie = header.child("BerichtSubversie").integer();
    if (!subversie) return subversie.error();
    read.Header.BerichtCode = *code;
    read.Header.BerichtVersie = *versie;
    read.Header.BerichtSubversie = *subversie;
    read.Header.Dagtekening = header.child("BerichtIdentificatie").child("Dagtekening").text();
    RecordView decFact = header.child("DeclaratieFactuurIdentificatie");
    if (decFact.present()) read.Header.DecFactID = DecFactID{decFact.child("Begindatum").text()};
    message = std::move(read);
    return std::nullopt;
}

}  // namespace

bool isBase64(std::string_view message) { return common::decodeBase64(message).ok(); }

common::Result<std::string> getMessageFromStuf(std::string_view decoded) {
    // The two envelope shapes are one reading of the same text; if it fails, the search ends.
    auto root = readXmlRecord(decoded, kEnvelopeDepth);
    if (!root) return root.error();
    RecordView envelope(*root);
    std::string inner = chain(envelope, {"Body", "valideerBericht", "xmlBericht",
                                         "envelopHeenbericht-ggk_Di01", "parameters", "bericht",
                                         "xmlBestand"})
                            .text();
    // An empty xmlBestand text counts as not found, so the shorter shape, rooted at
    // envelopHeenbericht-ggk_Di01, is tried next.
    if (!inner.empty()) return inner;
    inner = chain(envelope, {"envelopHeenbericht-ggk_Di01", "parameters", "bericht", "xmlBestand"})
                .text();
    if (!inner.empty()) return inner;

    // These run only when the envelope reads but neither shape holds text. The xmlBestand match
    // stops at the first '<', and the xmlBericht match needs a line break after its opening tag.
    re2::StringPiece group;
    if (RE2::PartialMatch(decoded, xmlBestandPattern(), &group)) return std::string(group);
    if (RE2::PartialMatch(decoded, xmlBerichtPattern(), &group)) return std::string(group);
    return common::Error{"no inner message found"};
}

common::Result<std::string> unmarshalMessage(std::string_view file, Bericht& message) {
    auto decoded = common::decodeBase64(file);
    if (!decoded) return decoded.error();
    return unmarshalDecoded(std::move(*decoded), message);
}

common::Result<std::string> unmarshalDecoded(std::string decoded, Bericht& message) {
    if (decoded.size() < kMinimumMessageSize)
        return common::Error{"Message content not identified as valid message type"};

    std::string text = std::move(decoded);
    if (isEnvelope(text)) {
        auto inner = getMessageFromStuf(text);
        // No inner message, or an envelope that does not read: the whole upload is the message.
        if (inner) {
            auto innerDecoded = common::decodeBase64(*inner);
            // Inner text that decodes as base64 is replaced by its decoding. Otherwise it is used
            // as the reader returned it, with its entities already resolved.
            text = innerDecoded ? std::move(*innerDecoded) : std::move(*inner);
        }
    }

    // The unwrapped text is not measured against kMinimumMessageSize again, and it is returned
    // only when its header reads.
    if (auto error = readBericht(text, message)) return *error;
    return text;
}

}  // namespace xslt
