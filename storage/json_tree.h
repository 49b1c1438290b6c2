#pragma once
// A small JSON document tree for reading the service's replies. Members keep their document
// order (a later key that folds to the same field wins), moving a node never copies its
// children, and nesting is bounded so that hostile input cannot exhaust the stack.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace storage {

struct JsonNode {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;               // String: the value; Number: as written
    std::vector<JsonNode> items;    // Array elements, or Object values
    std::vector<std::string> keys;  // Object keys, parallel to items

    bool isNull() const { return kind == Kind::Null; }
    std::string_view kindName() const;
};

inline constexpr size_t kMaxJsonDepth = 512;

common::Result<JsonNode> parseJson(std::string_view text);

}  // namespace storage
