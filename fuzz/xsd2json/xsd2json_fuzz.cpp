// libFuzzer target over the XSD-as-JSON conversion: any bytes in, and the output must always
// be one JSON text followed by a line feed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "xslt/xsd_to_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string json = xslt::convertXSD(bytes);
    // The document node is an object or, when nothing was read, the empty string.
    if (json.size() < 3 || json.back() != '\n' || (json[0] != '{' && json != "\"\"\n")) std::abort();
    if (!nlohmann::json::accept(std::string_view(json).substr(0, json.size() - 1))) std::abort();
    return 0;
}
