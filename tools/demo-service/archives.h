#pragma once
// What the demo service hands out: fixture release folders zipped in memory, code-list
// files, and the deliberately broken archives its faults send.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace demo {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;  // stored instead of deflated
    bool bzip2 = false;   // compressed with bzip2, which the store must refuse
    // The unpacked size the archive claims for the entry, when it is to lie about it.
    std::optional<uint32_t> declaredSize = std::nullopt;
};

common::Result<std::string> makeZip(const std::vector<ZipEntry>& entries);

// Every file below `folder`, named by its path relative to it, in name order.
common::Result<std::vector<ZipEntry>> folderEntries(const std::string& folder);

struct FixtureRelease {
    std::string standard;  // lower case, as the folder is named
    std::string version;   // the folder name
    std::vector<ZipEntry> entries;
    std::string zip;
};

// bin/<standard>/<release>/ of a program folder, for iwmo, ijw, iwlz and ipgb in that order
// and the releases of each in name order. A missing standard folder has no releases.
common::Result<std::vector<FixtureRelease>> readFixtureReleases(const std::string& programFolder);

struct CodeListFile {
    std::string name;
    std::string bytes;
};

// The plain files of a folder, in name order; a missing folder has none.
common::Result<std::vector<CodeListFile>> readCodeListFiles(const std::string& folder);

// A zip of the entries whose third entry (when there is one, else the last) carries data
// that no longer matches its checksum.
common::Result<std::string> makeDamagedZip(std::vector<ZipEntry> entries);

}  // namespace demo
