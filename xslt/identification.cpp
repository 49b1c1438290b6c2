// Identification: standard, release and message type from the root's attribute values.
#include <re2/re2.h>

#include <algorithm>
#include <cctype>

#include "xslt/engine.h"
#include "xslt/intake.h"
#include "xslt/intake_patterns.h"

namespace xslt {
namespace {

// A segment that would step out of its folder in the verification-file tree.
bool unsafeSegment(std::string_view segment) {
    return segment.find('/') != std::string_view::npos || segment == "." || segment == "..";
}

std::string toUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return text;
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
    details.messageType = toUpper(std::move(type));
    return details;
}

}  // namespace xslt
