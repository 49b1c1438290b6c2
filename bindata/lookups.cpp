/*
 * Answers lookups against the generated _bindata table and _bintree folder tree. Every name first
 * has its backslashes turned into slashes, so "a\b" and "a/b" reach the same entry. Asset and
 * AssetInfo both run the file's accessor, which decompresses the whole blob even when only the
 * record is wanted.
 */
#include <algorithm>

#include "bindata/bindata.h"
#include "common/path.h"

namespace bindata {
namespace {

std::string canonicalName(std::string_view name) {
    std::string canonical(name);
    std::replace(canonical.begin(), canonical.end(), '\\', '/');
    return canonical;
}

// Empty parts are kept: "a//b" gives "a", "", "b", and an empty path gives one empty part.
std::vector<std::string_view> splitSlash(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (true) {
        const size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) {
            parts.push_back(path.substr(pos));
            return parts;
        }
        parts.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
}

common::Error notFound(std::string_view prefix, std::string_view name) {
    return common::Error{std::string(prefix) + " " + std::string(name) + " not found"};
}

common::Error cantRead(std::string_view prefix, std::string_view name, const common::Error& cause) {
    return common::Error{std::string(prefix) + " " + std::string(name) + " can't read by error: " +
                         cause.text};
}

}  // namespace

common::Result<std::string> Asset(std::string_view name) {
    // The match is exact apart from the slash change. No "." or ".." is resolved, so
    // "resources/./x" is not found.
    const auto found = _bindata.find(canonicalName(name));
    if (found == _bindata.end()) return notFound("Asset", name);
    auto opened = found->second();
    // The error text gives the name as the caller wrote it, not its canonical form.
    if (!opened) return cantRead("Asset", name, opened.error());
    return std::move(opened->bytes);
}

common::Result<bindataFileInfo> AssetInfo(std::string_view name) {
    const auto found = _bindata.find(canonicalName(name));
    if (found == _bindata.end()) return notFound("AssetInfo", name);
    auto opened = found->second();
    if (!opened) return cantRead("AssetInfo", name, opened.error());
    return std::move(opened->info);
}

common::Result<std::vector<std::string>> AssetDir(std::string_view name) {
    const bintree* node = &_bintree;
    if (!name.empty()) {
        const std::string canonical = canonicalName(name);
        for (std::string_view part : splitSlash(canonical)) {
            const auto child = node->Children.find(part);
            // A missing folder is reported with the "Asset" prefix, the same text Asset uses for a
            // missing file.
            if (child == node->Children.end()) return notFound("Asset", name);
            node = &child->second;
        }
    }
    // A name that reaches a file rather than a folder is also reported as not found. RestoreAssets
    // relies on this to tell files from folders.
    if (node->Func != nullptr) return notFound("Asset", name);
    std::vector<std::string> names;
    names.reserve(node->Children.size());
    // Children is a std::map, so the names come out sorted here.
    for (const auto& entry : node->Children) names.push_back(entry.first);
    return names;
}

// Joins dir and the parts of name with single slashes, dropping empty parts, and then cleans the
// result. Example: dir "out" and name "a\b" are joined as "out/a/b".
std::string _filePath(std::string_view dir, std::string_view name) {
    std::string joined;
    auto add = [&joined](std::string_view part) {
        if (part.empty()) return;
        if (!joined.empty()) joined += '/';
        joined += part;
    };
    add(dir);
    const std::string canonical = canonicalName(name);
    for (std::string_view part : splitSlash(canonical)) add(part);
    // When dir and name are both empty, "" is returned without calling cleanPath.
    if (joined.empty()) return "";
    return common::cleanPath(joined);
}

}  // namespace bindata
