#pragma once
// Reads a JSON text straight into records, event by event. Each value goes to the slot that
// its place in the document names; a value that no slot takes (under a key the record does
// not have) is passed over without being kept, so a reply full of unknown data costs no
// memory beyond its text. Nesting is bounded, so hostile input cannot exhaust the stack, and
// running out of memory while reading is an error like any other.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace storage {

// One value as the reader meets it: a scalar whole, or the start of an array or object.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string* text = nullptr;  // String: the value, which a slot may move out

    bool isNull() const { return kind == Kind::Null; }
    std::string_view kindName() const;
};

// The first error of a reading pass; later ones add nothing new for the caller.
class JsonErrors {
public:
    // A value of the wrong kind for a field: "json: cannot decode <kind> into <field> (<expected>)".
    void mismatch(const JsonValue& value, std::string_view expected, std::string_view field);
    void fail(common::Error error);
    common::Status take() { return std::move(error_); }

private:
    common::Status error_;
};

struct JsonMembers;

// Takes one value. For an array or object it returns how to read the members; nothing
// passes them over.
using JsonSlot = std::function<std::optional<JsonMembers>(JsonValue&, JsonErrors&)>;

struct JsonField {
    std::string_view key;
    JsonSlot slot;
};

struct JsonMembers {
    // Of an object: a key fills the field whose key it equals or, when none equals it, the
    // field whose key it equals without regard to case; other keys are passed over.
    std::vector<JsonField> fields;
    // Of an array: takes every element.
    JsonSlot element;
};

inline constexpr size_t kMaxJsonDepth = 512;

struct JsonReading {
    // False when the text is no JSON or could not be held: nothing read may be kept.
    bool wellFormed = false;
    // Why it is not well formed, or else the first value of a wrong kind.
    common::Status error;
};

JsonReading readJson(std::string_view text, const JsonSlot& root);

}  // namespace storage
