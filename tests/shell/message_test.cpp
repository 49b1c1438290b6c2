// handleMessages over the real engine and the fixture release.
#include <atomic>
#include <mutex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/json_writer.h"
#include "fixtures.h"
#include "messages.h"
#include "shell/message.h"
#include "window/dispatch.h"
#include "xslt/codelists.h"
#include "xslt/engine.h"

namespace {

using sorvani_test::readFixture;
using window::PageMessage;

// Reads a message fixture from the messages/iwmo-3.0/ folder of the fixtures.
std::string wmo(const char* name) { return readFixture(std::string("messages/iwmo-3.0/") + name); }

// The real engine, counting what reaches it.
struct CountingEngine {
    // Guards both lists, because the engine may be called on a thread other than the test's own.
    std::mutex mutex;
    std::vector<std::string> validated;
    std::vector<std::string> parsed;

    // Each wrapper records the file text it received and then forwards it to its own by-value copy
    // of the real engine. The lambdas capture this, so the CountingEngine must outlive every
    // Engine it returns.
    shell::Engine engine() {
        shell::Engine real = shell::validationEngine();
        return shell::Engine{
            [this, real](std::string_view file) {
                {
                    std::lock_guard lock(mutex);
                    validated.emplace_back(file);
                }
                return real.Validate(file);
            },
            [this, real](std::string_view file) {
                {
                    std::lock_guard lock(mutex);
                    parsed.emplace_back(file);
                }
                return real.ParseXSD(file);
            }};
    }
};

class HandleMessages : public ::testing::Test {
protected:
    // The root folder has to be set before the code lists are read. Both happen once for the whole
    // suite.
    static void SetUpTestSuite() {
        xslt::SetRootDir(sorvani_test::programDir());
        xslt::ReadAllCodelijsten();
    }
    // Each test starts with the code-lists gate open, and that open gate is what handleMessages is
    // given.
    void SetUp() override { ready_.open(); }

    // The reply the window sends for `message`, and what went to standard output.
    std::optional<PageMessage> reply(const PageMessage& message, std::string* out = nullptr) {
        // Every reply gets its own task group and window, so no state is carried from one request
        // to the next.
        window::TaskGroup tasks;
        window::Window w(tasks);
        ::testing::internal::CaptureStdout();
        // The handler runs between the start and the end of capturing, so everything it prints to
        // standard output is captured.
        const window::HandlerResult result = shell::handleMessages(w, message, counting_.engine(), ready_);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (out != nullptr) *out = printed;
        // Converts the handler's result into the reply message. No value means the window sends
        // nothing back.
        return window::replyFor(message, result);
    }

    // Wraps base64 upload text as a text payload under the given message name.
    static PageMessage request(const char* name, std::string_view base64) {
        return window::textMessage(name, base64);
    }

    CountingEngine counting_;
    shell::CodeListsReady ready_;
};

TEST_F(HandleMessages, AValidMessageGetsACallbackWithNullListsAndItsVersionOnStandardOutput) {
    std::string out;
    auto answer = reply(request("validate", sorvani_test::upload(wmo("wmo301-valid.xml"))), &out);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->name, "validate.callback");
    // The payload is compared byte for byte, which pins down both the key order and the null
    // lists.
    EXPECT_EQ(*answer->payload,
              R"({"message_type":"WMO301","is_valid":true,"version":"3.0","xsd_errors":null,"xslt_errors":null})");
    EXPECT_EQ(out, "3.0\n");
}

