#include "xlsparser/xls/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace xls {

std::string numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    // Whole numbers below 2^53 are exactly their digits (codes are such numbers); negative
    // zero keeps its sign through the general path.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0 &&
        !(value == 0 && std::signbit(value))) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
        return std::string(digits, end);
    }
    // The longest plain form of a binary64 (about 1.8e308) needs some 330 characters.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

}  // namespace xls
