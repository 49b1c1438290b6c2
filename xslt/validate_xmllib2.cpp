/*
 * Checks a message text against an XSD file through libxml2. The schema is compiled from its path
 * first, and then the message is parsed in memory inside a MessageReadScope with
 * kMessageParseOptions. The parsed document is then validated, with each validity error passed
 * through collectSchemaError into a SchemaErrorSink. Every libxml2 object is held by a unique_ptr
 * with its matching free function, so each return path releases whatever was built. A schema or
 * message that cannot be read comes back as the error and is also printed; validity problems come
 * back as the value list.
 */
#include "xslt/validate_xmllib2.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "common/log.h"
#include "xslt/xml_safety.h"

namespace xslt {
namespace {

// Passed to libxml2 as the callback's void* context and read back in collectSchemaError.
struct SchemaErrorSink {
    SchemaErrors errors;
};

// libxml2 hands every validity error over as a format and its arguments. Only the first
// errors are kept, each cut to a fixed number of bytes without its final line break.
void collectSchemaError(void* context, const char* format, ...) {
    auto* sink = static_cast<SchemaErrorSink*>(context);
    // Once kMaxSchemaErrors (32) are held, later errors are dropped without notice.
    if (sink->errors.size() >= kMaxSchemaErrors) return;
    // One extra byte for the terminator, so vsnprintf keeps at most kMaxSchemaErrorBytes (1023)
    // bytes of text.
    char buffer[kMaxSchemaErrorBytes + 1];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A formatting failure drops that error.
    if (written < 0) return;
    std::string text(buffer);
    // Only a line break that survived the cut is removed.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    sink->errors.push_back(common::Error{std::move(text)});
}

// Prints the path with the cause, logs a hint line and returns the error for the caller to pass
// on.
common::Error schemaReadFailure(const std::string& schemaPath, std::string_view cause) {
    common::Error error{"failed to parse input from file: " + std::string(cause)};
    common::printOut("failed to parse XSD, dir: " + schemaPath + ": " + error.text);
    common::logLine("Could not read in XSD, maybe updating releases will help");
    return error;
}

struct SchemaParserFree {
    void operator()(xmlSchemaParserCtxtPtr p) const { xmlSchemaFreeParserCtxt(p); }
};
struct SchemaFree {
    void operator()(xmlSchemaPtr p) const { xmlSchemaFree(p); }
};
struct ParserFree {
    void operator()(xmlParserCtxtPtr p) const { xmlFreeParserCtxt(p); }
};
struct DocFree {
    void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
};
struct ValidFree {
    void operator()(xmlSchemaValidCtxtPtr p) const { xmlSchemaFreeValidCtxt(p); }
};

}  // namespace

common::Result<SchemaErrors> ValidateSchema(const std::string& message,
                                            const std::string& schemaPath) {
    // Imports of the schema resolve against the schema file's own place.
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> schemaParser(
        xmlSchemaNewParserCtxt(schemaPath.c_str()));
    if (!schemaParser) return schemaReadFailure(schemaPath, "failed to create parser");
    std::unique_ptr<xmlSchema, SchemaFree> schema(xmlSchemaParse(schemaParser.get()));
    if (!schema) return schemaReadFailure(schemaPath, "failed to parse schema");

    // The message comes from outside: no network, no external entity, no DTD file.
    MessageReadScope scope;
    // libxml2 takes lengths as int, so a longer message is refused before any parsing.
    if (message.size() > static_cast<size_t>(INT_MAX)) {
        common::Error error{"failed to create parse input: message too large"};
        common::printOut("failed to parse XML: " + error.text);
        return error;
    }
    const int size = static_cast<int>(message.size());
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(
        xmlCreateMemoryParserCtxt(message.data(), size));
    std::unique_ptr<xmlDoc, DocFree> doc;
    if (parser) {
        xmlCtxtUseOptions(parser.get(), kMessageParseOptions);
        doc.reset(xmlCtxtReadMemory(parser.get(), message.data(), size, nullptr, nullptr,
                                    kMessageParseOptions));
    }
    if (!doc) {
        const xmlError* last = parser ? xmlCtxtGetLastError(parser.get()) : nullptr;
        std::string reason = last != nullptr && last->message != nullptr ? last->message : "";
        if (!reason.empty() && reason.back() == '\n') reason.pop_back();
        int line = last != nullptr ? last->line : 0;
        common::Error error{"failed to create parse input: failed to document: Entity: line " +
                            std::to_string(line) + ": parser error : " + reason};
        common::printOut("failed to parse XML: " + error.text);
        return error;
    }

    std::unique_ptr<xmlSchemaValidCtxt, ValidFree> validator(xmlSchemaNewValidCtxt(schema.get()));
    // A validator that cannot be built is reported as a single schema error, not as a failure.
    if (!validator) return SchemaErrors{common::Error{"failed to build validator"}};
    SchemaErrorSink sink;
    // No warning callback is set, so only errors are collected.
    xmlSchemaSetValidErrors(validator.get(), collectSchemaError, nullptr, &sink);
    // A zero result means valid and gives an empty list; otherwise the errors collected so far are
    // returned.
    if (xmlSchemaValidateDoc(validator.get(), doc.get()) == 0) return SchemaErrors{};
    return std::move(sink.errors);
}

}  // namespace xslt
