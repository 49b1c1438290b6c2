// Identification: standard, release and message type from the root's attribute values.
#include <re2/re2.h>
#include <utf8proc.h>

#include <algorithm>

#include "common/utf8.h"
#include "xslt/engine.h"
#include "xslt/intake.h"
#include "xslt/intake_patterns.h"

namespace xslt {
namespace {

// A segment that would step out of its folder in the verification-file tree.
bool unsafeSegment(std::string_view segment) {
    return segment.find('/') != std::string_view::npos || segment == "." || segment == "..";
}

// U+00DF, sharp s, has no simple upper-case mapping in Unicode; utf8proc raises it to U+1E9E
// all the same.
constexpr utf8proc_int32_t kSharpS = 0xDF;

// Unicode's simple upper-case mapping, one code point for one, beyond ASCII too.
std::string toUpper(std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t length = common::utf8SequenceLength(text, pos);
        if (length == 0) {
            upper += text[pos++];  // not UTF-8: kept as it is
            continue;
        }
        auto codePoint = static_cast<utf8proc_int32_t>(common::utf8CodePoint(text, pos, length));
        utf8proc_int32_t raised = codePoint == kSharpS ? codePoint : utf8proc_toupper(codePoint);
        common::appendUtf8(upper, static_cast<uint32_t>(raised));
        pos += length;
    }
    return upper;
}

}  // namespace

common::Result<MessageDetails> getMessageDetails(const Bericht& bericht) {
    bool matched = false;
    std::string standard, release, type;
    for (const auto& [name, value] : bericht.Attributes) {
        std::string s, r, t;
        if (!RE2::PartialMatch(value, identificationPattern(), &s, &r, &t)) continue;
        matched = true;
        standard = std::move(s);
        release = std::move(r);
        type = std::move(t);
        if (messageTypeMap().count(standard) != 0 && type != "basisschema") break;
    }
    if (!matched || unsafeSegment(standard) || unsafeSegment(type))
        return common::Error{"Message namespace not identified as a known message type"};

    MessageDetails details;
    details.standard = std::move(standard);
    details.dottedRelease = release;
    std::replace(details.dottedRelease.begin(), details.dottedRelease.end(), '_', '.');
    details.underscoredRelease = std::move(release);
    details.messageType = toUpper(type);
    return details;
}

}  // namespace xslt
