/*
 * Makes libxml2's external entity loader refuse every resource on a thread while a
 * MessageReadScope lives there, forwarding to the replaced loader otherwise; the first scope
 * installs the guard once.
 */
#include "xslt/xml_safety.h"

#include <libxml/parser.h>

#include <mutex>

static_assert(xslt::kMessageParseOptions == XML_PARSE_NONET);

namespace xslt {
namespace {

thread_local bool readingMessage = false;
xmlExternalEntityLoader defaultLoader = nullptr;

xmlParserInputPtr guardedLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    // libxml2 treats a refused resource like a missing one and goes on without it.
    if (readingMessage) return nullptr;
    return defaultLoader(url, id, context);
}

}  // namespace

void installEntityGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(guardedLoader);
    });
}

// Only the outermost scope on a thread clears the flag, so a nested scope's end keeps the refusal.
MessageReadScope::MessageReadScope() : outer_(!readingMessage) {
    installEntityGuard();
    readingMessage = true;
}

MessageReadScope::~MessageReadScope() {
    if (outer_) readingMessage = false;
}

}  // namespace xslt
