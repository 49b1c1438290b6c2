#include "xslt/xpath_document.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>

#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "xslt/xml_safety.h"

namespace xslt {
namespace {

// A bound on the work of one evaluation, so that a hostile expression ends with an error
// instead of running for hours over a large message.
constexpr unsigned long kXPathOperationLimit = 20'000'000;

// Results from nodes other than the document node are kept up to this many nodes.
constexpr size_t kKeptNodesBound = 16;

std::string trimmedMessage(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// libxml2 writes its errors to standard error unless a handler takes them; the texts are
// kept in the contexts' lastError, which is where they are read from.
void keepQuiet(void*, xmlErrorPtr) {}

std::string takeString(xmlChar* text) {
    if (text == nullptr) return {};
    std::string result(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return result;
}

bool isXPathSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

common::Error xpathError(const xmlError& error, std::string_view fallback) {
    std::string text = trimmedMessage(error.message);
    return common::Error{text.empty() ? std::string(fallback) : text};
}

xmlXPathContextPtr newXPathContext() {
    xmlXPathContextPtr xpath = xmlXPathNewContext(nullptr);
    if (xpath == nullptr) return nullptr;
    xpath->error = keepQuiet;
    xpath->opLimit = kXPathOperationLimit;
    return xpath;
}

// Puts a context, fresh or used before, into the state of a fresh one over `node`'s document,
// with `node` as the context node, so that no evaluation sees what an earlier one left.
void prepareXPathContext(xmlXPathContextPtr xpath, xmlNodePtr node) {
    xpath->doc = node->type == XML_NAMESPACE_DECL ? nullptr : node->doc;
    xpath->node = node;
    xpath->contextSize = -1;
    xpath->proximityPosition = -1;
    xpath->opCount = 0;
    xpath->depth = 0;
    xmlResetError(&xpath->lastError);
}

xmlXPathCompExprPtr compileXPath(xmlXPathContextPtr xpath, std::string_view expression) {
    std::string source(expression);
    return xmlXPathCtxtCompile(xpath, reinterpret_cast<const xmlChar*>(source.c_str()));
}

}  // namespace

common::Result<XPathDocument> XPathDocument::parse(std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        return common::Error{"document too large to parse"};
    }
    xmlInitParser();
    MessageReadScope scope;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr) return common::Error{"could not create a parser"};
    context->sax->serror = keepQuiet;
    xmlDocPtr doc = xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()),
                                      nullptr, nullptr, kMessageParseOptions);
    if (doc == nullptr) {
        const xmlError* error = xmlCtxtGetLastError(context);
        std::string message = error != nullptr ? trimmedMessage(error->message) : "";
        int line = error != nullptr ? error->line : 0;
        xmlFreeParserCtxt(context);
        if (message.empty()) message = "document is not well-formed";
        return common::Error{fmt::format("line {}: {}", line, message)};
    }
    xmlFreeParserCtxt(context);
    return XPathDocument(doc);
}

bool XPathResult::isNodeSet() const { return object_->type == XPATH_NODESET; }

std::span<const xmlNodePtr> XPathResult::nodes() const {
    const xmlNodeSet* set = object_->nodesetval;
    if (!isNodeSet() || set == nullptr || set->nodeNr <= 0 || set->nodeTab == nullptr) return {};
    return {set->nodeTab, static_cast<size_t>(set->nodeNr)};
}

std::string XPathResult::text() const {
    if (isNodeSet()) {
        auto all = nodes();
        return all.empty() ? std::string() : stringValue(all.front());
    }
    return takeString(xmlXPathCastToString(object_.get()));
}

common::Result<XPathResult> evaluateXPath(std::string_view expression, xmlNodePtr context) {
    if (context == nullptr) return common::Error{"no context node"};
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> xpath(newXPathContext(),
                                                                          xmlXPathFreeContext);
    if (!xpath) return common::Error{"could not create an XPath context"};
    prepareXPathContext(xpath.get(), context);
    std::unique_ptr<xmlXPathCompExpr, decltype(&xmlXPathFreeCompExpr)> compiled(
        compileXPath(xpath.get(), expression), xmlXPathFreeCompExpr);
    if (!compiled) return xpathError(xpath->lastError, "invalid expression");
    prepareXPathContext(xpath.get(), context);
    xmlXPathObjectPtr object = xmlXPathCompiledEval(compiled.get(), xpath.get());
    if (object == nullptr) return xpathError(xpath->lastError, "evaluation failed");
    return XPathResult(object);
}

