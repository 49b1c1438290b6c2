/*
 * Formats a duration with a unit chosen by its size. durationText uses nanoseconds below one
 * microsecond, then µs and ms with fractions, and from one second upward a hours-minutes-seconds
 * form. decimal prints a scaled integer as a fixed-point number with the trailing fractional zeros
 * dropped.
 */
#include "xslt/duration_text.h"

#include <cstdint>

namespace xslt {
namespace {

// value / 10^decimals written with the fraction's trailing zeros dropped.
std::string decimal(uint64_t value, int decimals) {
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string text = std::to_string(value / scale);
    std::string fraction = std::to_string(value % scale);
    // The fraction is padded to the full number of decimals: 1005 with 3 decimals gives "1" and
    // "005", so "1.005"; 12500 gives "12" and "500", trimmed to "12.5".
    fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

}  // namespace

std::string durationText(std::chrono::nanoseconds duration) {
    int64_t count = duration.count();
    std::string sign = count < 0 ? "-" : "";
    // The negation happens in unsigned arithmetic, so the smallest int64 value also gets its
    // magnitude.
    uint64_t ns = count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    if (ns == 0) return "0s";
    if (ns < 1'000) return sign + std::to_string(ns) + "ns";
    if (ns < 1'000'000) return sign + decimal(ns, 3) + "\xC2\xB5s";
    if (ns < 1'000'000'000) return sign + decimal(ns, 6) + "ms";
    constexpr uint64_t kMinute = 60'000'000'000, kHour = 60 * kMinute;
    std::string text = sign;
    if (ns >= kHour) text += std::to_string(ns / kHour) + "h";
    // Minutes are printed whenever the duration reaches one minute, so exactly one hour reads
    // "1h0m0s".
    if (ns >= kMinute) text += std::to_string(ns % kHour / kMinute) + "m";
    return text + decimal(ns % kMinute, 9) + "s";
}

}  // namespace xslt
