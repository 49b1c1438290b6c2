#pragma once
// The validation pipeline: one upload in, its type, version, schema errors and findings out.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace xslt {

struct Fout {
    std::string Code;
    std::string Locatie;
};

using SchemaErrors = std::vector<common::Error>;

struct ValidationResult {
    std::string messageType;
    std::string version;
    SchemaErrors schemaErrors;
    std::vector<Fout> findings;
    common::Status error;
};

// Holds the engine mutex for the whole validation.
ValidationResult Validate(std::string_view file);

}  // namespace xslt
