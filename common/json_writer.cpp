/*
 * Escapes arbitrary bytes into a quoted JSON string and builds compact JSON records on top of it.
 * appendJsonString copies runs of safe ASCII whole, escapes the rest, and relies on the UTF-8
 * helpers to pass valid multi-byte sequences through. JsonWriter appends into one buffer; its only
 * other state is needComma_, which each value sets and each opener or key clears, so call order
 * alone decides the nesting.
 */
#include "common/json_writer.h"

#include "common/utf8.h"

namespace common {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned value) {
    out += "\\u";
    out += kHex[value >> 12 & 0xF];
    out += kHex[value >> 8 & 0xF];
    out += kHex[value >> 4 & 0xF];
    out += kHex[value & 0xF];
}

constexpr bool needsNoEscape(uint8_t b) {
    return b >= 0x20 && b < 0x80 && b != '"' && b != '\\' && b != '<' && b != '>' && b != '&';
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    size_t pos = 0;
    while (pos < text.size()) {
        // Plain printable ASCII is the bulk of every text: copy such runs whole.
        size_t run = pos;
        while (run < text.size() && needsNoEscape(static_cast<uint8_t>(text[run]))) ++run;
        if (run > pos) {
            out.append(text.substr(pos, run - pos));
            pos = run;
            // Without this stop, text[pos] below would read past the end.
            if (pos == text.size()) break;
        }
        auto b = static_cast<uint8_t>(text[pos]);
        if (b < 0x80) {
            switch (b) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '<':
                case '>':
                case '&': appendUnicodeEscape(out, b); break;
                default:
                    if (b < 0x20) appendUnicodeEscape(out, b);
                    else out += static_cast<char>(b);
            }
            ++pos;
            continue;
        }
        size_t length = utf8SequenceLength(text, pos);
        // A byte that starts no valid sequence is replaced and skipped on its own, so the next
        // byte gets its own chance to start one.
        if (length == 0) {
            out += "\\ufffd";
            ++pos;
            continue;
        }
        uint32_t cp = utf8CodePoint(text, pos, length);
        if (cp == 0x2028 || cp == 0x2029) appendUnicodeEscape(out, cp);
        else out.append(text.substr(pos, length));
        pos += length;
    }
    out += '"';
}

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

// Example: beginObject, key("a"), string("x"), key("b") gives {"a":"x","b": because beginObject
// and key clear needComma_ after setting it, so the comma appears only before the second key.
void JsonWriter::beforeValue() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    out_ += '{';
    needComma_ = false;
    return *this;
}

// No beforeValue here, since a closer never takes a comma; setting needComma_ gives the next
// sibling one.
JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    out_ += '[';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    appendJsonString(out_, name);
    out_ += ':';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    beforeValue();
    appendJsonString(out_, text);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    beforeValue();
    out_ += json;
    return *this;
}

}  // namespace common