// Schema errors go to xsd_errors, each with code "0001", a non-empty note and no path. Rule
// findings go to xslt_errors, each with a path and no note.
TEST_F(HandleMessages, SchemaErrorsAndFindingsBecomeLines) {
    auto schema = reply(request("validate", sorvani_test::upload(wmo("wmo301-schema-errors.xml"))));
    ASSERT_TRUE(schema);
    const auto schemaJson = nlohmann::json::parse(*schema->payload);
    EXPECT_FALSE(schemaJson["is_valid"].get<bool>());
    ASSERT_TRUE(schemaJson["xsd_errors"].is_array());
    for (const auto& line : schemaJson["xsd_errors"]) {
        EXPECT_EQ(line["foutCode"], "0001");
        EXPECT_FALSE(line["extraOpmerking"].get<std::string>().empty());
        EXPECT_FALSE(line.contains("path"));
    }

    auto findings = reply(request("validate", sorvani_test::upload(wmo("wmo301-rule-findings.xml"))));
    ASSERT_TRUE(findings);
    const auto findingsJson = nlohmann::json::parse(*findings->payload);
    EXPECT_FALSE(findingsJson["is_valid"].get<bool>());
    ASSERT_TRUE(findingsJson["xslt_errors"].is_array());
    for (const auto& line : findingsJson["xslt_errors"]) {
        EXPECT_TRUE(line.contains("path"));
        EXPECT_FALSE(line.contains("extraOpmerking"));
    }
}

TEST_F(HandleMessages, PayloadsThatAreNoTextAreErrorsWithoutCallingTheEngine) {
    // An absent payload, a number, an object, an array, a boolean and text that is not JSON. None
    // of them is a JSON string.
    const std::optional<std::string> payloads[] = {std::nullopt, "5", "{}", "[\"a\"]", "true", "not json"};
    for (const char* name : {"validate", "parsexsd"}) {
        for (const auto& payload : payloads) {
            std::string out;
            auto answer = reply(PageMessage{name, payload}, &out);
            ASSERT_TRUE(answer) << name << " " << payload.value_or("(none)");
            EXPECT_EQ(answer->name, "error");
            // The error reply carries its reason as a JSON string, and the loop after this one
            // checks that neither engine function was reached.
            EXPECT_TRUE(nlohmann::json::parse(*answer->payload).is_string());
            EXPECT_EQ(out, "");
        }
    }
    EXPECT_TRUE(counting_.validated.empty());
    EXPECT_TRUE(counting_.parsed.empty());
}

// A JSON null payload is passed to the engine as empty text. The validated list therefore holds
// exactly one empty string, and the engine's own error text comes back JSON-quoted and unchanged.
TEST_F(HandleMessages, NullIsTheEmptyTextAndAnEngineErrorIsRepliedAsItIs) {
    std::string out;
    auto answer = reply(PageMessage{"validate", "null"}, &out);
    ASSERT_EQ(counting_.validated, std::vector<std::string>{""});
    const xslt::ValidationResult direct = xslt::Validate("");
    ASSERT_TRUE(direct.error);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->name, "error");
    EXPECT_EQ(*answer->payload, common::jsonString(direct.error->text));
    EXPECT_EQ(out, "");
}

TEST_F(HandleMessages, ParseXSDAnswersWithBothSchemasAndPrintsNothing) {
    std::string out;
    auto answer = reply(request("parsexsd", sorvani_test::upload(wmo("wmo301-valid.xml"))), &out);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->name, "parsexsd.callback");
    const auto json = nlohmann::json::parse(*answer->payload);
    // The first key of the object must be "base", so the order in which the reply is written
    // matters.
    EXPECT_EQ(json.begin().key(), "base");
    EXPECT_FALSE(json["base"].get<std::string>().empty());
    EXPECT_FALSE(json["target"].get<std::string>().empty());
    EXPECT_EQ(out, "");

    // The engine cannot read this payload as a message. The reply is still a callback, with both
    // schemas as empty strings.
    auto unreadable = reply(request("parsexsd", "bm90IGEgbWVzc2FnZQ=="));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(*unreadable->payload, R"({"base":"","target":""})");
}

TEST_F(HandleMessages, OtherNamesGetNoReply) {
    // The upload is quoted as a JSON string, so the payload is valid text and only the name
    // decides whether there is a reply.
    const std::string upload = common::jsonString(sorvani_test::upload(wmo("wmo301-valid.xml")));
    // Names are matched exactly. A difference in case, a trailing space, an empty name or a
    // callback name gets no reply and never calls the engine.
    for (const char* name : {"Validate", "validate ", "VALIDATE", "parseXSD", "", "about", "validate.callback"}) {
        EXPECT_FALSE(reply(PageMessage{name, upload})) << name;
    }
    EXPECT_TRUE(counting_.validated.empty());
}

}  // namespace
