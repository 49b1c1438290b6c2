#pragma once
// The code-list constraints of a release ("constraints.xml").

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "xslt/codelists.h"
#include "xslt/constraints.h"
#include "xslt/xpath_document.h"

namespace xslt {

// Runs the checks for one message; the first failing check's error text is the result.
// Runs inside a validation, under the engine mutex.
common::Status RunDynamicCS(std::string_view messageType, std::string_view message,
                            std::string_view iStandard, std::string_view namespaceDotSeperated);

// True when `list` holds a text equal to `text` (exact, case-sensitive).
bool contains(const std::vector<std::string>& list, std::string_view text);

// Rows of a code list as the checks hand them on; the first one is the header row.
using CheckRows = std::vector<const CodeListRow*>;

// What every check of one run reads: the checked text, parsed once when a check first needs
// the tree (the tree is only read, so one parse serves every check, and so do its XPath
// context and compiled expressions), and the code-list table as it stood when the run began.
class CheckedMessage {
public:
    CheckedMessage(std::string_view text, std::shared_ptr<const CodeListTable> codeLists)
        : text_(text), codeLists_(std::move(codeLists)) {}

    // The tree, or the parser's error text.
    common::Result<XPathDocument>& document();

    // The rows of a loaded code list; none when it is not loaded or has no rows.
    std::optional<CheckRows> codeList(std::string_view name) const;

private:
    std::string_view text_;
    std::shared_ptr<const CodeListTable> codeLists_;
    std::optional<common::Result<XPathDocument>> document_;
};

// One primary check against the code list `codelijst`.
common::Status processCSCheck(std::string_view codelijst, const ConstraintCheck& check,
                              CheckedMessage& message);

// One secondary check: against the code list `codelijst`, or the rows handed down by the
// enclosing check when the name is empty; `node` is the node of the enclosing check.
common::Status processCSSecundaryCheck(std::string_view codelijst, const ConstraintCheck& check,
                                       CheckedMessage& message, const CheckRows& rows,
                                       xmlNodePtr node);

// The value of the check's expression must occur in the check's column of `rows`.
common::Status processEqualsCheckCodeList(const CheckRows& rows, const ConstraintCheck& check,
                                          CheckedMessage& message);

// The value of the check's expression must equal the string value of `node`.
common::Status processEqualsCheckAgainstNode(const ConstraintCheck& check,
                                             CheckedMessage& message, xmlNodePtr node);

// A date of the message must lie within the period of some row of `rows`; `node` is none
// for a primary check.
common::Status processBetweenCheck(const CheckRows& rows, const ConstraintCheck& check,
                                   CheckedMessage& message, xmlNodePtr node);

}  // namespace xslt
