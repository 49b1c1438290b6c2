#pragma once
// The reply to "validate": the engine's results turned into the lines the pages show.

#include <string>

#include "app/fout.h"
#include "xslt/validate.h"

namespace app {

inline constexpr const char* kFoutCodeSchema = "0001";
inline constexpr const char* kFoutTypeStructureel = "STRUCTUREEL";
inline constexpr const char* kOmschrijvingTechnisch = "Bericht is afgekeurd om technische redenen";

struct handleMessagesResult {
    std::string MessageType;     // "message_type"
    bool IsValid = false;        // "is_valid"
    std::string Version;         // "version"
    FoutCollection XSDErrors;    // "xsd_errors"
    FoutCollection XSLTErrors;   // "xslt_errors"
};

// The record of a validation that ended without error: one line per schema error (its text
// as the extra remark, no path), then one per finding (its place as the path, also when
// empty); valid exactly when there is neither.
handleMessagesResult resultFromValidation(const xslt::ValidationResult& validation);

std::string toJson(const handleMessagesResult& result);

}  // namespace app
