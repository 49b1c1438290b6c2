/*
 * Feeds nlohmann's streaming parser into the slots that json_decode builds. Each start of an
 * object or array asks the slot for that value what lies inside; a container it reads pushes a
 * Frame, and one it does not read only raises `skipped_`, so a passed-over subtree costs a
 * counter. A key selects `pending_` from the top frame's fields, and the next value goes to that
 * slot. Type errors are collected, first one kept, while parsing goes on; a parse error or excess
 * depth stops the parse, and finish reports the reading as not well formed.
 */
#include "storage/json_reader.h"

#include <nlohmann/json.hpp>

#include <new>

#include <fmt/format.h>

namespace storage {
namespace {

using Kind = JsonValue::Kind;

bool equalFold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Folding covers ASCII A–Z only; every other byte, UTF-8 included, must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// An exact key wins over a case-folded one: with fields "Production" and "production", the key
// "production" fills the second.
const JsonSlot* findField(const std::vector<JsonField>& fields, std::string_view key) {
    for (const JsonField& field : fields)
        if (field.key == key) return &field.slot;
    for (const JsonField& field : fields)
        if (equalFold(field.key, key)) return &field.slot;
    return nullptr;
}

// Hands every value of the parser's events to its slot. Only the containers that a slot
// reads are on the stack; a passed-over subtree is a count of its open levels, however large.
class SlotFiller : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit SlotFiller(const JsonSlot& root) : root_(root) {}

    // Binary values are handed on as null.
    bool null() override { return scalar(JsonValue{}); }
    bool boolean(bool value) override {
        JsonValue v;
        v.kind = Kind::Boolean;
        v.boolean = value;
        return scalar(v);
    }
    // Numbers carry no value; a slot given one can only report a mismatch.
    bool number_integer(number_integer_t) override { return number(); }
    bool number_unsigned(number_unsigned_t) override { return number(); }
    bool number_float(number_float_t, const string_t&) override { return number(); }
    bool string(string_t& value) override {
        JsonValue v;
        v.kind = Kind::String;
        v.text = &value;
        return scalar(v);
    }
    bool binary(binary_t&) override { return scalar(JsonValue{}); }
    bool start_object(std::size_t) override { return open(Kind::Object); }
    bool key(string_t& name) override {
        // Keys inside a passed-over subtree are ignored. With no skipping, the top frame is the
        // object that holds this key, because a key never appears inside an array frame.
        if (skipped_ == 0) pending_ = findField(frames_.back().fields, name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Kind::Array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // The library's bracketed tag ("[json.exception.parse_error.101] ") says nothing to a reader.
        std::string_view what = error.what();
        // Keeps the text after the first "] ", provided the message starts with '['.
        if (size_t end = what.find("] "); !what.empty() && what.front() == '[' && end != std::string_view::npos)
            what.remove_prefix(end + 2);
        parseError_ = common::Error{std::string(what)};
        // Returning false stops the parse.
        return false;
    }

    JsonReading finish() {
        // A parse error outranks any type error gathered before it.
        if (parseError_) return JsonReading{false, std::move(parseError_)};
        return JsonReading{true, errors_.take()};
    }

private:
    struct Frame {
        Kind kind;
        std::vector<JsonField> fields;
        JsonSlot element;
    };

    // The slot of the value that comes next, or none when it is to be passed over.
    const JsonSlot* slotOfNext() {
        if (skipped_ > 0) return nullptr;
        if (frames_.empty()) return &root_;
        Frame& top = frames_.back();
        // In an object the next value belongs to the last key's field, or to none when the key is
        // unknown.
        if (top.kind == Kind::Object) return pending_;
        return top.element ? &top.element : nullptr;
    }

    bool number() {
        JsonValue v;
        v.kind = Kind::Number;
        return scalar(v);
    }

    bool scalar(JsonValue value) {
        if (const JsonSlot* slot = slotOfNext()) (*slot)(value, errors_);
        return true;
    }

    bool open(Kind kind) {
        // Depth counts kept frames and skipped levels together, so a deep subtree is refused even
        // when it is only passed over.
        if (frames_.size() + skipped_ >= kMaxJsonDepth) {
            parseError_ = common::Error{fmt::format("JSON nested deeper than {} levels", kMaxJsonDepth)};
            return false;
        }
        std::optional<JsonMembers> members;
        if (const JsonSlot* slot = slotOfNext()) {
            JsonValue value;
            value.kind = kind;
            members = (*slot)(value, errors_);
        }
        // Either no slot wanted the value or its slot returned nothing; the container is then
        // passed over.
        if (!members) {
            ++skipped_;
            return true;
        }
        frames_.push_back(Frame{kind, std::move(members->fields), std::move(members->element)});
        // A new object starts with no field chosen until its first key arrives.
        pending_ = nullptr;
        return true;
    }

    bool close() {
        // Closing a skipped level only lowers the count; otherwise the frame and its slots are
        // dropped.
        if (skipped_ > 0) --skipped_;
        else frames_.pop_back();
        pending_ = nullptr;
        return true;
    }

    const JsonSlot& root_;
    std::vector<Frame> frames_;
    size_t skipped_ = 0;  // open levels of a subtree that is passed over
    const JsonSlot* pending_ = nullptr;  // the field of the key just read
    JsonErrors errors_;
    common::Status parseError_;
};

}  // namespace

std::string_view JsonValue::kindName() const {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return "boolean";
        case Kind::Number: return "number";
        case Kind::String: return "string";
        case Kind::Array: return "array";
        case Kind::Object: return "object";
    }
    return "value";
}

void JsonErrors::mismatch(const JsonValue& value, std::string_view expected, std::string_view field) {
    // Only the first error of a reading is kept.
    if (error_) return;
    error_ = common::Error{fmt::format("json: cannot decode {} into {} ({})", value.kindName(), field, expected)};
}

void JsonErrors::fail(common::Error error) {
    if (!error_) error_ = std::move(error);
}

JsonReading readJson(std::string_view text, const JsonSlot& root) {
    try {
        SlotFiller filler(root);
        // A bad_alloc thrown from a slot unwinds through the parser and is caught below.
        nlohmann::json::sax_parse(text.begin(), text.end(), &filler);
        return filler.finish();
    } catch (const std::bad_alloc&) {
        return JsonReading{false, common::Error{"json: out of memory"}};
    } catch (const nlohmann::json::exception& error) {
        return JsonReading{false, common::Error{error.what()}};
    }
}

}  // namespace storage
