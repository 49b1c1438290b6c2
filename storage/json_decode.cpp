/*
 * Describes each record as a tree of slots: a slot is a closure holding a reference to one target
 * field, and readJson hands it each value as it streams past. For an object or array a slot
 * returns JsonMembers, the field table or element slot for what lies inside; returning nothing
 * means there is no more to read there, and the reader passes the rest over. Because closures
 * refer to fields of the target, the record being filled must outlive the reading, which
 * decodeRecord ensures by holding the copy until readJson returns.
 */
#include "storage/json_decode.h"

#include <new>
#include <string>

#include "storage/json_reader.h"

namespace storage {
namespace {

using Kind = JsonValue::Kind;
using Members = std::optional<JsonMembers>;

// Reads an object into a record's fields; null leaves the record as it is, and any other
// kind is an error whose members are passed over.
Members objectOf(const JsonValue& value, std::string_view record, std::vector<JsonField> fields,
                 JsonErrors& errors) {
    // A null object is no error; the record's fields keep their values.
    if (value.isNull()) return std::nullopt;
    if (value.kind != Kind::Object) {
        errors.mismatch(value, "object", record);
        return std::nullopt;
    }
    // An object has fields but no element slot.
    return JsonMembers{std::move(fields), {}};
}

// Reads an array element by element; the caller has handled null.
Members arrayOf(const JsonValue& value, std::string_view name, JsonSlot element, JsonErrors& errors) {
    if (value.kind != Kind::Array) {
        errors.mismatch(value, "list", name);
        return std::nullopt;
    }
    // An array has an element slot but no fields.
    return JsonMembers{{}, std::move(element)};
}

JsonSlot textField(std::string& target, std::string_view name) {
    return [&target, name](JsonValue& value, JsonErrors& errors) -> Members {
        if (value.isNull()) return std::nullopt;
        if (value.kind != Kind::String) {
            errors.mismatch(value, "text", name);
            return std::nullopt;
        }
        // The lexer's own copy; an archive's Base64 text is held once, not twice.
        target = std::move(*value.text);
        return std::nullopt;
    };
}

JsonSlot truthField(bool& target, std::string_view name) {
    return [&target, name](JsonValue& value, JsonErrors& errors) -> Members {
        if (value.isNull()) return std::nullopt;
        // A value of the wrong kind is recorded and leaves the target as it was.
        if (value.kind != Kind::Boolean) errors.mismatch(value, "truth value", name);
        else target = value.boolean;
        return std::nullopt;
    };
}

// A text field read by `parse`, whose failure is the field's error.
template <class T, class Parse>
JsonSlot parsedField(T& target, std::string_view name, std::string_view expected, Parse parse) {
    return [&target, name, expected, parse](JsonValue& value, JsonErrors& errors) -> Members {
        if (value.isNull()) return std::nullopt;
        if (value.kind != Kind::String) {
            errors.mismatch(value, expected, name);
            return std::nullopt;
        }
        // The parser's error becomes the field's error; JsonErrors keeps only the first error of
        // the whole reading.
        auto parsed = parse(*value.text);
        if (!parsed) errors.fail(parsed.error());
        else target = *parsed;
        return std::nullopt;
    };
}

Members readReleaseInfo(const JsonValue& value, ReleaseInfo& info, JsonErrors& errors) {
    return objectOf(value, "ReleaseInfo",
                    {
                        {"id", parsedField(info.ID, "ReleaseInfo.id", "UUID text", parseUuid)},
                        {"name", textField(info.Name, "ReleaseInfo.name")},
                        {"bucket_url", textField(info.BucketURL, "ReleaseInfo.bucket_url")},
                        {"release_type", textField(info.ReleaseType, "ReleaseInfo.release_type")},
                        {"release_version", textField(info.ReleaseVersion, "ReleaseInfo.release_version")},
                        {"production", truthField(info.Production, "ReleaseInfo.production")},
                        {"created_at", parsedField(info.CreatedAt, "ReleaseInfo.created_at", "RFC 3339 text", parseRfc3339)},
                        {"updated_at", parsedField(info.UpdatedAt, "ReleaseInfo.updated_at", "RFC 3339 text", parseRfc3339)},
                    },
                    errors);
}

// A null list becomes absent. An array replaces whatever list the copied record held, and anything
// else leaves it untouched.
JsonSlot releaseListField(ReleaseList& target, std::string_view name) {
    return [&target, name](JsonValue& value, JsonErrors& errors) -> Members {
        if (value.isNull()) {
            target.reset();
            return std::nullopt;
        }
        auto members = arrayOf(
            value, name,
            [&target](JsonValue& element, JsonErrors& e) { return readReleaseInfo(element, target->emplace_back(), e); },
            errors);
        // This runs before any element is read, since elements arrive later from the reader, so
        // the array's elements are appended to a freshly emptied list.
        if (members) target.emplace();
        return members;
    };
}

Members readManifest(const JsonValue& value, Manifest& manifest, JsonErrors& errors) {
    return objectOf(value, "Manifest",
                    {
                        {"iwmo", releaseListField(manifest.Iwmo, "Manifest.iwmo")},
                        {"ijw", releaseListField(manifest.Ijw, "Manifest.ijw")},
                        {"iwlz", releaseListField(manifest.Iwlz, "Manifest.iwlz")},
                        {"ipgb", releaseListField(manifest.Ipgb, "Manifest.ipgb")},
                        {"Production", truthField(manifest.Production, "Manifest.Production")},
                    },
                    errors);
}

Members readArchive(const JsonValue& value, Archive& archive, JsonErrors& errors) {
    return objectOf(value, "Archive",
                    {
                        {"Type", textField(archive.Type, "Archive.Type")},
                        {"Zip", textField(archive.Zip, "Archive.Zip")},
                        {"Version", textField(archive.Version, "Archive.Version")},
                    },
                    errors);
}

Members readNotification(const JsonValue& value, Notification& notification, JsonErrors& errors) {
    return objectOf(value, "Notification",
                    {{"Message", textField(notification.Message, "Notification.Message")}}, errors);
}

JsonSlot releasesField(Response& response) {
    return [&response](JsonValue& value, JsonErrors& errors) -> Members {
        if (value.isNull()) {
            response.Releases.reset();
            return std::nullopt;
        }
        auto& releases = response.Releases;
        auto members = arrayOf(
            value, "Response.Releases",
            [&releases](JsonValue& element, JsonErrors& e) -> Members {
                // A null element stays absent, so it can be told from a record.
                if (element.isNull()) {
                    // A default-constructed optional stays empty.
                    releases->emplace_back();
                    return std::nullopt;
                }
                // Constructing an Archive makes the optional hold one, and value() gives the
                // reference for its fields to be read into.
                return readArchive(element, releases->emplace_back(Archive{}).value(), e);
            },
            errors);
        // As with release lists, this empties the list before the element slot appends to it.
        if (members) releases.emplace();
        return members;
    };
}

Members readResponse(const JsonValue& value, Response& response, JsonErrors& errors) {
    return objectOf(value, "Response",
                    {
                        {"Releases", releasesField(response)},
                        {"Manifest", [&response](JsonValue& m, JsonErrors& e) { return readManifest(m, response.Manifest, e); }},
                    },
                    errors);
}

// Reads into a copy and keeps it only when the text was JSON, so that a text that is not
// leaves the record as it was.
template <class Record, class ReadRecord>
common::Status decodeRecord(std::string_view json, Record& into, ReadRecord readRecord) {
    try {
        // Starting from a copy means keys absent from the JSON keep the values `into` already had.
        // `root` refers to `read`, which is alive until readJson returns.
        Record read = into;
        JsonSlot root = [&read, &readRecord](JsonValue& value, JsonErrors& errors) {
            return readRecord(value, read, errors);
        };
        JsonReading reading = readJson(json, root);
        // Only text that was not JSON leaves `into` untouched; a type error in well-formed JSON
        // still replaces it and is returned as the status.
        if (reading.wellFormed) into = std::move(read);
        return std::move(reading.error);
    } catch (const std::bad_alloc&) {
        return common::Error{"json: out of memory"};
    }
}

// A top-level list replaces `into` whole; null gives none and leaves it as it is.
template <class Record, class ReadOne>
common::Status decodeList(std::string_view json, std::vector<Record>& into, std::string_view name,
                          ReadOne readOne) {
    // `read` starts absent and stays so for a null or non-array top level and for text that is not
    // JSON. For "null", `into` is unchanged and the status is success.
    std::optional<std::vector<Record>> read;
    auto status = decodeRecord(json, read, [&](JsonValue& value, std::optional<std::vector<Record>>& list,
                                                JsonErrors& errors) -> Members {
        if (value.isNull()) return std::nullopt;
        auto members = arrayOf(
            value, name,
            [&list, &readOne](JsonValue& element, JsonErrors& e) { return readOne(element, list->emplace_back(), e); },
            errors);
        if (members) list.emplace();
        return members;
    });
    // Reached with a value only when an array was opened and the text was well formed.
    if (read) into = std::move(*read);
    return status;
}

}  // namespace

common::Status decodeManifest(std::string_view json, Manifest& into) {
    return decodeRecord(json, into, readManifest);
}

common::Status decodeResponse(std::string_view json, Response& into) {
    return decodeRecord(json, into, readResponse);
}

common::Status decodeArchives(std::string_view json, std::vector<Archive>& into) {
    return decodeList(json, into, "list of Archive", readArchive);
}

common::Status decodeNotifications(std::string_view json, std::vector<Notification>& into) {
    return decodeList(json, into, "list of Notification", readNotification);
}

}  // namespace storage
