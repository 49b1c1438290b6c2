#include "xslt/check_date_future.h"

namespace xslt {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitsValue(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

bool isDeclaration(int64_t berichtCode) {
    return berichtCode == 416 || berichtCode == 432 || berichtCode == 448 || berichtCode == 450;
}

}  // namespace

std::optional<std::chrono::sys_days> readHeaderDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!isDigit(text[i])) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{digitsValue(text.substr(0, 4))},
                                     std::chrono::month{static_cast<unsigned>(digitsValue(text.substr(5, 2)))},
                                     std::chrono::day{static_cast<unsigned>(digitsValue(text.substr(8, 2)))}};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days{date};
}

std::optional<Fout> dateNotInFuture(const Bericht& bericht,
                                    std::chrono::system_clock::time_point now) {
    const Header& header = bericht.Header;
    if (isDeclaration(header.BerichtCode)) {
        if (!header.DecFactID) return std::nullopt;
        auto begin = readHeaderDate(header.DecFactID->BeginDate);
        // The rule's text names the message's own Dagtekening as the bound.
        auto reference = readHeaderDate(header.Dagtekening);
        if (!begin || !reference || *begin <= *reference) return std::nullopt;
        return Fout{"CS023",
                    "Vullen met een bestaande datum die niet groter is dan de Dagtekening van "
                    "het bericht."};
    }
    auto dagtekening = readHeaderDate(header.Dagtekening);
    // Compared in whole seconds: a date of year 9999 does not fit the clock's nanoseconds.
    // A date stands at midnight, so it lies after `now` exactly when it lies after `now`
    // rounded down to the second.
    if (!dagtekening) return std::nullopt;
    auto nowSeconds = std::chrono::floor<std::chrono::seconds>(now);
    if (std::chrono::sys_seconds(*dagtekening) <= nowSeconds) return std::nullopt;
    return Fout{"CS064", "Vullen met een bestaande datum die niet in de toekomst ligt."};
}

std::optional<Fout> dateNotInFuture(const Bericht& bericht) {
    return dateNotInFuture(bericht, std::chrono::system_clock::now());
}

}  // namespace xslt
