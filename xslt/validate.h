#pragma once
// The validation pipeline: one upload in, its type, version, schema errors and findings out.

#include <chrono>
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

// Holds the engine mutex for the whole validation, from its first libxml2 call to its final
// clean-up. Intake and OP192 failures end it before any libxml2 call.
ValidationResult Validate(std::string_view file);

// The pre-transform of 303 and 304 declaration messages: its output is the rule sheet's input.
std::string get303304ValXML(std::string_view message, const std::string& sheetPath);

// Applies the rule sheet and reads its report into `findings` (appended in document order,
// also those read before a failure). An empty output fails with "EOF".
common::Status Transform(std::string_view message, const std::string& sheetPath,
                         std::vector<Fout>& findings);

// Logs "<name> took <duration>" with the time since `start`.
void timeTrack(std::chrono::steady_clock::time_point start, std::string_view name);

}  // namespace xslt
