#include "xslt/xsd_to_json.h"

#include <expat.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/json_writer.h"
#include "common/utf8.h"
#include "xslt/attribute_text.h"
#include "xslt/engine.h"
#include "xslt/intake.h"
#include "xslt/regular_file.h"
#include "xslt/xml_encoding.h"

namespace xslt {
namespace {

constexpr std::string_view kUnreadable = "\"\"\n";
constexpr uint32_t kNone = UINT32_MAX;

// The tree that the JSON form is written from. Nodes and member lists live in flat arrays
// linked by index (a node joins one list only, so it carries the link to the next one), so
// that neither building nor writing nor freeing the tree recurses, however deep the document
// nests.
class JsonTree {
public:
    static constexpr uint32_t kDocument = 0;

    // Sized from the document's length, so that the arrays rarely grow while reading; what
    // is reserved but never touched costs no memory.
    explicit JsonTree(size_t documentSize) {
        size_t estimate = documentSize / 16 + 16;
        nodes_.reserve(estimate);
        members_.reserve(estimate);
        texts_.reserve(documentSize / 2 + 16);
        nodes_.emplace_back();
    }

    uint32_t newNode() {
        nodes_.emplace_back();
        return static_cast<uint32_t>(nodes_.size() - 1);
    }

    void setText(uint32_t node, std::string_view text) {
        nodes_[node].textOffset = texts_.size();
        nodes_[node].textLength = text.size();
        texts_.append(text);
    }

    uint32_t keyId(std::string_view key) {
        auto found = keyIds_.find(key);
        if (found != keyIds_.end()) return found->second;
        auto id = static_cast<uint32_t>(keyNames_.size());
        auto inserted = keyIds_.emplace(std::string(key), id).first;
        keyNames_.push_back(inserted->first);
        return id;
    }

    // Adds the child to the end of the parent's list under the key.
    void append(uint32_t parent, uint32_t key, uint32_t child) {
        uint32_t member = findMember(parent, key);
        if (member == kNone) member = addMember(parent, key);
        Member& m = members_[member];
        if (m.lastNode == kNone) m.firstNode = child;
        else nodes_[m.lastNode].nextInList = child;
        m.lastNode = child;
        ++m.nodeCount;
    }

    std::string write(size_t sizeHint) const;

private:
    struct Node {
        size_t textOffset = 0;
        size_t textLength = 0;
        uint32_t firstMember = kNone;
        uint32_t lastMember = kNone;
        uint32_t memberCount = 0;
        uint32_t nextInList = kNone;  // the next node of the list this node belongs to
    };
    struct Member {
        uint32_t key;
        uint32_t firstNode;
        uint32_t lastNode;
        uint32_t nodeCount;
        uint32_t next;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    // Nodes with few keys are searched in place; past that, a node's keys are indexed, so a
    // hostile document with many distinct child names stays linear.
    static constexpr uint32_t kLinearKeys = 8;

    static uint64_t wideKey(uint32_t node, uint32_t key) {
        return static_cast<uint64_t>(node) << 32 | key;
    }

    uint32_t findMember(uint32_t node, uint32_t key) const {
        const Node& n = nodes_[node];
        if (n.memberCount <= kLinearKeys) {
            for (uint32_t m = n.firstMember; m != kNone; m = members_[m].next) {
                if (members_[m].key == key) return m;
            }
            return kNone;
        }
        auto found = wideMembers_.find(wideKey(node, key));
        return found == wideMembers_.end() ? kNone : found->second;
    }

    uint32_t addMember(uint32_t node, uint32_t key) {
        auto member = static_cast<uint32_t>(members_.size());
        members_.push_back(Member{key, kNone, kNone, 0, kNone});
        Node& n = nodes_[node];
        if (n.lastMember == kNone) n.firstMember = member;
        else members_[n.lastMember].next = member;
        n.lastMember = member;
        ++n.memberCount;
        if (n.memberCount == kLinearKeys + 1) {
            for (uint32_t m = n.firstMember; m != kNone; m = members_[m].next) {
                wideMembers_.emplace(wideKey(node, members_[m].key), m);
            }
        } else if (n.memberCount > kLinearKeys + 1) {
            wideMembers_.emplace(wideKey(node, key), member);
        }
        return member;
    }

