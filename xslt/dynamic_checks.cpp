/*
 * Runs a release's code-list constraints against one message. RunDynamicCS loads constraints.xml,
 * keeps the sets whose message types include the given type, and runs their primary checks through
 * processCSCheck; the first error ends the run. Every check of a run shares one CheckedMessage,
 * which parses the message only when a check first needs the tree and keeps a snapshot of the
 * code-list table. processCSSecundaryCheck sends a secondary check either against the enclosing
 * check's node, or against a named list or the rows handed down to it.
 */
#include "xslt/dynamic_checks.h"

#include <algorithm>

#include "common/log.h"
#include "common/path.h"
#include "xslt/csv_reader.h"
#include "xslt/engine.h"

namespace xslt {

common::Result<XPathDocument>& CheckedMessage::document() {
    // The parse result is cached even when it fails, so a broken text is parsed once and every
    // check sees the same error.
    if (!document_) document_.emplace(XPathDocument::parse(text_));
    return *document_;
}

std::optional<CheckRows> CheckedMessage::codeList(std::string_view name) const {
    auto found = codeLists_->find(name);
    // A loaded list without rows is treated the same as a missing one.
    if (found == codeLists_->end() || found->second.empty()) return std::nullopt;
    CheckRows rows;
    rows.reserve(found->second.size());
    // These pointers point into the table that codeLists_ keeps alive, so they are only valid
    // while that table is held.
    for (const CodeListRow& row : found->second) rows.push_back(&row);
    return rows;
}

bool contains(const std::vector<std::string>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

namespace {

common::Error codeListNotFound(std::string_view codelijst, const ConstraintCheck& check) {
    std::string text = "Codelijst: ";
    text += codelijst;
    text += " not found for constraint: ";
    text += check.Error;
    return common::Error{std::move(text)};
}

}  // namespace

common::Status processCSCheck(std::string_view codelijst, const ConstraintCheck& check,
                              CheckedMessage& message) {
    std::optional<CheckRows> rows = message.codeList(codelijst);
    if (!rows) return codeListNotFound(codelijst, check);
    // When both parts are present, Equals wins; a check with neither part passes.
    if (check.Equals) return processEqualsCheckCodeList(*rows, check, message);
    if (check.Between) return processBetweenCheck(*rows, check, message, nullptr);
    return std::nullopt;
}

common::Status processCSSecundaryCheck(std::string_view codelijst, const ConstraintCheck& check,
                                       CheckedMessage& message, const CheckRows& rows,
                                       xmlNodePtr node) {
    // An equals without a column is compared with the enclosing node, whatever code-list name the
    // check carries.
    if (check.Equals && check.Equals->checkAgainstNode()) {
        return processEqualsCheckAgainstNode(check, message, node);
    }
    if (!check.Equals && !check.Between) return std::nullopt;

    // A named list that is not loaded is reported as a primary check reports it, rather than
    // checked against nothing.
    std::optional<CheckRows> named;
    if (!codelijst.empty()) {
        named = message.codeList(codelijst);
        if (!named) return codeListNotFound(codelijst, check);
    }
    // An empty name uses the rows handed down by the enclosing check.
    const CheckRows& checkedRows = named ? *named : rows;
    if (check.Equals) return processEqualsCheckCodeList(checkedRows, check, message);
    return processBetweenCheck(checkedRows, check, message, node);
}

common::Status RunDynamicCS(std::string_view messageType, std::string_view message,
                            std::string_view iStandard, std::string_view namespaceDotSeperated) {
    std::string path =
        common::joinPath({root(), "bin", iStandard, namespaceDotSeperated, "constraints.xml"});
    std::string content;
    // A failed read is only logged; the empty content then makes readConstraints fail, and that
    // error becomes the result.
    if (auto read = readRegularFile(path)) {
        content = std::move(*read);
    } else {
        common::logLine(
            "Could not read in constraints file for 'codelijsten', perhaps redownloading "
            "releases will work");
    }
    auto sets = readConstraints(content);
    if (!sets) return sets.error();

    // The table is taken once, so a table published during the run does not change what this run
    // checks against.
    CheckedMessage checked(message, CodeLists());
    for (const BerichtConstraint& set : sets->BerichtConstraints) {
        // Message types must match exactly, including case.
        if (!contains(set.getMessageTypes(), messageType)) continue;
        for (const ConstraintCheck& check : set.PrimaryChecks) {
            if (auto error = processCSCheck(check.codelijst(), check, checked)) return error;
        }
    }
    return std::nullopt;
}

}  // namespace xslt
