#pragma once
// The store's inner steps: the requests, the manifest write and the unpacking.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "storage/records.h"

namespace storage {

common::Status requestNewCodeLists();
common::Status requestNewReleases(const Manifest& m, bool testMode);
common::Status writeNewManifest(Manifest m, bool testMode);

// The release folder root + "bin/" + standard (lower case) + "/" + version + "/", made with
// its parents; failures are printed and the path is returned all the same.
std::string createPrefixPath(std::string_view messageType, std::string_view version);

// The most one release archive may unpack to in all, well above any real release; each
// entry is bounded too, but many entries could still fill the disk.
inline constexpr uint64_t kMaxUnpackedBytes = uint64_t{4} << 30;

// Unpacks one release archive into its release folder. Entries that would land outside it
// are skipped. Any entry that could not be read or written makes the result an error, so
// that the release is not recorded as held; so does an archive that would unpack to more
// than `maxUnpackedBytes` (lowered only by tests), at the entry that passes it.
common::Status extractZip(std::string_view data, std::string_view messageType,
                          std::string_view version, uint64_t maxUnpackedBytes = kMaxUnpackedBytes);

common::Status writeCodeList(std::string_view data, std::string_view name);

// Not empty, not "." or "..", and no "/".
bool isPlainName(std::string_view name);

}  // namespace storage