    std::string_view text(uint32_t node) const {
        return std::string_view(texts_).substr(nodes_[node].textOffset, nodes_[node].textLength);
    }

    std::vector<Node> nodes_;
    std::vector<Member> members_;
    std::string texts_;
    std::unordered_map<std::string, uint32_t, KeyHash, std::equal_to<>> keyIds_;
    std::vector<std::string_view> keyNames_;
    std::unordered_map<uint64_t, uint32_t> wideMembers_;
};

// Most texts of a schema are plain ASCII with nothing to escape; those are copied whole.
void appendJsonText(std::string& out, std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\' || c == '<' || c == '>' ||
            c == '&') {
            common::appendJsonString(out, text);
            return;
        }
    }
    out += '"';
    out += text;
    out += '"';
}

std::string JsonTree::write(size_t sizeHint) const {
    std::string out;
    out.reserve(sizeHint);
    // One frame per object being written: the member in progress and the node of its list
    // whose value was written last.
    struct Frame {
        uint32_t member;
        uint32_t node;
        bool first;
    };
    std::vector<Frame> stack;
    auto open = [&](uint32_t node) {
        const Node& n = nodes_[node];
        if (n.firstMember == kNone) {
            appendJsonText(out, text(node));
            return;
        }
        out += '{';
        bool first = true;
        if (n.textLength != 0) {
            out += "\"#content\": ";
            appendJsonText(out, text(node));
            first = false;
        }
        stack.push_back(Frame{n.firstMember, kNone, first});
    };

    open(kDocument);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.node != kNone) {
            const Member& member = members_[frame.member];
            uint32_t next = nodes_[frame.node].nextInList;
            if (next != kNone) {
                frame.node = next;
                out += ", ";
                open(next);
                continue;
            }
            if (member.nodeCount > 1) out += ']';
            frame.member = member.next;
            frame.node = kNone;
        }
        if (frame.member == kNone) {
            out += '}';
            stack.pop_back();
            continue;
        }
        if (!frame.first) out += ", ";
        frame.first = false;
        const Member& member = members_[frame.member];
        out += '"';
        out += keyNames_[member.key];  // XML names need no escaping
        out += "\": ";
        if (member.nodeCount > 1) out += '[';
        frame.node = member.firstNode;
        open(member.firstNode);
    }
    out += '\n';
    return out;
}

// Letters, marks, numbers, punctuation and symbols stay; white space, control and format
// characters, unassigned and private-use code points are trimmed.
bool keptAtEnds(uint32_t cp) {
    if (cp < 0x80) return cp > 0x20 && cp < 0x7F;
    utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_SO;
}

