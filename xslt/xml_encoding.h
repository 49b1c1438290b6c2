#pragma once
// Declared encodings of XML documents, read by the labels of the WHATWG Encoding Standard and
// turned into UTF-8, so that the XML reader itself only ever sees UTF-8.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace xslt {

// The WHATWG name of the encoding that a label stands for ("latin1" gives "windows-1252"),
// or the empty view for a label that the standard does not know. Surrounding ASCII white
// space is ignored and letter case does not matter.
std::string_view whatwgEncodingForLabel(std::string_view label);

// The value of the encoding pseudo-attribute of an XML declaration at the very start of the
// bytes; none when there is no declaration, it names no encoding, or it cannot be read.
std::optional<std::string_view> declaredEncodingLabel(std::string_view xml);

// The encoding the document's bytes are in, by WHATWG rules: a byte-order mark wins, then the
// declared label, then UTF-8. Fails for a declared label that is unknown.
common::Result<std::string_view> documentEncoding(std::string_view xml);

// The bytes of a document in the named WHATWG encoding, as UTF-8. A byte-order mark of that
// encoding is dropped; bytes that do not decode become U+FFFD. Fails for an encoding that
// this machine cannot decode (and for "replacement", which stands for no text at all).
// UTF-8 itself is not handled here: the XML reader checks it as it reads.
common::Result<std::string> decodeToUtf8(std::string_view encoding, std::string_view bytes);

}  // namespace xslt
