#pragma once
// The embedded-file store: files built into the program as gzip blobs, with a record of each
// file, a table from path to file and a folder tree. The table and the tree are generated at
// build time (bindata/generator); these are the lookups over them.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace bindata {

// The record of one embedded file. `name` is the whole path, not only its last element.
struct bindataFileInfo {
    std::string name;
    int64_t size = 0;
    uint32_t mode = 0;
    int64_t modTime = 0;  // seconds since the epoch

    const std::string& Name() const { return name; }
    int64_t Size() const { return size; }
    uint32_t Mode() const { return mode; }
    std::chrono::system_clock::time_point ModTime() const {
        return std::chrono::system_clock::time_point(std::chrono::seconds(modTime));
    }
    bool IsDir() const { return false; }
    const void* Sys() const { return nullptr; }
};

// One file opened: its decompressed bytes and its record.
struct asset {
    std::string bytes;
    bindataFileInfo info;
};

using AssetFunc = common::Result<asset> (*)();

// A node of the folder tree: a file has Func and no children, a folder the reverse.
struct bintree {
    AssetFunc Func = nullptr;
    std::map<std::string, bintree, std::less<>> Children;
};

// Generated: path -> asset accessor, and the root of the folder tree.
extern const std::map<std::string, AssetFunc, std::less<>> _bindata;
extern const bintree _bintree;

// Decompresses one blob; `name` is the file's path, used in the error text.
common::Result<std::string> bindataRead(std::string_view data, std::string_view name);

common::Result<std::string> Asset(std::string_view name);
common::Result<bindataFileInfo> AssetInfo(std::string_view name);
// The names of a folder's children ("" is the root), in no fixed order.
common::Result<std::vector<std::string>> AssetDir(std::string_view name);
common::Status RestoreAsset(std::string_view dir, std::string_view name);
common::Status RestoreAssets(std::string_view dir, std::string_view name);
std::string _filePath(std::string_view dir, std::string_view name);

// A text as a double-quoted string literal, the form error texts give paths in.
std::string quote(std::string_view text);

}  // namespace bindata
