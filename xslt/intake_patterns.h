#pragma once
// The regular expressions of intake and identification. They run in Latin-1 mode, so that
// "." and [\s\S] match any byte: intake runs before OP192, and an envelope that is not UTF-8
// must still be unwrapped.

#include <re2/re2.h>

namespace xslt {

const RE2& soapEnvelopePattern();      // the SOAP 1.1 envelope namespace name
const RE2& xmlBestandPattern();        // xmlBestand>(.*?)<
const RE2& xmlBerichtPattern();        // xmlBericht>[\r\n]+([\s\S]*?)<\/xmlBericht>
const RE2& identificationPattern();    // namespace base, then (.*)/(\d_\d)/(.*)/schema

}  // namespace xslt
