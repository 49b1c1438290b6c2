/*
 * Parses JSON text into a JsonNode tree through the nlohmann SAX interface, so the library builds
 * no tree of its own. TreeBuilder receives one event per scalar and per container boundary. A
 * scalar goes into the innermost open container, or becomes the root when none is open. A start
 * event pushes a fresh node onto open_, and the matching end event pops it and files it into its
 * parent the same way. Object keys pass through pendingKey_, and openKeys_ remembers each open
 * container's own key while its members overwrite pendingKey_.
 */
#include "storage/json_tree.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace storage {
namespace {

// Builds the tree from the parser's events; every container under construction is on the
// stack, so nothing here recurses.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return add(JsonNode{}); }
    bool boolean(bool value) override {
        JsonNode node;
        node.kind = JsonNode::Kind::Boolean;
        node.boolean = value;
        return add(std::move(node));
    }
    // Integers are kept as decimal text, so every Number node carries text and the caller does any
    // conversion.
    bool number_integer(number_integer_t value) override { return number(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return number(std::to_string(value)); }
    // The parsed double is ignored and the text as written is kept, so "1.50" stays "1.50" and no
    // digits are lost.
    bool number_float(number_float_t, const string_t& written) override { return number(written); }
    bool string(string_t& value) override {
        JsonNode node;
        node.kind = JsonNode::Kind::String;
        node.text = std::move(value);
        return add(std::move(node));
    }
    bool binary(binary_t&) override { return add(JsonNode{}); }
    bool start_object(std::size_t) override { return open(JsonNode::Kind::Object); }
    bool key(string_t& name) override {
        pendingKey_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonNode::Kind::Array); }
    bool end_array() override { return close(); }
    // Returning false stops the parser, and take then reports this message instead of the root.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // The library's bracketed tag ("[json.exception.parse_error.101] ") says nothing to a reader.
        std::string_view what = error.what();
        if (size_t close = what.find("] "); !what.empty() && what.front() == '[' && close != std::string_view::npos)
            what.remove_prefix(close + 2);
        error_ = std::string(what);
        return false;
    }

    common::Result<JsonNode> take() {
        if (!error_.empty()) return common::Error{error_};
        return std::move(root_);
    }

private:
    bool number(std::string written) {
        JsonNode node;
        node.kind = JsonNode::Kind::Number;
        node.text = std::move(written);
        return add(std::move(node));
    }

    // With no open container the node is the whole document; otherwise, inside an object the
    // pending key is pushed with it, so keys[i] always names items[i].
    bool add(JsonNode node) {
        if (open_.empty()) {
            root_ = std::move(node);
            return true;
        }
        JsonNode& parent = open_.back();
        if (parent.kind == JsonNode::Kind::Object) parent.keys.push_back(std::move(pendingKey_));
        parent.items.push_back(std::move(node));
        return true;
    }

    bool open(JsonNode::Kind kind) {
        // Counts open containers, so the 513th nested bracket fails here and stops the parse
        // before open_ grows further.
        if (open_.size() >= kMaxJsonDepth) {
            error_ = fmt::format("JSON nested deeper than {} levels", kMaxJsonDepth);
            return false;
        }
        // The key is saved now because key events for this container's own members will overwrite
        // pendingKey_ before close runs; inside an array or at the root the saved key is empty.
        if (!open_.empty() && open_.back().kind == JsonNode::Kind::Object) openKeys_.push_back(std::move(pendingKey_));
        else openKeys_.emplace_back();
        JsonNode node;
        node.kind = kind;
        open_.push_back(std::move(node));
        return true;
    }

    // Relies on the parser pairing every end event with a start, so open_ and openKeys_ are never
    // empty here; restoring the key lets add file the finished container under its name.
    bool close() {
        JsonNode done = std::move(open_.back());
        open_.pop_back();
        pendingKey_ = std::move(openKeys_.back());
        openKeys_.pop_back();
        return add(std::move(done));
    }

    JsonNode root_;
    std::vector<JsonNode> open_;
    std::vector<std::string> openKeys_;  // the key under which each open container will stand
    std::string pendingKey_;
    std::string error_;
};

}  // namespace

std::string_view JsonNode::kindName() const {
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

// Exceptions from the parser become errors directly, while syntax and depth failures arrive
// through take.
common::Result<JsonNode> parseJson(std::string_view text) {
    TreeBuilder builder;
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& error) {
        return common::Error{error.what()};
    }
    return builder.take();
}

}  // namespace storage
