#include "xslt/transform.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>

#include <climits>

#include "xslt/xml_safety.h"

namespace xslt {

xmlDocPtr YOLO_READMEMO(const char* buffer, int size) {
    MessageReadScope scope;
    return xmlReadMemory(buffer, size, nullptr, nullptr, XML_PARSE_HUGE | kMessageParseOptions);
}

std::string transformXSLT(std::string_view message, const std::string& sheetPath) {
    // Every step runs on every call: the libraries take null inputs and free null handles,
    // so the clean-ups at the end always happen.
    xmlSubstituteEntitiesDefault(1);
    xsltStylesheetPtr sheet = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(
        sheetPath.c_str()));
    // A message beyond the libraries' int length cannot be handed over whole: no document.
    xmlDocPtr input = message.size() <= static_cast<size_t>(INT_MAX)
                          ? YOLO_READMEMO(message.data(), static_cast<int>(message.size()))
                          : nullptr;
    xmlDocPtr result =
        sheet != nullptr && input != nullptr ? xsltApplyStylesheet(sheet, input, nullptr) : nullptr;

    xmlChar* dump = nullptr;
    int length = 0;
    if (result != nullptr) xmlDocDumpFormatMemory(result, &dump, &length, 1);
    std::string output;
    if (dump != nullptr && length > 0)
        output.assign(reinterpret_cast<const char*>(dump), static_cast<size_t>(length));
    xmlFree(dump);

    xsltFreeStylesheet(sheet);
    xmlFreeDoc(input);
    xmlFreeDoc(result);

    xsltCleanupGlobals();
    xmlCleanupGlobals();
    return output;
}

}  // namespace xslt
