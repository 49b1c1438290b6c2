#pragma once
// Schemas as JSON for the pages, and the listing of the release folders at start.

#include <string>
#include <string_view>

#include "common/result.h"

namespace xslt {

struct ParsedXSD {
    std::string Base;    // JSON "base"
    std::string Target;  // JSON "target"
};

// Never takes the engine mutex and uses neither libxml2 nor libxslt.
ParsedXSD ParseXSD(std::string_view file);
ParsedXSD createJSONSchema(const std::string& targetPath, const std::string& basePath);
// The JSON form of one schema file ("\"\"\n" when it cannot be read).
std::string convertXSDFile(const std::string& path);

common::Status GetReleases();

}  // namespace xslt
