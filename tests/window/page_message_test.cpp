/*
 * Checks the page message codec. Decoding keeps the name as text and the payload as its raw JSON
 * text, and an absent payload stays apart from a JSON null. Encoding writes the payload back as it
 * is. Turning a payload into text is a separate step.
 */
#include <gtest/gtest.h>

#include "window/page_message.h"

namespace {

using window::PageMessage;

TEST(PageMessage, DecodesNameAndKeepsThePayloadUndecoded) {
    struct Case {
        const char* json;
        std::string name;
        std::optional<std::string> payload;
    } cases[] = {
        {R"({"name":"validate","payload":"QUJD"})", "validate", R"("QUJD")"},
        {R"({"name":"validate"})", "validate", std::nullopt},       // no payload
        {R"({"name":"validate","payload":null})", "validate", "null"},  // stays apart from none
        {R"({"payload":{"a":[1,2]}})", "", R"({"a":[1,2]})"},
        {R"({"name":null,"payload":5,"other":true})", "", "5"},
        {R"( {"name":"x\u00e9"} )", "x\xc3\xa9", std::nullopt},
    };
    for (const Case& c : cases) {
        auto message = window::decodePageMessage(c.json);
        // ASSERT ends the loop on a case that does not decode, since the two checks below
        // dereference the result.
        ASSERT_TRUE(message.ok()) << c.json;
        EXPECT_EQ(message->name, c.name) << c.json;
        EXPECT_EQ(message->payload, c.payload) << c.json;
    }
}

// Empty input, JSON that is not an object, a name that is not text, cut-off JSON, unquoted keys
// and a name that is not valid UTF-8 must all fail.
TEST(PageMessage, AnythingButAnObjectWithATextNameFails) {
    for (const char* json : {"", "null", "\"validate\"", "[]", "{\"name\":5}", "{\"name\":\"a\"", "{name:1}",
                             "{\"name\":\"\xff\"}"}) {
        EXPECT_FALSE(window::decodePageMessage(json).ok()) << json;
    }
}

// The payload text goes out verbatim as JSON, so "null" is written as a JSON null. The text built
// by textMessage shows '<' and '>' escaped.
TEST(PageMessage, EncodesWithAndWithoutPayload) {
    EXPECT_EQ(window::encodePageMessage(PageMessage{"download.done", std::nullopt}), R"({"name":"download.done"})");
    EXPECT_EQ(window::encodePageMessage(window::textMessage("about", "MORVIK <b>")),
              R"({"name":"about","payload":"MORVIK \u003cb\u003e"})");
    EXPECT_EQ(window::encodePageMessage(PageMessage{"x", "null"}), R"({"name":"x","payload":null})");
}

// Only a JSON string or null is accepted, and null gives the empty string. No payload, a number,
// an object, an array, a boolean or text that is not JSON is rejected.
TEST(PageMessage, TextPayloads) {
    EXPECT_EQ(*window::decodeTextPayload(std::string(R"("a\"b")")), "a\"b");
    EXPECT_EQ(*window::decodeTextPayload(std::string("null")), "");
    for (const std::optional<std::string>& payload :
         {std::optional<std::string>(), std::optional<std::string>("5"), std::optional<std::string>("{}"),
          std::optional<std::string>("[]"), std::optional<std::string>("false"), std::optional<std::string>("x")}) {
        EXPECT_FALSE(window::decodeTextPayload(payload).ok()) << payload.value_or("(none)");
    }
}

}  // namespace
