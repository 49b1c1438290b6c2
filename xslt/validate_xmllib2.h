#pragma once
// The schema step of a validation, through libxml2. The caller holds the engine mutex.

#include <string>
#include <string_view>

#include "common/result.h"
#include "xslt/validate.h"

namespace xslt {

inline constexpr size_t kMaxSchemaErrors = 32;
inline constexpr size_t kMaxSchemaErrorBytes = 1023;

// The schema errors of the message text (none when it is valid), or an error when the
// schema or the message cannot be read.
common::Result<SchemaErrors> ValidateSchema(const std::string& message,
                                            const std::string& schemaPath);

}  // namespace xslt