std::string_view trimText(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        auto byte = static_cast<unsigned char>(text[begin]);
        if (byte < 0x80) {
            if (keptAtEnds(byte)) break;
            ++begin;
            continue;
        }
        size_t length = common::utf8SequenceLength(text, begin);
        if (length == 0 || keptAtEnds(common::utf8CodePoint(text, begin, length))) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        auto byte = static_cast<unsigned char>(text[end - 1]);
        if (byte < 0x80) {
            if (keptAtEnds(byte)) break;
            --end;
            continue;
        }
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        size_t length = common::utf8SequenceLength(text, start);
        if (length != end - start || keptAtEnds(common::utf8CodePoint(text, start, length))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// The name without its namespace prefix: "xs:element" gives "element", "xmlns:xs" gives
// "xs", and a name that is not of the form prefix:local stays whole.
std::string_view localName(std::string_view name) {
    size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == name.size() ||
        name.find(':', colon + 1) != std::string_view::npos) {
        return name;
    }
    return name.substr(colon + 1);
}

// Reads a UTF-8 document with Expat into the tree. Expat is given no DTD or external entity
// loading: an external entity reference fails the reading, and so does a reference to an
// entity that was never declared.
class Reader {
public:
    explicit Reader(size_t documentSize)
        : parser_(XML_ParserCreate("UTF-8")), tree_(documentSize) {
        if (parser_ == nullptr) return;
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, onStart, onEnd);
        XML_SetCharacterDataHandler(parser_, onText);
        XML_SetCdataSectionHandler(parser_, onCdataStart, onMarkup);
        XML_SetCommentHandler(parser_, onComment);
        XML_SetProcessingInstructionHandler(parser_, onProcessingInstruction);
        XML_SetDoctypeDeclHandler(parser_, onDoctypeStart, onMarkup);
        XML_SetSkippedEntityHandler(parser_, onSkippedEntity);
        XML_SetExternalEntityRefHandler(parser_, onExternalEntity);
        XML_SetEntityDeclHandler(parser_, onEntityDecl);
        XML_SetAttlistDeclHandler(parser_, onAttlistDecl);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~Reader() {
        if (parser_ != nullptr) XML_ParserFree(parser_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads until the end of the input or the first error; the tree keeps what was read.
    void read(std::string_view utf8) {
        if (parser_ == nullptr) return;
        document_ = utf8;
        constexpr size_t kChunk = size_t{1} << 30;
        do {
            size_t length = std::min(utf8.size(), kChunk);
            bool last = length == utf8.size();
            if (XML_Parse(parser_, utf8.data(), static_cast<int>(length), last ? 1 : 0) !=
                XML_STATUS_OK) {
                return;
            }
            utf8.remove_prefix(length);
        } while (!utf8.empty());
    }

    std::string write(size_t sizeHint) {
        endStretch();
        return tree_.write(sizeHint);
    }

private:
    struct Open {
        uint32_t node;
        uint32_t key;
    };

    uint32_t current() const { return open_.empty() ? JsonTree::kDocument : open_.back().node; }

    // A stretch of character data replaces the current node's text once it is complete.
    void endStretch() {
        if (!inStretch_) return;
        tree_.setText(current(), trimText(stretch_));
        stretch_.clear();
        inStretch_ = false;
    }

    static Reader& self(void* data) { return *static_cast<Reader*>(data); }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        Reader& r = self(data);
        r.endStretch();
        uint32_t node = r.tree_.newNode();
        // Only the attributes of the tag itself: those that a DTD adds as defaults are not.
        int specified = XML_GetSpecifiedAttributeCount(r.parser_);
        std::vector<std::pair<std::string_view, std::string_view>> written;
        if (r.tokenisedDeclared_) written = tagAttributes(r.currentTag());
        for (int i = 0; i + 1 < specified && attributes[i] != nullptr; i += 2) {
            r.attributeKey_.assign(1, '-');
            r.attributeKey_ += localName(attributes[i]);
            uint32_t attribute = r.tree_.newNode();
            std::optional<std::string> asWritten;
            auto n = static_cast<size_t>(i / 2);
            if (n < written.size() && written[n].first == attributes[i])
                asWritten = attributeValue(written[n].second, r.entities_);
            r.tree_.setText(attribute, asWritten ? std::string_view(*asWritten)
                                                 : std::string_view(attributes[i + 1]));
            r.tree_.append(node, r.tree_.keyId(r.attributeKey_), attribute);
        }
        r.open_.push_back(Open{node, r.tree_.keyId(localName(name))});
    }

    static void XMLCALL onEnd(void* data, const XML_Char* /*name*/) {
        Reader& r = self(data);
        r.endStretch();
        Open element = r.open_.back();
        r.open_.pop_back();
        r.tree_.append(r.current(), element.key, element.node);
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        Reader& r = self(data);
        r.stretch_.append(text, static_cast<size_t>(length));
        r.inStretch_ = true;
    }

    static void XMLCALL onMarkup(void* data) { self(data).endStretch(); }
    // A CDATA section is a stretch of its own, an empty one too.
    static void XMLCALL onCdataStart(void* data) {
        Reader& r = self(data);
        r.endStretch();
        r.inStretch_ = true;
    }
    static void XMLCALL onComment(void* data, const XML_Char*) { self(data).endStretch(); }
    static void XMLCALL onProcessingInstruction(void* data, const XML_Char*, const XML_Char*) {
        self(data).endStretch();
    }
    static void XMLCALL onDoctypeStart(void* data, const XML_Char*, const XML_Char*,
                                       const XML_Char*, int) {
        self(data).endStretch();
    }

    static void XMLCALL onSkippedEntity(void* data, const XML_Char*, int isParameterEntity) {
        if (isParameterEntity == 0) XML_StopParser(self(data).parser_, XML_FALSE);
    }

    static int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*,
                                        const XML_Char*, const XML_Char*) {
        return XML_STATUS_ERROR;
    }

    // The first declaration of an entity is the one that counts.
    static void XMLCALL onEntityDecl(void* data, const XML_Char* name, int isParameterEntity,
                                     const XML_Char* value, int length, const XML_Char*,
                                     const XML_Char*, const XML_Char*, const XML_Char*) {
        if (isParameterEntity != 0 || value == nullptr || length < 0) return;
        self(data).entities_.try_emplace(name, value, static_cast<size_t>(length));
    }

    static void XMLCALL onAttlistDecl(void* data, const XML_Char*, const XML_Char*,
                                      const XML_Char* type, const XML_Char*, int) {
        if (std::string_view(type) != "CDATA") self(data).tokenisedDeclared_ = true;
    }

    // The source text of the start tag being reported.
    std::string_view currentTag() const {
        XML_Index index = XML_GetCurrentByteIndex(parser_);
        int count = XML_GetCurrentByteCount(parser_);
        if (index < 0 || count <= 0 || static_cast<size_t>(index) >= document_.size()) return {};
        return document_.substr(static_cast<size_t>(index), static_cast<size_t>(count));
    }

    XML_Parser parser_;
    JsonTree tree_;
    std::vector<Open> open_;
    std::string stretch_;
    bool inStretch_ = false;
    std::string attributeKey_;
    std::string_view document_;
    EntityTexts entities_;
    bool tokenisedDeclared_ = false;  // values of such attributes are read from the tag
};

}  // namespace

