#include "storage/json_decode.h"

#include <functional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace storage {
namespace {

// Keeps the document order, which decides which of two keys that differ only in case
// fills a field last.
using Json = nlohmann::ordered_json;

// Collects the first error of a decoding pass; later ones add nothing new for the caller.
class Decoder {
public:
    common::Status takeError() { return std::move(error_); }

    void mismatch(const Json& value, std::string_view expected, std::string_view field) {
        if (error_) return;
        error_ = common::Error{fmt::format("json: cannot decode {} into {} ({})",
                                           value.type_name(), field, expected)};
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
    if (value.is_null()) return;
    if (!value.is_object()) {
        decoder.mismatch(value, "object", record);
        return;
    }
    for (const auto& [key, member] : value.items()) {
        if (const Field* field = findField(fields, key)) field->read(member, decoder);
    }
}

auto textField(std::string& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.is_null()) return;
        if (!value.is_string()) return decoder.mismatch(value, "text", name);
        target = value.get_ref<const std::string&>();
    };
}

auto truthField(bool& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.is_null()) return;
        if (!value.is_boolean()) return decoder.mismatch(value, "truth value", name);
        target = value.get<bool>();
    };
}

auto uuidField(Uuid& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.is_null()) return;
        if (!value.is_string()) return decoder.mismatch(value, "UUID text", name);
        auto parsed = parseUuid(value.get_ref<const std::string&>());
        if (!parsed) return decoder.fail(parsed.error());
        target = *parsed;
    };
}

auto timeField(PointInTime& target, std::string_view name) {
    return [&target, name](const Json& value, Decoder& decoder) {
        if (value.is_null()) return;
        if (!value.is_string()) return decoder.mismatch(value, "RFC 3339 text", name);
        auto parsed = parseRfc3339(value.get_ref<const std::string&>());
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
        if (value.is_null()) {
            target.reset();
            return;
        }
        if (!value.is_array()) return decoder.mismatch(value, "list", name);
        target.emplace(value.size());
        for (size_t i = 0; i < value.size(); ++i) readReleaseInfo(value[i], (*target)[i], decoder);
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
             if (list.is_null()) {
                 response.Releases.reset();
                 return;
             }
             if (!list.is_array()) return d.mismatch(list, "list", "Response.Releases");
             auto& releases = response.Releases.emplace();
             releases.reserve(list.size());
             for (const Json& element : list) {
                 if (element.is_null()) {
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

common::Result<Json> parse(std::string_view json) {
    try {
        return Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        // The library's own bracketed tag says nothing to a reader of the log.
        std::string_view what = e.what();
        if (size_t close = what.find("] "); !what.empty() && what.front() == '[' &&
                                             close != std::string_view::npos)
            what.remove_prefix(close + 2);
        return common::Error{std::string(what)};
    }
}

// A top-level list; null gives none.
template <class Record, class ReadOne>
common::Status readList(std::string_view json, std::vector<Record>& into, std::string_view name,
                        ReadOne readOne) {
    auto document = parse(json);
    if (!document) return document.error();
    const Json& value = *document;
    if (value.is_null()) return std::nullopt;
    Decoder decoder;
    if (!value.is_array()) {
        decoder.mismatch(value, "list", name);
        return decoder.takeError();
    }
    into.assign(value.size(), Record{});
    for (size_t i = 0; i < value.size(); ++i) readOne(value[i], into[i], decoder);
    return decoder.takeError();
}

}  // namespace

common::Status decodeManifest(std::string_view json, Manifest& into) {
    auto document = parse(json);
    if (!document) return document.error();
    Decoder decoder;
    readManifest(*document, into, decoder);
    return decoder.takeError();
}

common::Status decodeResponse(std::string_view json, Response& into) {
    auto document = parse(json);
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
