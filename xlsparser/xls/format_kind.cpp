/*
 * Decides whether a number-format pattern shows a date or time by scanning it while skipping its
 * literal parts, and tells which built-in format numbers are dates.
 */
#include "xlsparser/xls/format_kind.h"

namespace xls {

bool isDateTimePattern(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        switch (pattern[i]) {
            case '"': {
                size_t close = pattern.find('"', i + 1);
                // An opening quote with no closing one makes the whole pattern count as not a
                // date, even when a date code came before it.
                if (close == std::string_view::npos) return false;
                // The loop's own ++i then steps past the closing quote. For example, in "d"0 the d
                // is passed over.
                i = close;
                break;
            }
            case '[': {
                size_t close = pattern.find(']', i + 1);
                if (close == std::string_view::npos) return false;
                i = close;
                break;
            }
            case '\\':
            case '_':
            case '*':
                // The loop's ++i skips the escaped character as well, so \d reads as not a date. A
                // trailing backslash only moves i past the end.
                ++i;  // the next character is shown or used as fill, not interpreted
                break;
            case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D':
            case 'h': case 'H': case 's': case 'S':
                return true;
            default:
                break;
        }
    }
    return false;
}

bool isBuiltInDateFormat(unsigned f) {
    return (f >= 14 && f <= 17) || f == 22 || (f >= 27 && f <= 36) || (f >= 50 && f <= 58);
}

}  // namespace xls
