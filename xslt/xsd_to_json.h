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
// The JSON form of a document held in memory: what the conversion of a file with these bytes
// gives.
std::string convertXSD(std::string_view xml);

common::Status GetReleases();

}  // namespace xslt
