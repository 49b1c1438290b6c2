// libFuzzer target over the date layouts: the bytes up to the first line feed are the layout
// (as a constraints file gives it), the rest is the cell text; the rest is also read as a
// message date.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xslt/date_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\n');
    const std::string_view layout = bytes.substr(0, split);
    const std::string_view text =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    (void)xslt::parseByLayout(layout, text);
    auto date = xslt::parseMessageDate(text);
    // A message date is always exactly ten bytes: "2006-01-02".
    if (date && text.size() != 10) std::abort();
    return 0;
}
