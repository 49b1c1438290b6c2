/*
 * Builds the reply to a validation and renders it as JSON. resultFromValidation turns each schema
 * error and each rule finding into a result line with the fixed type and description. toJson then
 * writes the record's fields in a fixed key order and hands both lists to the list writer.
 */
#include "app/validation_result.h"

namespace app {

handleMessagesResult resultFromValidation(const xslt::ValidationResult& validation) {
    handleMessagesResult result;
    result.MessageType = validation.messageType;
    result.IsValid = validation.schemaErrors.empty() && validation.findings.empty();
    result.Version = validation.version;
    result.XSDErrors.reserve(validation.schemaErrors.size());
    // Schema errors have no code of their own, so all of them share kFoutCodeSchema.
    for (const common::Error& error : validation.schemaErrors)
        result.XSDErrors.push_back(Fout{error.text, kFoutCodeSchema, kFoutTypeStructureel,
                                        kOmschrijvingTechnisch, std::nullopt, false});
    result.XSLTErrors.reserve(validation.findings.size());
    for (const xslt::Fout& finding : validation.findings)
        result.XSLTErrors.push_back(Fout{std::nullopt, finding.Code, kFoutTypeStructureel,
                                         kOmschrijvingTechnisch, finding.Locatie, false});
    return result;
}

std::string toJson(const handleMessagesResult& result) {
    common::JsonWriter out;
    out.beginObject();
    out.key("message_type").string(result.MessageType);
    out.key("is_valid").boolean(result.IsValid);
    out.key("version").string(result.Version);
    out.key("xsd_errors");
    // An empty list is written as null, so a valid reply has null under both error keys.
    writeJson(out, result.XSDErrors);
    out.key("xslt_errors");
    writeJson(out, result.XSLTErrors);
    out.endObject();
    return out.take();
}

}  // namespace app
