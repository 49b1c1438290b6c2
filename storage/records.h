#pragma once
// The records that travel between the store and the release service, and that manifest.json
// holds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/point_in_time.h"
#include "storage/uuid.h"

namespace storage {

// A release archive (release reply) or a code-list file (code-list reply).
struct Archive {
    std::string Type;     // release: the standard, in any case; code list: the file name
    std::string Zip;      // Base64 of the zip archive or of the file's bytes
    std::string Version;  // release: the name of the release folder
};

// The service's account of one release the store holds. The store never interprets it: it
// is kept and sent back as it came.
struct ReleaseInfo {
    Uuid ID;
    std::string Name;
    std::string BucketURL;
    std::string ReleaseType;
    std::string ReleaseVersion;
    bool Production = false;
    PointInTime CreatedAt;
    PointInTime UpdatedAt;
};

// An absent list (JSON null or no key) differs from an empty one: it is written back as null.
using ReleaseList = std::optional<std::vector<ReleaseInfo>>;

struct Manifest {
    ReleaseList Iwmo;
    ReleaseList Ijw;
    ReleaseList Iwlz;
    ReleaseList Ipgb;
    bool Production = false;
};

struct Response {
    // A JSON null element of the list stays absent here, so it can be told from a record.
    std::optional<std::vector<std::optional<Archive>>> Releases;
    storage::Manifest Manifest;
};

struct Notification {
    std::string Message;
};

}  // namespace storage
