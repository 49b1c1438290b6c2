#include "storage/json_decode.h"

#include <functional>
#include <string>

#include <fmt/format.h>

#include "storage/json_tree.h"

namespace storage {
namespace {

using Json = JsonNode;
using Kind = JsonNode::Kind;

// Collects the first error of a decoding pass; later ones add nothing new for the caller.
class Decoder {
public:
    common::Status takeError() { return std::move(error_); }

    void mismatch(const Json& value, std::string_view expected, std::string_view field) {
        if (error_) return;
        error_ = common::Error{fmt::format("json: cannot decode {} into {} ({})",
                                           value.kindName(), field, expected)};
    }
    void fail(common::Error error) {
        if (!error_) error_ = std::move(error);
    }

private:
    common::Status error_;
};

struct Field {
    std::string_view key;
    std::function<void(const Json&, Decoder&)> read;
};

bool equalFold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const Field* findField(const std::vector<Field>& fields, std::string_view key) {
    for (const Field& field : fields)
        if (field.key == key) return &field;
    for (const Field& field : fields)
        if (equalFold(field.key, key)) return &field;
    return nullptr;
}

// Fills a record from an object; null leaves it as it is.
void readObject(const Json& value, std::string_view record, const std::vector<Field>& fields,
                Decoder& decoder) {
    if (value.isNull()) return;
    if (value.kind != Kind::Object) {
        decoder.mismatch(value, "object", record);
        return;
    }
    for (size_t i = 0; i < value.keys.size(); ++i) {
        if (const Field* field = findField(fields, value.keys[i])) field->read(value.items[i], decoder);
    }
}

auto textField(std::string& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.isNull()) return;
        if (value.kind != Kind::String) return decoder.mismatch(value, "text", name);
        target = value.text;
    };
}

auto truthField(bool& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.isNull()) return;
        if (value.kind != Kind::Boolean) return decoder.mismatch(value, "truth value", name);
        target = value.boolean;
    };
}

auto uuidField(Uuid& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.isNull()) return;
        if (value.kind != Kind::String) return decoder.mismatch(value, "UUID text", name);
        auto parsed = parseUuid(value.text);
        if (!parsed) return decoder.fail(parsed.error());
        target = *parsed;
    };
}

auto timeField(PointInTime& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.isNull()) return;
        if (value.kind != Kind::String) return decoder.mismatch(value, "RFC 3339 text", name);
        auto parsed = parseRfc3339(value.text);
        if (!parsed) return decoder.fail(parsed.error());
        target = *parsed;
    };
}

void readReleaseInfo(const Json& value, ReleaseInfo& info, Decoder& decoder) {
    const std::vector<Field> fields = {
        {"id", uuidField(info.ID, "ReleaseInfo.id")},
        {"name", textField(info.Name, "ReleaseInfo.name")},
        {"bucket_url", textField(info.BucketURL, "ReleaseInfo.bucket_url")},
        {"release_type", textField(info.ReleaseType, "ReleaseInfo.release_type")},
        {"release_version", textField(info.ReleaseVersion, "ReleaseInfo.release_version")},
        {"production", truthField(info.Production, "ReleaseInfo.production")},
        {"created_at", timeField(info.CreatedAt, "ReleaseInfo.created_at")},
        {"updated_at", timeField(info.UpdatedAt, "ReleaseInfo.updated_at")},
    };
    readObject(value, "ReleaseInfo", fields, decoder);
}

auto releaseListField(ReleaseList& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.isNull()) {
            target.reset();
            return;
        }
        if (value.kind != Kind::Array) return decoder.mismatch(value, "list", name);
        target.emplace(value.items.size());
        for (size_t i = 0; i < value.items.size(); ++i) readReleaseInfo(value.items[i], (*target)[i], decoder);
    };
}

void readManifest(const Json& value, Manifest& manifest, Decoder& decoder) {
    const std::vector<Field> fields = {
        {"iwmo", releaseListField(manifest.Iwmo, "Manifest.iwmo")},
        {"ijw", releaseListField(manifest.Ijw, "Manifest.ijw")},
        {"iwlz", releaseListField(manifest.Iwlz, "Manifest.iwlz")},
        {"ipgb", releaseListField(manifest.Ipgb, "Manifest.ipgb")},
        {"Production", truthField(manifest.Production, "Manifest.Production")},
    };
    readObject(value, "Manifest", fields, decoder);
}

void readArchive(const Json& value, Archive& archive, Decoder& decoder) {
    const std::vector<Field> fields = {
        {"Type", textField(archive.Type, "Archive.Type")},
        {"Zip", textField(archive.Zip, "Archive.Zip")},
        {"Version", textField(archive.Version, "Archive.Version")},
    };
    readObject(value, "Archive", fields, decoder);
}

void readNotification(const Json& value, Notification& notification, Decoder& decoder) {
    const std::vector<Field> fields = {
        {"Message", textField(notification.Message, "Notification.Message")},
    };
    readObject(value, "Notification", fields, decoder);
}

void readResponse(const Json& value, Response& response, Decoder& decoder) {
    const std::vector<Field> fields = {
        {"Releases",
         [&response](const Json& list, Decoder& d) {
             if (list.isNull()) {
                 response.Releases.reset();
                 return;
             }
             if (list.kind != Kind::Array) return d.mismatch(list, "list", "Response.Releases");
             auto& releases = response.Releases.emplace();
             releases.reserve(list.items.size());
             for (const Json& element : list.items) {
                 if (element.isNull()) {
                     releases.emplace_back();
                     continue;
                 }
                 readArchive(element, releases.emplace_back(Archive{}).value(), d);
             }
         }},
        {"Manifest", [&response](const Json& m, Decoder& d) { readManifest(m, response.Manifest, d); }},
    };
    readObject(value, "Response", fields, decoder);
}

// A top-level list; null gives none.
template <class Record, class ReadOne>
common::Status readList(std::string_view json, std::vector<Record>& into, std::string_view name,
                        ReadOne readOne) {
    auto document = parseJson(json);
    if (!document) return document.error();
    const Json& value = *document;
    if (value.isNull()) return std::nullopt;
    Decoder decoder;
    if (value.kind != Kind::Array) {
        decoder.mismatch(value, "list", name);
        return decoder.takeError();
    }
    into.assign(value.items.size(), Record{});
    for (size_t i = 0; i < value.items.size(); ++i) readOne(value.items[i], into[i], decoder);
    return decoder.takeError();
}

}  // namespace

common::Status decodeManifest(std::string_view json, Manifest& into) {
    auto document = parseJson(json);
    if (!document) return document.error();
    Decoder decoder;
    readManifest(*document, into, decoder);
    return decoder.takeError();
}

common::Status decodeResponse(std::string_view json, Response& into) {
    auto document = parseJson(json);
    if (!document) return document.error();
    Decoder decoder;
    readResponse(*document, into, decoder);
    return decoder.takeError();
}

common::Status decodeArchives(std::string_view json, std::vector<Archive>& into) {
    return readList(json, into, "list of Archive", readArchive);
}

common::Status decodeNotifications(std::string_view json, std::vector<Notification>& into) {
    return readList(json, into, "list of Notification", readNotification);
}

}  // namespace storage