const common::Result<XPathDocument::Compiled>& XPathDocument::compiled(
    std::string_view expression) {
    auto found = compiled_.find(expression);
    if (found != compiled_.end()) return found->second;
    prepareXPathContext(xpath_.get(), documentNode());
    Compiled made(compileXPath(xpath_.get(), expression));
    common::Result<Compiled> entry = made ? common::Result<Compiled>(std::move(made))
                                          : xpathError(xpath_->lastError, "invalid expression");
    return compiled_.emplace(std::string(expression), std::move(entry)).first->second;
}

common::Result<XPathResult> XPathDocument::evaluateAnew(std::string_view expression,
                                                        xmlNodePtr context) {
    if (!xpath_) {
        xpath_.reset(newXPathContext());
        if (!xpath_) return common::Error{"could not create an XPath context"};
    }
    const common::Result<Compiled>& expr = compiled(expression);
    if (!expr) return expr.error();
    prepareXPathContext(xpath_.get(), context);
    xmlXPathObjectPtr object = xmlXPathCompiledEval(expr->get(), xpath_.get());
    if (object == nullptr) return xpathError(xpath_->lastError, "evaluation failed");
    return XPathResult(object);
}

common::Result<XPathDocument::Shared> XPathDocument::evaluate(std::string_view expression,
                                                              xmlNodePtr context) {
    if (context == nullptr) return common::Error{"no context node"};
    // A namespace node is a copy owned by the result that holds it, not by the tree: its
    // address does not name it for longer than that result lives.
    const bool keyed = context->type != XML_NAMESPACE_DECL;
    if (keyed) {
        auto byNode = results_.find(context);
        if (byNode != results_.end()) {
            auto found = byNode->second.find(expression);
            if (found != byNode->second.end()) return found->second;
        }
    }
    common::Result<Shared> result = [&]() -> common::Result<Shared> {
        auto fresh = evaluateAnew(expression, context);
        if (!fresh) return fresh.error();
        return std::make_shared<const XPathResult>(std::move(*fresh));
    }();
    if (keyed &&
        (context == documentNode() || !result || (*result)->nodes().size() <= kKeptNodesBound)) {
        results_[context].emplace(std::string(expression), result);
    }
    return result;
}

common::Result<XPathDocument::Shared> XPathDocument::evaluateNodeSet(std::string_view expression,
                                                                     xmlNodePtr context) {
    auto result = evaluate(expression, context);
    if (result && !(*result)->isNodeSet()) {
        return common::Error{"expression does not evaluate to a node set"};
    }
    return result;
}

common::Result<XPathResult> evaluateXPathNodeSet(std::string_view expression,
                                                 xmlNodePtr context) {
    auto result = evaluateXPath(expression, context);
    if (result && !result->isNodeSet()) {
        return common::Error{"expression does not evaluate to a node set"};
    }
    return result;
}

std::string stringValue(xmlNodePtr node) {
    if (node == nullptr) return {};
    return takeString(xmlXPathCastNodeToString(node));
}

xmlNodePtr parentOf(xmlNodePtr node) {
    if (node == nullptr) return nullptr;
    switch (node->type) {
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return nullptr;
        case XML_NAMESPACE_DECL: {
            // A namespace node of a node set is a copy whose `next` names its element.
            auto* ns = reinterpret_cast<xmlNsPtr>(node);
            auto* owner = reinterpret_cast<xmlNodePtr>(ns->next);
            return owner != nullptr && owner->type == XML_ELEMENT_NODE ? owner : nullptr;
        }
        default:
            return node->parent;
    }
}

std::optional<int64_t> truncatedNumberValue(std::string_view text) {
    // The form of an XPath 1.0 number; libxml2 reads an exponent besides, which XPath does not.
    std::string_view number = text;
    while (!number.empty() && isXPathSpace(number.front())) number.remove_prefix(1);
    while (!number.empty() && isXPathSpace(number.back())) number.remove_suffix(1);
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    size_t point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    auto allDigits = [](std::string_view digits) {
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
        }
        return true;
    };
    if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;

    // The value is the binary64 number that the XPath engine makes of the text, not the
    // decimal digits: 7.99999999999999999 is 8 there.
    std::string terminated(text);
    double value = std::trunc(
        xmlXPathCastStringToNumber(reinterpret_cast<const xmlChar*>(terminated.c_str())));
    // -2^63 is a 64-bit integer; 2^63 is the first value above the range.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isnan(value) || value < -kLimit || value >= kLimit) return std::nullopt;
    return static_cast<int64_t>(value);
}

}  // namespace xslt
