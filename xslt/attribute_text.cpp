/*
 * Reads attribute values from a start tag's own text. tagAttributes splits the tag into name and
 * quoted-text pairs as views into the tag, and attributeValue turns one quoted text into its value
 * through appendValue. appendValue resolves character references, the five predefined entities and
 * the given internal entities, following entities recursively up to kEntityDepth, and writes each
 * literal white-space character as one blank.
 */
#include "xslt/attribute_text.h"

#include <charconv>
#include <cstdint>

#include "common/utf8.h"

namespace xslt {
namespace {

// Entities nested deeper than this are not followed (Expat has bounded their expansion).
constexpr int kEntityDepth = 64;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t skipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && isXmlSpace(text[pos])) ++pos;
    return pos;
}

std::optional<char> predefinedEntity(std::string_view name) {
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "amp") return '&';
    if (name == "apos") return '\'';
    if (name == "quot") return '"';
    return std::nullopt;
}

// "#65" or "#x41": the code point of a character reference.
std::optional<uint32_t> characterReference(std::string_view reference) {
    // Drops the leading '#'. A following "x" selects base 16, so "#x41" and "#65" both give 0x41,
    // while "#" or "#x" alone leave an empty text and fail.
    reference.remove_prefix(1);
    int base = 10;
    if (!reference.empty() && reference.front() == 'x') {
        reference.remove_prefix(1);
        base = 16;
    }
    uint32_t codePoint = 0;
    auto [end, error] =
        std::from_chars(reference.data(), reference.data() + reference.size(), codePoint, base);
    // from_chars must consume the whole text; "#12a" stops early and is refused.
    if (reference.empty() || error != std::errc() || end != reference.data() + reference.size())
        return std::nullopt;
    // Zero, values past the Unicode range and surrogate halves are no characters.
    if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    return codePoint;
}

// Appends the value of `text`: the tag's own text (`inTag`), where a line end written as CR LF
// is one blank, or the replacement text of an entity, whose line ends were made LF when it
// was declared and whose CR can only come from a character reference.
bool appendValue(std::string& out, std::string_view text, const EntityTexts& entities,
                 int depth, bool inTag) {
    for (size_t pos = 0; pos < text.size();) {
        char c = text[pos];
        if (c != '&') {
            // In tag text a CR LF pair is one line end, so the CR is skipped and only the LF
            // becomes a blank.
            if (inTag && c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            out += isXmlSpace(c) ? ' ' : c;
            ++pos;
            continue;
        }
        // A reference runs from '&' to the next ';'; with no ';' the value cannot be read.
        size_t end = text.find(';', pos);
        if (end == std::string_view::npos) return false;
        std::string_view reference = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (!reference.empty() && reference.front() == '#') {
            std::optional<uint32_t> codePoint = characterReference(reference);
            if (!codePoint) return false;
            // A character reference is appended as is, not through the blank mapping, so "&#10;"
            // stays a line feed in the value.
            common::appendUtf8(out, *codePoint);
        } else if (std::optional<char> predefined = predefinedEntity(reference)) {
            out += *predefined;
        } else {
            auto entity = entities.find(std::string(reference));
            // An unknown name and a nesting at kEntityDepth both fail the whole value. The
            // replacement text is read with inTag false, so its CR LF pairs give two blanks.
            if (entity == entities.end() || depth >= kEntityDepth) return false;
            if (!appendValue(out, entity->second, entities, depth + 1, false)) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::string_view, std::string_view>> tagAttributes(std::string_view tag) {
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    // Skips the element name, which ends at white space, '>' or '/'.
    size_t pos = 1;  // after "<"
    while (pos < tag.size() && !isXmlSpace(tag[pos]) && tag[pos] != '>' && tag[pos] != '/')
        ++pos;
    while (true) {
        pos = skipSpace(tag, pos);
        if (pos >= tag.size() || tag[pos] == '>' || tag[pos] == '/') return attributes;
        size_t nameStart = pos;
        while (pos < tag.size() && !isXmlSpace(tag[pos]) && tag[pos] != '=') ++pos;
        std::string_view name = tag.substr(nameStart, pos - nameStart);
        pos = skipSpace(tag, pos);
        // A name without '=' makes the whole result empty, not just this attribute.
        if (pos >= tag.size() || tag[pos] != '=') return {};
        pos = skipSpace(tag, pos + 1);
        if (pos >= tag.size() || (tag[pos] != '"' && tag[pos] != '\'')) return {};
        // The value ends at the next quote of the same kind, so the other quote may stand inside
        // it.
        size_t close = tag.find(tag[pos], pos + 1);
        if (close == std::string_view::npos) return {};
        attributes.emplace_back(name, tag.substr(pos + 1, close - pos - 1));
        pos = close + 1;
    }
}

std::optional<std::string> attributeValue(std::string_view written, const EntityTexts& entities) {
    std::string value;
    value.reserve(written.size());
    if (!appendValue(value, written, entities, 0, true)) return std::nullopt;
    return value;
}

}  // namespace xslt
