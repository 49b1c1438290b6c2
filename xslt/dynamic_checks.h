#pragma once
// The code-list constraints of a release ("constraints.xml").

#include <string_view>

#include "common/result.h"

namespace xslt {

// Runs the checks for one message; the first failing check's error text is the result.
// Runs inside a validation, under the engine mutex.
common::Status RunDynamicCS(std::string_view messageType, std::string_view message,
                            std::string_view iStandard, std::string_view namespaceDotSeperated);

}  // namespace xslt
