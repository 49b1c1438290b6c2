#pragma once
// XPath 1.0 over a message, for the code-list constraints: libxml2's tree and engine, no
// namespace prefixes, variables or extra functions bound, so a name test without a prefix
// matches only elements in no namespace. The caller holds the engine mutex.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include "common/result.h"

namespace xslt {

// The result of one evaluation: a node set (in document order), a text, a number or a truth
// value. Nodes taken from it stay valid while it lives.
class XPathResult {
public:
    bool isNodeSet() const;
    std::span<const xmlNodePtr> nodes() const;
    // A node set's string value of its first node ("" when empty); a text itself; a number
    // or a truth value in its text form.
    std::string text() const;

private:
    friend class XPathDocument;
    friend common::Result<XPathResult> evaluateXPath(std::string_view, xmlNodePtr);
    struct Free {
        void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
    };
    explicit XPathResult(xmlXPathObjectPtr object) : object_(object) {}
    std::unique_ptr<xmlXPathObject, Free> object_;
};

// A message parsed into a tree. Nothing outside the text is ever read: no DTD, no external
// entity, no network. The tree is never changed, so an expression evaluated from a node
// always gives the same result. For the document's lifetime, which is one run of the checks,
// each expression is compiled once, all evaluations share one XPath context, and results are
// kept for the next time the same question is asked: always from the document node (a check
// that runs for every node of a set asks the same question of the whole message each time),
// and from other nodes when the result is small, so that what is kept stays in proportion to
// the work already done.
class XPathDocument {
public:
    static common::Result<XPathDocument> parse(std::string_view text);

    // The document node above the root element.
    xmlNodePtr documentNode() const { return reinterpret_cast<xmlNodePtr>(doc_.get()); }

    // As the free functions below, for a context node of this document. The result and its
    // nodes stay valid as long as the caller holds it and the document lives.
    using Shared = std::shared_ptr<const XPathResult>;
    common::Result<Shared> evaluate(std::string_view expression, xmlNodePtr context);
    common::Result<Shared> evaluateNodeSet(std::string_view expression, xmlNodePtr context);

private:
    struct Free {
        void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
    };
    struct ContextFree {
        void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
    };
    struct CompiledFree {
        void operator()(xmlXPathCompExprPtr compiled) const { xmlXPathFreeCompExpr(compiled); }
    };
    using Compiled = std::unique_ptr<xmlXPathCompExpr, CompiledFree>;

    explicit XPathDocument(xmlDocPtr doc) : doc_(doc) {}
    // The compiled expression, or the compiler's error, made on first use.
    const common::Result<Compiled>& compiled(std::string_view expression);
    common::Result<XPathResult> evaluateAnew(std::string_view expression, xmlNodePtr context);

    std::unique_ptr<xmlDoc, Free> doc_;
    std::unique_ptr<xmlXPathContext, ContextFree> xpath_;
    std::map<std::string, common::Result<Compiled>, std::less<>> compiled_;
    std::map<xmlNodePtr, std::map<std::string, common::Result<Shared>, std::less<>>> results_;
};

// Compiles and evaluates `expression` with `context` as the context node.
common::Result<XPathResult> evaluateXPath(std::string_view expression, xmlNodePtr context);

// As above, failing when the result is not a node set.
common::Result<XPathResult> evaluateXPathNodeSet(std::string_view expression,
                                                 xmlNodePtr context);

// XPath 1.0 string-value of a node.
std::string stringValue(xmlNodePtr node);

// The parent of a node: the element for an attribute or namespace node, the document node
// for the root element, none for the document node.
xmlNodePtr parentOf(xmlNodePtr node);

// The XPath number value of a text (white space around it dropped, then an optional '-' and
// digits with at most one '.'; no exponent, no '+'), as a binary64 number, truncated toward
// zero; none when the text is no such number or the truncated value lies outside the 64-bit
// range.
std::optional<int64_t> truncatedNumberValue(std::string_view text);

}  // namespace xslt
