/*
 * Turns embedded paths into accessor names. accessorName cuts one path into words and joins them
 * in camel case. accessorNames applies it to each path in the given order and numbers any repeat,
 * so every returned name is distinct.
 */
#include "bindata/generator/accessor_names.h"

#include <cctype>
#include <set>

namespace bindata {
namespace {

bool isWordByte(unsigned char c) { return std::isalnum(c) != 0 || c == '_'; }

}  // namespace

std::string accessorName(std::string_view path) {
    std::string name;
    bool firstWord = true;
    size_t pos = 0;
    while (pos < path.size()) {
        if (!isWordByte(static_cast<unsigned char>(path[pos]))) {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < path.size() && isWordByte(static_cast<unsigned char>(path[end]))) ++end;
        std::string word(path.substr(pos, end - pos));
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // word always has at least one byte here, because the inner loop stops only after passing
        // the byte that started it.
        if (!firstWord) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        name += word;
        firstWord = false;
        pos = end;
    }
    return name;
}

std::vector<std::string> accessorNames(const std::vector<std::string>& paths) {
    std::set<std::string, std::less<>> taken;
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const std::string& path : paths) {
        const std::string base = accessorName(path);
        std::string name = base;
        // The loop checks numbered names against taken too, so a numbered name that is already in
        // use keeps counting. Example: the paths "x", "x" and "x2" give "x", "x2" and then "x22".
        for (int number = 2; taken.count(name) != 0; ++number) name = base + std::to_string(number);
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace bindata
