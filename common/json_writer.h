#pragma once
// The one JSON string form of the whole program: quotes and backslashes escaped, \n \r \t,
// other control bytes and < > & as \u00xx (lower case), each byte that does not begin a valid
// UTF-8 sequence as \ufffd, U+2028 and U+2029 escaped, everything else as it is. The output
// is always valid JSON, whatever bytes come in.

#include <string>
#include <string_view>

namespace common {

void appendJsonString(std::string& out, std::string_view text);
std::string jsonString(std::string_view text);

// A compact writer for records: {"a":"x","b":null,"c":["y"]}. Separators are added by the
// writer; the caller says what comes in which order.
class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view text);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // An already encoded JSON value, written as it is.
    JsonWriter& raw(std::string_view json);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void beforeValue();

    std::string out_;
    bool needComma_ = false;
};

}  // namespace common
