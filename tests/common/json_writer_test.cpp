/*
 * Checks jsonString's escaping and the chained, compact output of JsonWriter.
 */
#include "common/json_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonString, EscapesExactlyTheListedBytes) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\n\r\t", R"("\n\r\t")"},
        {std::string("\x00\x01\x08\x0c\x1f", 5), R"("\u0000\u0001\u0008\u000c\u001f")"},
        {"<a & b>", R"("\u003ca \u0026 b\u003e")"},
        {"\x7f", "\"\x7f\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
        {"a\xff" "b", R"("a\ufffdb")"},
        {"\xc3", R"("\ufffd")"},                        // cut sequence
        {"\xe2\x82", R"("\ufffd\ufffd")"},              // one \ufffd per byte
        {"\xc0\xaf", R"("\ufffd\ufffd")"},              // overlong
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},    // surrogate
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(common::jsonString(c.in), c.out) << c.out;
}

// Each call returns the writer for chaining, and commas between members come without spaces. raw
// inserts its text as given.
TEST(JsonWriter, WritesCompactRecordsInTheGivenOrder) {
    common::JsonWriter w;
    w.beginObject()
        .key("name").string("x")
        .key("list").beginArray().string("a").beginObject().key("k").boolean(true).endObject().endArray()
        .key("none").null()
        .key("raw").raw("{}")
        .endObject();
    EXPECT_EQ(w.text(), R"({"name":"x","list":["a",{"k":true}],"none":null,"raw":{}})");
}

}  // namespace
