#pragma once
// The records of a release's "constraints.xml": per message type, the checks of a message
// against the code lists.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace xslt {

struct XPathStruct {
    std::string Type;  // "string" or "integer"; used only by the xpath of an equals
    std::string Path;
};

struct ColumnCheck {
    std::string Col;      // header text of the column
    std::string Type;     // read, without effect
    std::string Pattern;  // date layout of the column's cells
};

struct EqualCheck {
    std::optional<XPathStruct> XPath;
    std::optional<XPathStruct> Local;  // read, without effect
    std::optional<ColumnCheck> Column;

    // Without a column the value is compared with the node of the enclosing check.
    bool checkAgainstNode() const { return !Column.has_value(); }
};

struct BetweenCheck {
    std::optional<XPathStruct> XPath;
    std::optional<XPathStruct> Local;
    std::vector<ColumnCheck> Column;  // the start column, then the end column

    bool checkLocalNode() const { return Local.has_value(); }
};

struct ConstraintCheck {
    std::optional<std::string> Codelijst;
    std::optional<EqualCheck> Equals;
    std::optional<BetweenCheck> Between;
    std::vector<ConstraintCheck> SecundaryChecks;
    std::string Error;

    // An absent code-list name and an empty one are alike.
    std::string_view codelijst() const { return Codelijst ? *Codelijst : std::string_view(); }
};

struct BerichtConstraint {
    std::string Type;  // a message type, or "list"
    std::vector<ConstraintCheck> PrimaryChecks;
    std::vector<std::string> Message;

    // The message types that the set applies to.
    std::vector<std::string> getMessageTypes() const;
};

struct constraints {
    std::vector<BerichtConstraint> BerichtConstraints;
};

// Reads the content of a constraints file; fails with the XML reader's error ("EOF" for a
// text without a root element).
common::Result<constraints> readConstraints(std::string_view content);

}  // namespace xslt
