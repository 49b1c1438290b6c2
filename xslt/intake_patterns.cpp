/*
 * Builds each intake regular expression once, on its first call, as a function-local static in
 * Latin-1 mode with error logging off. The identification pattern puts a namespace base first, and
 * a build can set that base through SORVANI_NAMESPACE_BASE.
 */
#include "xslt/intake_patterns.h"

#ifndef SORVANI_NAMESPACE_BASE
#define SORVANI_NAMESPACE_BASE "http://www.kavelo.example/"
#endif

namespace xslt {
namespace {

RE2::Options latin1() {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return options;
}

}  // namespace

const RE2& soapEnvelopePattern() {
    static const RE2 pattern("http://schemas.xmlsoap.org/soap/envelope/", latin1());
    return pattern;
}

const RE2& xmlBestandPattern() {
    static const RE2 pattern("xmlBestand>(.*?)<", latin1());
    return pattern;
}

const RE2& xmlBerichtPattern() {
    // [\s\S] spans line breaks, which "." in RE2 does not by default. The lazy group ends at the
    // first closing xmlBericht tag.
    static const RE2 pattern(R"(xmlBericht>[\r\n]+([\s\S]*?)<\/xmlBericht>)", latin1());
    return pattern;
}

const RE2& identificationPattern() {
    // The base goes in as it stands, so each "." in it matches any character.
    static const RE2 pattern(std::string(SORVANI_NAMESPACE_BASE) + R"((.*)/(\d_\d)/(.*)/schema)",
                             latin1());
    return pattern;
}

}  // namespace xslt
