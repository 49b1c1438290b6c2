/*
 * init publishes an empty code-list table, so CodeLists() has a table before any loading, and
 * builds the known-standards set early.
 */
#include <memory>

#include "xslt/codelists.h"
#include "xslt/engine.h"

namespace xslt {

void init() {
    publishCodeLists(std::make_shared<const CodeListTable>());
    (void)messageTypeMap();
}

}  // namespace xslt
