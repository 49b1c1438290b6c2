/*
 * Writes the manifest with the same key names the decoder's field tables use, so a stored manifest
 * matches on exact keys when it is read back. An absent list is written as null and an empty one
 * as [], which the decoder reads back as absent and as empty.
 */
#include "storage/json_encode.h"

#include "common/json_writer.h"

namespace storage {
namespace {

void writeReleaseInfo(common::JsonWriter& out, const ReleaseInfo& info) {
    out.beginObject();
    out.key("id").string(formatUuid(info.ID));
    out.key("name").string(info.Name);
    out.key("bucket_url").string(info.BucketURL);
    out.key("release_type").string(info.ReleaseType);
    out.key("release_version").string(info.ReleaseVersion);
    out.key("production").boolean(info.Production);
    out.key("created_at").string(formatRfc3339(info.CreatedAt));
    out.key("updated_at").string(formatRfc3339(info.UpdatedAt));
    out.endObject();
}

void writeReleaseList(common::JsonWriter& out, std::string_view key, const ReleaseList& list) {
    out.key(key);
    // An absent list is written as null, not as an empty array.
    if (!list) {
        out.null();
        return;
    }
    out.beginArray();
    for (const ReleaseInfo& info : *list) writeReleaseInfo(out, info);
    out.endArray();
}

}  // namespace

std::string encodeManifest(const Manifest& manifest) {
    common::JsonWriter out;
    out.beginObject();
    writeReleaseList(out, "iwmo", manifest.Iwmo);
    writeReleaseList(out, "ijw", manifest.Ijw);
    writeReleaseList(out, "iwlz", manifest.Iwlz);
    writeReleaseList(out, "ipgb", manifest.Ipgb);
    out.key("Production").boolean(manifest.Production);
    out.endObject();
    return out.take();
}

// Emplacing makes each list present and empty, so encodeManifest writes [] for it, not null.
Manifest emptyManifest() {
    Manifest manifest;
    manifest.Iwmo.emplace();
    manifest.Ijw.emplace();
    manifest.Iwlz.emplace();
    manifest.Ipgb.emplace();
    return manifest;
}

}  // namespace storage
