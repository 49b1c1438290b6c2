/*
 * Checks how an engine ValidationResult becomes the page's JSON reply. resultFromValidation turns
 * it into a reply record and toJson writes it, so each expected string fixes the key order, the
 * escaping and how empty lists are written. engineResult builds the input for the first four
 * tests; the last test writes a single Fout straight through writeJson.
 */
#include "app/validation_result.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Every result is for message type WMO301, version 3.0. Each schema error text is moved into a
// common::Error, which is why the vector is taken by value.
xslt::ValidationResult engineResult(std::vector<std::string> schemaErrors,
                                    std::vector<xslt::Fout> findings) {
    xslt::ValidationResult r;
    r.messageType = "WMO301";
    r.version = "3.0";
    for (std::string& text : schemaErrors) r.schemaErrors.push_back(common::Error{std::move(text)});
    r.findings = std::move(findings);
    return r;
}

// With no schema errors and no findings, is_valid is true and both lists are written as null, not
// as [].
TEST(ValidateReply, PassingMessageHasNullLists) {
    EXPECT_EQ(toJson(resultFromValidation(engineResult({}, {}))),
              R"({"message_type":"WMO301","is_valid":true,"version":"3.0",)"
              R"("xsd_errors":null,"xslt_errors":null})");
}

TEST(ValidateReply, SchemaErrorLinesCarryTheTextAndNoPath) {
    EXPECT_EQ(toJson(resultFromValidation(engineResult({"Element 'x': <bad> & \"odd\""}, {}))),
              R"({"message_type":"WMO301","is_valid":false,"version":"3.0","xsd_errors":[)"
              R"({"extraOpmerking":"Element 'x': \u003cbad\u003e \u0026 \"odd\"",)"
              R"("foutCode":"0001","foutType":"STRUCTUREEL",)"
              R"("omschrijving":"Bericht is afgekeurd om technische redenen",)"
              R"("sluitRecordFout":false}],"xslt_errors":null})");
}

// A finding's Locatie goes into path even when it is empty, as the EOF line shows.
TEST(ValidateReply, FindingLinesCarryThePathAlsoWhenEmpty) {
    EXPECT_EQ(toJson(resultFromValidation(
                  engineResult({}, {{"TR301", "/Bericht/Client"}, {"EOF", ""}}))),
              R"({"message_type":"WMO301","is_valid":false,"version":"3.0","xsd_errors":null,)"
              R"("xslt_errors":[{"foutCode":"TR301","foutType":"STRUCTUREEL",)"
              R"("omschrijving":"Bericht is afgekeurd om technische redenen",)"
              R"("path":"/Bericht/Client","sluitRecordFout":false},)"
              R"({"foutCode":"EOF","foutType":"STRUCTUREEL",)"
              R"("omschrijving":"Bericht is afgekeurd om technische redenen",)"
              R"("path":"","sluitRecordFout":false}]})");
}

TEST(ValidateReply, ASchemaErrorCutInsideACharacterStaysValidJson) {
    // 1023 bytes can end in the middle of a UTF-8 sequence.
    std::string cut = std::string(1021, 'a') + "\xC3\xA9";
    cut.resize(1022);
    std::string json = toJson(resultFromValidation(engineResult({cut}, {})));
    EXPECT_NE(json.find(std::string(1021, 'a') + "\\ufffd\""), std::string::npos);
}

// Fields left as nullopt are omitted, so only the three set keys appear.
TEST(ValidateReply, AbsentOptionalFieldsAreLeftOut) {
    common::JsonWriter out;
    writeJson(out, Fout{std::nullopt, "C", "T", "O", std::nullopt, std::nullopt});
    EXPECT_EQ(out.text(), R"({"foutCode":"C","foutType":"T","omschrijving":"O"})");
}

}  // namespace
}  // namespace app
