#pragma once
// The reply to "validate": the result record built from what Validate returned, as JSON.

#include <string>

#include "xslt/validate.h"

namespace shell {

std::string validationReplyJson(const xslt::ValidationResult& result);

}  // namespace shell
