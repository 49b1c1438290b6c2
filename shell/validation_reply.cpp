/*
 * Turns a ValidationResult into the reply JSON: the message type, the version, a validity flag and
 * two error lists.
 */
#include "shell/validation_reply.h"

#include "common/json_writer.h"

namespace shell {
namespace {

constexpr const char* kTechnicalRejection = "Bericht is afgekeurd om technische redenen";

}  // namespace

std::string validationReplyJson(const xslt::ValidationResult& result) {
    // Valid only when both lists are empty; either kind of error alone makes is_valid false.
    const bool valid = result.schemaErrors.empty() && result.findings.empty();
    common::JsonWriter json;
    json.beginObject()
        .key("message_type").string(result.messageType)
        .key("is_valid").boolean(valid)
        .key("version").string(result.version)
        .key("xsd_errors");
    if (result.schemaErrors.empty()) {
        // An empty list is written as null, not as [].
        json.null();
    } else {
        json.beginArray();
        for (const common::Error& error : result.schemaErrors) {
            // Every schema error gets the same fixed code, type, description and flag; only
            // extraOpmerking carries its own text.
            json.beginObject()
                .key("extraOpmerking").string(error.text)
                .key("foutCode").string("0001")
                .key("foutType").string("STRUCTUREEL")
                .key("omschrijving").string(kTechnicalRejection)
                .key("sluitRecordFout").boolean(false)
                .endObject();
        }
        json.endArray();
    }
    json.key("xslt_errors");
    if (result.findings.empty()) {
        json.null();
    } else {
        json.beginArray();
        for (const xslt::Fout& finding : result.findings) {
            // Findings keep their own Code and Locatie (as "path"); the other fields are fixed as
            // above.
            json.beginObject()
                .key("foutCode").string(finding.Code)
                .key("foutType").string("STRUCTUREEL")
                .key("omschrijving").string(kTechnicalRejection)
                .key("path").string(finding.Locatie)
                .key("sluitRecordFout").boolean(false)
                .endObject();
        }
        json.endArray();
    }
    json.endObject();
    return json.take();
}

}  // namespace shell
