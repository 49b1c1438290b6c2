#include "xlsparser/xls/number_text.h"

#include <charconv>
#include <cmath>

namespace xls {

std::string numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    // The longest plain form of a binary64 (about 1.8e308) needs some 330 characters.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

}  // namespace xls
