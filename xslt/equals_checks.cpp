#include <charconv>

#include "common/log.h"
#include "xslt/check_rows.h"
#include "xslt/dynamic_checks.h"

namespace xslt {
namespace {

// A cell of an integer column: an optional sign and decimal digits, 64-bit.
std::optional<int64_t> cellInteger(std::string_view cell) {
    if (!cell.empty() && cell.front() == '+') {
        cell.remove_prefix(1);
        if (cell.empty() || cell.front() < '0' || cell.front() > '9') return std::nullopt;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    return value;
}

// The rows (of all rows, after the header row for integers) that the first selected node's
// value matches. Every selected node compares that same value, so the rows are found once;
// the matched list that each node hands on is the header row and these rows.
common::Result<CheckRows> matchingRows(const CheckRows& rows, const XPathStruct& xpath,
                                       size_t column, std::string_view value) {
    CheckRows matched;
    if (xpath.Type == "string") {
        for (const CodeListRow* row : rows) {
            if (cellAt(*row, column) == value) matched.push_back(row);
        }
    } else if (xpath.Type == "integer") {
        // A value that is no number, or lies outside the 64-bit range, matches no row.
        std::optional<int64_t> number = truncatedNumberValue(value);
        for (size_t i = 1; i < rows.size(); ++i) {
            std::optional<int64_t> cell = cellInteger(cellAt(*rows[i], column));
            if (!cell) return common::Error{"Column is not an integer value in codelijst"};
            if (number && *cell == *number) matched.push_back(rows[i]);
        }
    }
    return matched;
}

common::Status runSecundaryChecks(const ConstraintCheck& check, CheckedMessage& message,
                                  const CheckRows& rows, xmlNodePtr node) {
    for (const ConstraintCheck& secundary : check.SecundaryChecks) {
        if (auto error =
                processCSSecundaryCheck(secundary.codelijst(), secundary, message, rows, node)) {
            return error;
        }
    }
    return std::nullopt;
}

}  // namespace

common::Status processEqualsCheckCodeList(const CheckRows& rows, const ConstraintCheck& check,
                                          CheckedMessage& message) {
    // A check without an expression, or (in a primary check) without a column, has nothing
    // to compare and passes.
    if (!check.Equals || !check.Equals->XPath || !check.Equals->Column) return std::nullopt;
    const EqualCheck& equals = *check.Equals;
    size_t column = columnIndex(rows, equals.Column->Col);

    auto& document = message.document();
    if (!document) {
        common::logLine("XML could not be parsed for dynamic checks " + document.error().text);
        return std::nullopt;
    }
    auto selected = document->evaluateNodeSet(equals.XPath->Path, document->documentNode());
    if (!selected) {
        common::logLine("XPath could not be queried " + selected.error().text);
        return std::nullopt;
    }
    const XPathResult& set = **selected;  // held by `selected` through the loop below
    std::string value = set.text();
    if (value.empty()) return std::nullopt;

    auto matched = matchingRows(rows, *equals.XPath, column, value);
    if (!matched) return matched.error();
    if (matched->empty()) return common::Error{check.Error};
    // The verdict rests on the first node; the other nodes only hand themselves to the
    // secondary checks. Without any, walking them would cost a pass over the selection each
    // time, which a secondary check run once per node of its primary check makes quadratic.
    if (check.SecundaryChecks.empty()) return std::nullopt;

    CheckRows handedOn;
    handedOn.reserve(matched->size() + 1);
    if (!rows.empty()) handedOn.push_back(rows.front());
    handedOn.insert(handedOn.end(), matched->begin(), matched->end());
    for (xmlNodePtr node : set.nodes()) {
        if (auto error = runSecundaryChecks(check, message, handedOn, node)) return error;
    }
    return std::nullopt;
}

common::Status processEqualsCheckAgainstNode(const ConstraintCheck& check,
                                             CheckedMessage& message, xmlNodePtr node) {
    if (!check.Equals || !check.Equals->XPath) return std::nullopt;
    const XPathStruct& xpath = *check.Equals->XPath;

    auto& document = message.document();
    if (!document) {
        // Nothing to compare with: the check passes, as the check against a code list does.
        common::logLine("XML could not be parsed " + document.error().text);
        return std::nullopt;
    }
    std::string value;
    if (auto result = document->evaluate(xpath.Path, document->documentNode())) {
        value = (*result)->text();
    } else {
        common::logLine("XPath could not be queried " + result.error().text);
    }
    if (xpath.Type == "string" && stringValue(node) != value) return common::Error{check.Error};
    return runSecundaryChecks(check, message, CheckRows(), node);
}

}  // namespace xslt
