#include "xslt/record_reader.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <strings.h>
#include <cstring>
#include <memory>

#include "common/utf8.h"

namespace xslt {
namespace {

// Expat checks UTF-8 everywhere, comments included. Bytes that do not form UTF-8 are replaced
// by a harmless letter before parsing (same length, so offsets stay), and every event that
// the reader uses checks its own source range against their places.
struct Sanitized {
    std::string copy;             // empty when the input is valid UTF-8 as it stands
    std::vector<size_t> badBytes; // sorted offsets of the replaced bytes
};

Sanitized sanitize(std::string_view xml) {
    Sanitized out;
    size_t pos = 0;
    while ((pos = common::asciiRunEnd(xml, pos)) < xml.size()) {
        size_t length = common::utf8SequenceLength(xml, pos);
        if (length != 0) {
            pos += length;
            continue;
        }
        if (out.badBytes.empty()) out.copy.assign(xml);
        out.badBytes.push_back(pos);
        out.copy[pos] = 'x';
        ++pos;
    }
    return out;
}

bool isPredefinedEntity(std::string_view name) {
    return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
}

std::string_view localName(const char* qualified) {
    std::string_view name(qualified);
    size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

struct ParseState {
    XML_Parser parser = nullptr;
    std::string_view source;  // what Expat reads (sanitized when needed)
    const std::vector<size_t>* badBytes = nullptr;
    size_t keepDepth = kRecordDepthLimit;

    XmlElement root;
    std::vector<XmlElement*> kept;  // the open elements that are kept, innermost last
    size_t depth = 0;
    bool rootStarted = false;
    bool rootEnded = false;
    std::optional<common::Error> error;

    void fail(std::string text) {
        if (error) return;
        error = common::Error{"XML syntax error on line " +
                              std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                              std::move(text)};
        XML_StopParser(parser, XML_FALSE);
    }

    // The source bytes of the event being reported.
    std::string_view eventSource() const {
        XML_Index index = XML_GetCurrentByteIndex(parser);
        int count = XML_GetCurrentByteCount(parser);
        if (index < 0 || count <= 0) return {};
        auto start = static_cast<size_t>(index);
        if (start >= source.size()) return {};
        return source.substr(start, std::min(static_cast<size_t>(count), source.size() - start));
    }

    bool eventHasBadBytes() const {
        if (badBytes->empty()) return false;
        XML_Index index = XML_GetCurrentByteIndex(parser);
        int count = XML_GetCurrentByteCount(parser);
        if (index < 0 || count <= 0) return false;
        auto start = static_cast<size_t>(index);
        auto it = std::lower_bound(badBytes->begin(), badBytes->end(), start);
        return it != badBytes->end() && *it < start + static_cast<size_t>(count);
    }
};

// Expat expands entities declared in an internal DTD inside attribute values; the raw tag
// shows every reference, so the tag's own bytes are checked.
bool tagHasForeignEntity(std::string_view tag) {
    size_t pos = 0;
    while ((pos = tag.find('&', pos)) != std::string_view::npos) {
        ++pos;
        if (pos < tag.size() && tag[pos] == '#') continue;
        size_t end = tag.find(';', pos);
        if (end == std::string_view::npos) return true;
        if (!isPredefinedEntity(tag.substr(pos, end - pos))) return true;
        pos = end + 1;
    }
    return false;
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* state = static_cast<ParseState*>(data);
    if (state->error) return;
    if (state->eventHasBadBytes()) return state->fail("invalid UTF-8");
    if (tagHasForeignEntity(state->eventSource()))
        return state->fail("undefined entity in attribute value");
    ++state->depth;
    if (state->depth > state->keepDepth) return;
    XmlElement* element = nullptr;
    if (!state->rootStarted) {
        state->rootStarted = true;
        element = &state->root;
    } else {
        element = &state->kept.back()->children.emplace_back();
    }
    element->name = localName(name);
    // Attributes that an internal DTD supplies as defaults are not the message's own.
    int specified = XML_GetSpecifiedAttributeCount(state->parser);
    for (int i = 0; i + 1 < specified && atts[i] != nullptr; i += 2)
        element->attributes.emplace_back(atts[i], atts[i + 1]);
    state->kept.push_back(element);
}

void XMLCALL onEnd(void* data, const XML_Char* /*name*/) {
    auto* state = static_cast<ParseState*>(data);
    if (state->error) return;
    if (state->eventHasBadBytes()) return state->fail("invalid UTF-8");
    if (state->depth <= state->keepDepth) state->kept.pop_back();
    --state->depth;
    if (state->depth == 0) {
        // Whatever follows the root element is not the reader's business.
        state->rootEnded = true;
        XML_StopParser(state->parser, XML_FALSE);
    }
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
    auto* state = static_cast<ParseState*>(data);
    if (state->error) return;
    if (state->eventHasBadBytes()) return state->fail("invalid UTF-8");
    if (state->depth == 0 || state->depth > state->keepDepth || length <= 0) return;
    state->kept.back()->text.append(text, static_cast<size_t>(length));
}

void XMLCALL onXmlDecl(void* data, const XML_Char* version, const XML_Char* encoding,
                       int /*standalone*/) {
    auto* state = static_cast<ParseState*>(data);
    if (version != nullptr && std::strcmp(version, "1.0") != 0)
        return state->fail(std::string("unsupported XML version \"") + version +
                           "\"; only version 1.0 is supported");
    if (encoding != nullptr && strcasecmp(encoding, "UTF-8") != 0)
        state->fail(std::string("unsupported encoding \"") + encoding +
                    "\"; only UTF-8 is supported");
}

// With a default handler set, Expat leaves references to entities other than the predefined
// ones unexpanded and reports them here; each one is refused.
void XMLCALL onDefault(void* data, const XML_Char* text, int length) {
    auto* state = static_cast<ParseState*>(data);
    if (state->error || length <= 0 || text[0] != '&') return;
    std::string_view reference(text, static_cast<size_t>(length));
    state->fail("undefined entity " + std::string(reference));
}

void XMLCALL onSkippedEntity(void* data, const XML_Char* name, int /*isParameter*/) {
    static_cast<ParseState*>(data)->fail(std::string("undefined entity &") + name + ";");
}

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// White space as a number's surroundings: ASCII and the Unicode space characters.
bool isUnicodeSpace(uint32_t cp) {
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trimSpace(std::string_view text) {
    while (!text.empty()) {
        if (isAsciiSpace(text.front())) {
            text.remove_prefix(1);
            continue;
        }
        size_t length = common::utf8SequenceLength(text, 0);
        if (length < 2 || !isUnicodeSpace(common::utf8CodePoint(text, 0, length))) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        if (isAsciiSpace(text.back())) {
            text.remove_suffix(1);
            continue;
        }
        bool trimmed = false;
        for (size_t length = 2; length <= 4 && length <= text.size(); ++length) {
            size_t pos = text.size() - length;
            if (common::utf8SequenceLength(text, pos) == length &&
                isUnicodeSpace(common::utf8CodePoint(text, pos, length))) {
                text.remove_suffix(length);
                trimmed = true;
                break;
            }
        }
        if (!trimmed) break;
    }
    return text;
}

common::Result<int64_t> parseInteger(const XmlElement& element) {
    if (element.text.empty()) return int64_t{0};
    std::string_view number = trimSpace(element.text);
    bool negative = !number.empty() && number.front() == '-';
    std::string_view digits = number;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!allDigits)
        return common::Error{"invalid integer in element " + element.name + ": \"" +
                             element.text + "\""};
    // from_chars takes the minus sign but not the plus sign.
    std::string_view parsed = negative ? number : digits;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    if (ec != std::errc() || end != parsed.data() + parsed.size())
        return common::Error{"integer out of range in element " + element.name + ": \"" +
                             element.text + "\""};
    return value;
}

// Expat refuses character data outside an element as a syntax error. When that is where the
// reading stopped and no element follows, the text has no root element at all, which reads
// as the end of the input like an empty text. The rest is read as the content of an element
// of our own, so that markup in it is still checked and an element anywhere in it keeps the
// syntax error.
bool holdsNoElement(std::string_view rest) {
    constexpr std::string_view kOpen = "<sorvani-text>";
    constexpr std::string_view kClose = "</sorvani-text>";
    if (rest.find(kClose.substr(0, kClose.size() - 1)) != std::string_view::npos) return false;
    std::string wrapped;
    wrapped.reserve(kOpen.size() + rest.size() + kClose.size());
    wrapped.append(kOpen).append(rest).append(kClose);
    XmlElement content;
    if (readXmlRecordInto(wrapped, content, 2)) return false;
    return content.children.empty();
}

}  // namespace

common::Status readXmlRecordInto(std::string_view xml, XmlElement& into, size_t keepDepth) {
    Sanitized sanitized = sanitize(xml);
    std::string_view source = sanitized.badBytes.empty() ? xml : sanitized.copy;

    // The encoding given here overrides the declared one, so that a declaration naming another
    // encoding reaches our own check instead of Expat's decoder tables.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) return common::Error{"out of memory"};
    ParseState state;
    state.parser = parser.get();
    state.source = source;
    state.badBytes = &sanitized.badBytes;
    state.keepDepth = std::max<size_t>(keepDepth, 1);

    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetXmlDeclHandler(parser.get(), onXmlDecl);
    XML_SetDefaultHandler(parser.get(), onDefault);
    XML_SetSkippedEntityHandler(parser.get(), onSkippedEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // Expat takes its input length as an int; larger inputs go in pieces.
    constexpr size_t kChunk = size_t{1} << 30;
    size_t offset = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        size_t length = std::min(kChunk, source.size() - offset);
        bool last = offset + length == source.size();
        status = XML_Parse(parser.get(), source.data() + offset, static_cast<int>(length),
                           last ? XML_TRUE : XML_FALSE);
        offset += length;
    } while (status == XML_STATUS_OK && offset < source.size());

    into = std::move(state.root);
    if (state.error) return *state.error;
    if (state.rootEnded) return std::nullopt;
    if (status == XML_STATUS_OK && !state.rootStarted) return common::Error{"EOF"};
    XML_Error code = XML_GetErrorCode(parser.get());
    if (code == XML_ERROR_NO_ELEMENTS && !state.rootStarted) return common::Error{"EOF"};
    if (code == XML_ERROR_SYNTAX && !state.rootStarted) {
        XML_Index at = XML_GetCurrentByteIndex(parser.get());
        if (at >= 0 && static_cast<size_t>(at) <= xml.size() &&
            holdsNoElement(xml.substr(static_cast<size_t>(at))))
            return common::Error{"EOF"};
    }
    std::string reason = code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN
                             ? std::string("unexpected EOF")
                             : std::string(XML_ErrorString(code));
    return common::Error{"XML syntax error on line " +
                         std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " + reason};
}

common::Result<XmlElement> readXmlRecord(std::string_view xml, size_t keepDepth) {
    XmlElement root;
    if (auto error = readXmlRecordInto(xml, root, keepDepth)) return *error;
    return root;
}

RecordView RecordView::child(std::string_view name) const {
    RecordView out;
    for (const XmlElement* element : occurrences_)
        for (const XmlElement& c : element->children)
            if (c.name == name) out.occurrences_.push_back(&c);
    return out;
}

std::vector<RecordView> RecordView::list(std::string_view name) const {
    std::vector<RecordView> out;
    for (const XmlElement* element : occurrences_)
        for (const XmlElement& c : element->children)
            if (c.name == name) out.emplace_back(c);
    return out;
}

std::string RecordView::text() const {
    return occurrences_.empty() ? std::string() : occurrences_.back()->text;
}

std::optional<std::string> RecordView::attribute(std::string_view name) const {
    for (auto it = occurrences_.rbegin(); it != occurrences_.rend(); ++it)
        for (auto at = (*it)->attributes.rbegin(); at != (*it)->attributes.rend(); ++at)
            if (localName(at->first.c_str()) == name) return at->second;
    return std::nullopt;
}

common::Result<int64_t> RecordView::integer() const {
    int64_t value = 0;
    for (const XmlElement* element : occurrences_) {
        auto parsed = parseInteger(*element);
        if (!parsed) return parsed.error();
        value = *parsed;
    }
    return value;
}

}  // namespace xslt
