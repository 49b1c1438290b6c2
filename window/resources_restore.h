#pragma once
// The data folder and its `resources`: restored from the embedded files whenever
// "checksums.json" there is missing or no longer matches what is embedded.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace window {

// The embedded-file lookups the window layer is given.
struct AssetLookups {
    std::function<common::Result<std::string>(std::string_view)> Asset;
    std::function<common::Result<std::vector<std::string>>(std::string_view)> AssetDir;
    std::function<common::Status(std::string_view, std::string_view)> RestoreAssets;
};

// The folder of the program's file, or APPDATA joined with the application name when
// APPDATA is set (`appdata` null or empty counts as unset).
std::string dataFolder(std::string_view programFileFolder, const char* appdata, std::string_view appName);

// Every embedded path under "resources" -> Base64 of the MD5 digest of its bytes.
using Checksums = std::map<std::string, std::string, std::less<>>;
common::Result<Checksums> embeddedChecksums(const AssetLookups& lookups);

// Brings `dataFolder`/resources up to date. A "checksums.json" that is not JSON fails;
// JSON of another shape counts as differing. The file is written only after the restore
// succeeded, and replaced in one step, so a start cut off halfway restores again next time.
common::Status restoreResources(const std::string& dataFolder, const AssetLookups& lookups);

}  // namespace window
