#pragma once
// The engine's XML reader into records: the message header, the two envelope shapes, the rule
// sheets' report and "constraints.xml" are all read through it.
//
// Rules it keeps for every kind of record:
// - XML 1.0 in UTF-8 only: a declaration naming another version or another encoding fails
//   ("UTF-8" compared without letter case).
// - Bytes that are not UTF-8 fail only inside the names, attribute values and character data
//   that it reads; inside comments and processing instructions they pass, and whatever follows
//   the end of the root element is never looked at.
// - Only the five predefined entities and character references are resolved; any other
//   entity reference fails, whether or not a DTD declares it. No external file is ever read.
// - Elements are matched by their local name, letter case significant; the root's own name is
//   free. The root's attributes are kept in document order with the namespace declarations.
// - A text takes the element's own character data, CDATA included, entities resolved,
//   untrimmed; child elements do not contribute.
// - A text without a root element (blank, or character data without any element) fails with
//   "EOF".
//
// Reading is one pass into a small tree; `RecordView` then gives the record semantics:
// a single element that occurs more than once is the merge of its occurrences, later ones
// overriding earlier ones field by field, and a list is every occurrence in document order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace xslt {

struct XmlElement {
    std::string name;  // local name: what follows the last ':' of the qualified name
    // Every specified attribute in document order, qualified names as written
    // ("xmlns:xsi", "xsi:schemaLocation"), namespace declarations included.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // own character data
    std::vector<XmlElement> children;
};

// Elements deeper than this (the root is at depth 1) are still checked but not kept, so a
// hostile nesting costs no memory and no deep recursion.
inline constexpr size_t kRecordDepthLimit = 64;

common::Result<XmlElement> readXmlRecord(std::string_view xml,
                                         size_t keepDepth = kRecordDepthLimit);

// The same reading, leaving in `into` whatever was read before a failure (elements that were
// open at that moment included), for callers that use a record read in part.
common::Status readXmlRecordInto(std::string_view xml, XmlElement& into,
                                 size_t keepDepth = kRecordDepthLimit);

// A record over one or more occurrences of the same element (in document order).
class RecordView {
public:
    RecordView() = default;
    explicit RecordView(const XmlElement& element) : occurrences_{&element} {}

    bool present() const { return !occurrences_.empty(); }
    const std::vector<const XmlElement*>& occurrences() const { return occurrences_; }

    // The single child element `name`: every occurrence below every occurrence of this
    // record, merged (later fields override earlier ones).
    RecordView child(std::string_view name) const;

    // Each element `name` below this record, in document order, as a record of its own.
    std::vector<RecordView> list(std::string_view name) const;

    // The text of the last occurrence; "" when absent.
    std::string text() const;

    // The attribute of that local name from the last occurrence that has it.
    std::optional<std::string> attribute(std::string_view name) const;

    // A 64-bit decimal integer: an optional sign and digits, white space around them
    // ignored; an element without text reads as 0, and so does an absent one. Every
    // occurrence must read; the last one stands.
    common::Result<int64_t> integer() const;

private:
    std::vector<const XmlElement*> occurrences_;
};

}  // namespace xslt
