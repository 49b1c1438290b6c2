#include "xslt/codelists.h"

#include <dirent.h>

#include <algorithm>
#include <mutex>

#include "common/log.h"
#include "common/path.h"
#include "xslt/codelist_workbook.h"
#include "xslt/csv_reader.h"
#include "xslt/engine.h"

namespace xslt {
namespace {

std::mutex tableMutex;
std::shared_ptr<const CodeListTable>& currentTable() {
    static std::shared_ptr<const CodeListTable> table = std::make_shared<const CodeListTable>();
    return table;
}

bool endsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Every entry name of the folder in byte order, or false when it cannot be listed.
bool listFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

CodeList readCsvCodeList(const std::string& path) {
    auto records = readCsvFile(path);
    if (!records) {
        common::logLine(records.error().text);
        return {};
    }
    return std::move(*records);
}

// The list of one folder entry by the last three characters of its name; any other entry
// (a sub-folder, "LIST.CSV", "list.xlsx") holds an empty list.
CodeList readCodeListEntry(const std::string& folder, std::string_view name) {
    std::string path = common::joinPath({folder, name});
    if (endsWith(name, "csv")) return readCsvCodeList(path);
    if (endsWith(name, "xls")) return readWorkbookCodeList(path);
    return {};
}

}  // namespace

std::shared_ptr<const CodeListTable> CodeLists() {
    std::lock_guard lock(tableMutex);
    return currentTable();
}

void publishCodeLists(std::shared_ptr<const CodeListTable> table) {
    if (!table) table = std::make_shared<const CodeListTable>();
    std::lock_guard lock(tableMutex);
    currentTable().swap(table);
    // The old table is released outside the lock, when `table` goes out of scope.
}

void ReadAllCodelijsten() {
    std::string folder = common::joinPath({root(), "bin", "codelijsten"});
    std::vector<std::string> names;
    if (!listFolder(folder, names)) {
        common::logLine("No codelijsten found " + folder);
        return;
    }
    // Lists already loaded stay unless a file of the same name replaces them.
    auto table = std::make_shared<CodeListTable>(*CodeLists());
    for (const std::string& name : names) {
        if (name == "constraints.xml") continue;
        table->insert_or_assign(name, readCodeListEntry(folder, name));
    }
    publishCodeLists(std::move(table));
}

}  // namespace xslt
