#pragma once
// Numbers as cell texts: the shortest decimal that reads back as the same binary64.

#include <string>

namespace xls {

// Plain notation, never an exponent: 12, 0.5, -3.25, 0.0000001.
std::string numberText(double value);

}  // namespace xls
