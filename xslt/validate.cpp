// The validation pipeline: intake, OP192, identification, schema, pre-transform, rule sheet,
// date rules and code-list constraints, in this order.
#include "xslt/validate.h"

#include <libxml/parser.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "common/base64.h"
#include "common/log.h"
#include "xslt/check_date_future.h"
#include "xslt/duration_text.h"
#include "xslt/dynamic_checks.h"
#include "xslt/engine.h"
#include "xslt/intake.h"
#include "xslt/record_reader.h"
#include "xslt/transform.h"
#include "xslt/validate_xmllib2.h"

namespace xslt {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The report: Header (read for its integers only) and the Fout elements of every Fouten.
constexpr size_t kReportDepth = 4;

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

common::Status headerIntegersRead(const RecordView& header) {
    for (const char* name : {"BerichtCode", "BerichtVersie", "BerichtSubversie"}) {
        auto value = header.child(name).integer();
        if (!value) return value.error();
    }
    return std::nullopt;
}

// The findings in document order. A report that cannot be read keeps the findings read before
// the failure: all of them for a broken document, those before a Header with a bad integer.
common::Status readReport(std::string_view report, std::vector<Fout>& findings) {
    XmlElement root;
    common::Status failure = readXmlRecordInto(report, root, kReportDepth);
    for (const XmlElement& child : root.children) {
        if (child.name == "Header") {
            if (auto error = headerIntegersRead(RecordView(child))) return error;
        } else if (child.name == "Fouten") {
            for (const RecordView& fout : RecordView(child).list("Fout"))
                findings.push_back(Fout{fout.child("Code").text(), fout.child("Locatie").text()});
        }
    }
    return failure;
}

}  // namespace

void timeTrack(std::chrono::steady_clock::time_point start, std::string_view name) {
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start);
    common::logf("{} took {}", name, durationText(elapsed));
}

std::string get303304ValXML(std::string_view message, const std::string& sheetPath) {
    return transformXSLT(message, sheetPath);
}

common::Status Transform(std::string_view message, const std::string& sheetPath,
                         std::vector<Fout>& findings) {
    return readReport(transformXSLT(message, sheetPath), findings);
}

ValidationResult Validate(std::string_view file) {
    const auto start = std::chrono::steady_clock::now();
    struct Timer {
        std::chrono::steady_clock::time_point start;
        ~Timer() { timeTrack(start, "validate"); }
    } timer{start};

    ValidationResult result;
    // The upload is decoded once; intake, OP192 and the constraints all take these bytes.
    auto decoded = common::decodeBase64(file);
    if (!decoded) {
        result.error = decoded.error();
        return result;
    }
    Bericht bericht;
    auto text = unmarshalDecoded(*decoded, bericht);
    if (!text) {
        result.error = text.error();
        return result;
    }
    if (auto error = checkOP192Decoded(*decoded)) {
        result.error = std::move(error);
        return result;
    }
    auto details = getMessageDetails(bericht);
    if (!details) {
        result.error = details.error();
        return result;
    }
    const MessageDetails& id = *details;
    result.messageType = id.messageType;
    result.version = std::to_string(bericht.Header.BerichtVersie) + "." +
                     std::to_string(bericht.Header.BerichtSubversie);

    const std::string rootDir = root();
    const std::string xsdVersion = getXSDVersion(id.standard, id.dottedRelease);

    // From the first libxml2 call to the final clean-up no other validation may run: every
    // transformation and every validation tears down the libraries' global state.
    std::lock_guard lock(engineMutex());

    auto schemaErrors = ValidateSchema(
        *text, createPathToVerificationFile(rootDir, id.standard, id.dottedRelease,
                                            id.underscoredRelease, xsdVersion,
                                            id.messageType + ".xsd", "XSD"));
    if (!schemaErrors) {
        xmlCleanupParser();
        result.error = schemaErrors.error();
        return result;
    }

    std::string ruleInput = std::move(*text);
    if (endsWith(id.messageType, "303") || endsWith(id.messageType, "304")) {
        std::string preTransform = createPathToVerificationFile(
            rootDir, id.standard, id.dottedRelease, id.underscoredRelease, "",
            "declaratie/lib/" + id.messageType + "val.xslt", "XSLT");
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::symlink_status(preTransform, ignored)))
            ruleInput = get303304ValXML(ruleInput, preTransform);
    }

    std::vector<Fout> findings;
    auto reportError = Transform(ruleInput,
                            createPathToVerificationFile(rootDir, id.standard, id.dottedRelease,
                                                         id.underscoredRelease, "", "all.xsl",
                                                         "XSLT"),
                            findings);
    if (reportError) {
        xmlCleanupParser();
        result.schemaErrors = std::move(*schemaErrors);
        result.findings = std::move(findings);
        result.error = std::move(reportError);
        return result;
    }

    if (auto dateFinding = dateNotInFuture(bericht)) findings.push_back(std::move(*dateFinding));

    // The constraints see the whole upload (for an envelope, the envelope), as XML.
    std::string checked = std::move(*decoded);
    if (checked.find("<?xml") == std::string::npos) checked.insert(0, kXmlDeclaration);
    if (auto error = RunDynamicCS(id.messageType, checked, id.standard, id.dottedRelease))
        findings.push_back(Fout{error->text, ""});

    xmlCleanupParser();
    result.version = id.dottedRelease;
    result.schemaErrors = std::move(*schemaErrors);
    result.findings = std::move(findings);
    return result;
}

}  // namespace xslt
