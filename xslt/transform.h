#pragma once
// The engine's only use of libxslt. The caller holds the engine mutex.

#include <string>
#include <string_view>

#include <libxml/tree.h>

namespace xslt {

// The formatted dump of the result document, or the empty text; never an error.
std::string transformXSLT(std::string_view message, const std::string& sheetPath);

// xmlReadMemory with no base, no encoding and XML_PARSE_HUGE (plus the engine's guard
// against external entities and network access for documents made from messages).
xmlDocPtr YOLO_READMEMO(const char* buffer, int size);

}  // namespace xslt