std::string convertXSD(std::string_view xml) {
    common::Result<std::string_view> encoding = documentEncoding(xml);
    if (!encoding) return std::string(kUnreadable);
    std::string decoded;
    std::string_view utf8 = xml;
    if (*encoding != "UTF-8") {
        common::Result<std::string> text = decodeToUtf8(*encoding, xml);
        if (!text) return std::string(kUnreadable);
        decoded = std::move(*text);
        utf8 = decoded;
    }
    Reader reader(utf8.size());
    reader.read(utf8);
    return reader.write(utf8.size() + utf8.size() / 4 + 16);
}

std::string convertXSDFile(const std::string& path) {
    common::Result<std::string> bytes = readRegularFile(path);
    if (!bytes) return std::string(kUnreadable);
    return convertXSD(*bytes);
}

ParsedXSD createJSONSchema(const std::string& targetPath, const std::string& basePath) {
    ParsedXSD parsed;
    parsed.Target = convertXSDFile(targetPath);
    parsed.Base = convertXSDFile(basePath);
    return parsed;
}

// The intake and the identification run as for a validation, but no encoding rule, schema or
// rule sheet: this only hands out the two schema files of the message's release.
ParsedXSD ParseXSD(std::string_view file) {
    Bericht message;
    if (!unmarshalMessage(file, message)) return {};
    common::Result<MessageDetails> details = getMessageDetails(message);
    if (!details) return {};
    std::string version = getXSDVersion(details->standard, details->dottedRelease);
    std::string rootDir = root();
    std::string targetPath = createPathToVerificationFile(
        rootDir, details->standard, details->dottedRelease, details->underscoredRelease, version,
        details->messageType + ".xsd", "XSD");
    std::string basePath = createPathToVerificationFile(
        rootDir, details->standard, details->dottedRelease, details->underscoredRelease, version,
        "basisschema.xsd", "XSD");
    return createJSONSchema(targetPath, basePath);
}

}  // namespace xslt
