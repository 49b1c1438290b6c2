#pragma once
// The plain line logger: standard error, local date and time, then the text.
// Each line goes out in one write so that lines of concurrent tasks never interleave.

#include <string_view>

#include <fmt/format.h>

namespace common {

void logLine(std::string_view text);

template <class... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
    logLine(fmt::format(format, std::forward<Args>(args)...));
}

// Writes text to standard output in one write, exactly as given (no line break added).
void printOut(std::string_view text);

}  // namespace common
