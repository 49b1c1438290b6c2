#pragma once
// Win copies: beside each rule sheet, a copy whose href values are absolute paths. A copy
// is written once and never replaced; nothing in the program reads it.

#include <string>
#include <string_view>

namespace storage {

void createPathToVerificationFiles();
void createPathToVerificationFilesDynamically();
void createPathToVerificationFileForStandard(std::string_view iStandard);

// `path` is the sheet's full path, `fileName` its last part.
void createXSLTRelativeImports(const std::string& path, std::string_view fileName);

// The sheet's folder (ending in "/") + prefix + imp, then "\" -> "/" and " " -> "%20".
std::string createImportPath(std::string_view path, std::string_view fileName,
                             std::string_view imp, std::string_view prefix = {});

}  // namespace storage
