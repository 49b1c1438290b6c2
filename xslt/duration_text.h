#pragma once
// A duration as a short text with its unit: "1.25s", "830ms", "12.5µs", "2m3.5s".

#include <chrono>
#include <string>

namespace xslt {

std::string durationText(std::chrono::nanoseconds duration);

}  // namespace xslt
