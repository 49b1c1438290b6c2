#pragma once
// Attribute values as the tag writes them. A DTD that declares an attribute with a tokenised
// type (ID, NMTOKENS, an enumeration, ...) makes Expat trim the value and fold its runs of
// blanks; read again from the tag's own text, the value is what it is without such a
// declaration: references resolved, each white-space character one blank, nothing folded.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xslt {

// The replacement texts of the internal general entities, by name.
using EntityTexts = std::unordered_map<std::string, std::string>;

// The attributes of a well-formed start tag ("<a b='1' c=\"2\">" or "<a/>") in the tag's
// order: each name with the text between its quotes.
std::vector<std::pair<std::string_view, std::string_view>> tagAttributes(std::string_view tag);

// The value that the text between an attribute's quotes stands for; none when it refers to an
// entity that `entities` does not hold, nests entities too deeply, or holds a reference that
// cannot be read (Expat has refused those already).
std::optional<std::string> attributeValue(std::string_view written, const EntityTexts& entities);

}  // namespace xslt
