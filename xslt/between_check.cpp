/*
 * Checks a date from the message against the periods of a code list. The date comes either from
 * the nearest ancestor of the handed-down node that yields text (a local check) or from an XPath
 * over the whole document. The start and end columns are found by header text, and the data rows
 * are then scanned for a period that holds the date. The check passes on the first such row and
 * otherwise gives the check's own error.
 */
#include "common/log.h"
#include "xslt/check_rows.h"
#include "xslt/date_layout.h"
#include "xslt/dynamic_checks.h"

namespace xslt {
namespace {

struct PeriodColumns {
    size_t startIndex = 0;
    std::string_view startLayout;
    size_t endIndex = 0;
    std::string_view endLayout;
};

// When a header text appears twice, the last match wins; a column not found keeps index 0 and an
// empty layout.
PeriodColumns findPeriodColumns(const CheckRows& rows, const BetweenCheck& between) {
    PeriodColumns columns;
    if (rows.empty()) return columns;
    const CodeListRow& header = *rows.front();
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == between.Column[0].Col) {
            columns.startIndex = i;
            columns.startLayout = between.Column[0].Pattern;
        }
        if (header[i] == between.Column[1].Col) {
            columns.endIndex = i;
            columns.endLayout = between.Column[1].Pattern;
        }
    }
    return columns;
}

// The date text found from the parent of `node` (a node of `document`) upwards; none when no
// ancestor gives one.
std::optional<std::string> localDateText(XPathDocument& document, const XPathStruct& local,
                                        xmlNodePtr node) {
    // Starts at the parent, not at the node itself; an evaluation that fails is skipped, and the
    // first non-empty text wins.
    for (xmlNodePtr context = parentOf(node); context != nullptr; context = parentOf(context)) {
        auto result = document.evaluateNodeSet(local.Path, context);
        if (!result) continue;
        std::string text = (*result)->text();
        if (!text.empty()) return text;
    }
    return std::nullopt;
}

}  // namespace

common::Status processBetweenCheck(const CheckRows& rows, const ConstraintCheck& check,
                                   CheckedMessage& message, xmlNodePtr node) {
    if (!check.Between) return std::nullopt;
    const BetweenCheck& between = *check.Between;
    // Without both columns there is no period to check against.
    if (between.Column.size() < 2) return std::nullopt;

    std::string dateText;
    if (between.checkLocalNode()) {
        // A primary check has no node to walk up from.
        if (node == nullptr) return std::nullopt;
        // A node was handed down, so the message was parsed.
        auto& document = message.document();
        if (!document) return std::nullopt;
        std::optional<std::string> found = localDateText(*document, *between.Local, node);
        if (!found) return std::nullopt;
        dateText = std::move(*found);
    } else {
        if (!between.XPath) return std::nullopt;
        auto& document = message.document();
        if (!document) {
            // No date to check: the check passes, as the equals checks do.
            common::logLine("XML could not be parsed " + document.error().text);
            return std::nullopt;
        }
        if (auto result = document->evaluate(between.XPath->Path, document->documentNode())) {
            dateText = (*result)->text();
        } else {
            // The date text stays empty and goes on to parseMessageDate as such.
            common::logLine("XPath could not be queried " + result.error().text);
        }
    }

    auto date = parseMessageDate(dateText);
    if (!date) return common::Error{"Time from XML cannot be parsed"};

    PeriodColumns columns = findPeriodColumns(rows, between);
    // Row 0 is the header. For a date of 2020-05-01, a row from 2019-01-01 to 2019-12-31 is passed
    // over, and a following row starting 2020-01-01 with an empty end passes the check as an open
    // period.
    for (size_t i = 1; i < rows.size(); ++i) {
        const CodeListRow& row = *rows[i];
        auto start = parseByLayout(columns.startLayout, cellAt(row, columns.startIndex));
        // A start that cannot be parsed ends the whole check, even when a later row would hold the
        // date.
        if (!start) {
            return common::Error{"Time before can not be parsed from codelist: " +
                                 start.error().text};
        }
        if (*start > *date) continue;
        const std::string& endCell = cellAt(row, columns.endIndex);
        if (endCell.empty()) return std::nullopt;
        auto end = parseByLayout(columns.endLayout, endCell);
        if (!end) {
            return common::Error{"Time after can not be parsed from codelist: " +
                                 end.error().text};
        }
        if (*end >= *date) return std::nullopt;
    }
    // No row's period holds the date.
    return common::Error{check.Error};
}

}  // namespace xslt
