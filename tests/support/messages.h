#pragma once
// Small message texts for the engine's tests.

#include <string>
#include <string_view>

#include "common/base64.h"

namespace sorvani_test {

inline constexpr std::string_view kWmo301Namespace =
    "http://www.kavelo.example/iwmo/3_0/wmo301/schema";

// A message with a header and the given namespace declarations on its root, padded with a
// comment to exactly `size` bytes when it is shorter.
inline std::string headerMessage(std::string_view rootAttributes, size_t size = 600,
                                 std::string_view headerExtra = "") {
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<m:Bericht " +
                       std::string(rootAttributes) +
                       "><m:Header><m:BerichtCode>414</m:BerichtCode>"
                       "<m:BerichtVersie>3</m:BerichtVersie>"
                       "<m:BerichtSubversie>0</m:BerichtSubversie>"
                       "<m:BerichtIdentificatie><m:Dagtekening>2025-03-03</m:Dagtekening>"
                       "</m:BerichtIdentificatie>" +
                       std::string(headerExtra) + "</m:Header>";
    std::string tail = "</m:Bericht>\n";
    const size_t frame = head.size() + tail.size() + 7;  // "<!--" and "-->"
    if (size > frame) head += "<!--" + std::string(size - frame, '.') + "-->";
    return head + tail;
}

inline std::string wmo301Message(size_t size = 600) {
    return headerMessage("xmlns:m=\"" + std::string(kWmo301Namespace) + "\"", size);
}

inline std::string upload(std::string_view bytes) { return common::encodeBase64(bytes); }

}  // namespace sorvani_test
