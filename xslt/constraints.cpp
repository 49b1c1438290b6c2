/*
 * Turns the XML record tree of a constraints file into the constraint structs. readConstraints
 * walks each "bericht" element and reads its type, its message texts and its primary checks. Each
 * check goes through readCheck, which reads the code-list name, the optional equals and between
 * parts, and its secondary checks; those go back through readChecks, so checks nest to any depth.
 * A missing optional element leaves std::nullopt, and a missing attribute becomes an empty string.
 */
#include "xslt/constraints.h"

#include "xslt/record_reader.h"

namespace xslt {
namespace {

// An absent element gives no struct at all, while a present one without a type attribute gets an
// empty Type.
std::optional<XPathStruct> readXPath(const RecordView& view) {
    if (!view.present()) return std::nullopt;
    return XPathStruct{view.attribute("type").value_or(""), view.text()};
}

ColumnCheck readColumn(const RecordView& view) {
    return ColumnCheck{view.text(), view.attribute("type").value_or(""),
                       view.attribute("pattern").value_or("")};
}

std::optional<EqualCheck> readEquals(const RecordView& view) {
    if (!view.present()) return std::nullopt;
    EqualCheck check;
    check.XPath = readXPath(view.child("xpath"));
    check.Local = readXPath(view.child("local"));
    // Without a column child, Column stays empty, which makes the check compare against the
    // enclosing check's node.
    if (RecordView column = view.child("column"); column.present()) {
        check.Column = readColumn(column);
    }
    return check;
}

std::optional<BetweenCheck> readBetween(const RecordView& view) {
    if (!view.present()) return std::nullopt;
    BetweenCheck check;
    check.XPath = readXPath(view.child("xpath"));
    check.Local = readXPath(view.child("local"));
    // Columns are kept in document order, so the first column element read is the start column and
    // the second the end column.
    for (const RecordView& column : view.list("column")) {
        check.Column.push_back(readColumn(column));
    }
    return check;
}

// `container` ("primaryChecks", "secundaryChecks") holds the elements `item`; the items of
// every container count, in document order.
std::vector<ConstraintCheck> readChecks(const RecordView& view, std::string_view container,
                                        std::string_view item);

ConstraintCheck readCheck(const RecordView& view) {
    ConstraintCheck check;
    // A present element sets the name even when its text is empty.
    if (RecordView codelijst = view.child("codelijst"); codelijst.present()) {
        check.Codelijst = codelijst.text();
    }
    check.Equals = readEquals(view.child("equals"));
    check.Between = readBetween(view.child("between"));
    // Secondary checks are read with this same function, so a secondary check can hold secondary
    // checks of its own.
    check.SecundaryChecks = readChecks(view, "secundaryChecks", "secundaryCheck");
    check.Error = view.child("error").text();
    return check;
}

std::vector<ConstraintCheck> readChecks(const RecordView& view, std::string_view container,
                                        std::string_view item) {
    std::vector<ConstraintCheck> checks;
    // Several containers of the same name are joined: the items of the first come first, then
    // those of the next.
    for (const RecordView& group : view.list(container)) {
        for (const RecordView& check : group.list(item)) checks.push_back(readCheck(check));
    }
    return checks;
}

}  // namespace

std::vector<std::string> BerichtConstraint::getMessageTypes() const {
    // A "list" set names its types in its message elements, so Type "list" with messages "a" and
    // "b" gives {"a", "b"}; any other Type is itself the only type.
    if (Type == "list") return Message;
    return {Type};
}

common::Result<constraints> readConstraints(std::string_view content) {
    auto root = readXmlRecord(content);
    // The XML reader's error is passed on unchanged.
    if (!root) return root.error();
    constraints result;
    for (const RecordView& bericht : RecordView(*root).list("bericht")) {
        BerichtConstraint set;
        set.Type = bericht.attribute("type").value_or("");
        set.PrimaryChecks = readChecks(bericht, "primaryChecks", "primaryCheck");
        for (const RecordView& message : bericht.list("message")) {
            set.Message.push_back(message.text());
        }
        result.BerichtConstraints.push_back(std::move(set));
    }
    return result;
}

}  // namespace xslt
