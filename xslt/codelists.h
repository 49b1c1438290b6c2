#pragma once
// The code-list table: file name -> rows of cell texts (row 0 the header row).

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xslt {

using CodeListRow = std::vector<std::string>;
using CodeList = std::vector<CodeListRow>;
using CodeListTable = std::map<std::string, CodeList, std::less<>>;

// The current table; never null. A loading pass builds a whole table and publishes it in
// one step, so no reader sees it half filled.
std::shared_ptr<const CodeListTable> CodeLists();
void publishCodeLists(std::shared_ptr<const CodeListTable> table);

// Loads every entry of root/bin/codelijsten; failures are only logged.
void ReadAllCodelijsten();

}  // namespace xslt
