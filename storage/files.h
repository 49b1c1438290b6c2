#pragma once
// The few file-system operations of the store, with error texts that name the operation,
// the path and the cause ("open /p/manifest.json: No such file or directory").

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace storage {

// Makes the folder and its missing parents with mode 0755; a folder that exists is fine.
common::Status makeFolders(const std::string& path);

// Creates or empties the file and writes the bytes; a new file gets mode 0644.
common::Status writeWholeFile(const std::string& path, std::string_view bytes);

// Writes a new file with mode 0644, failing with EEXIST when anything is at the path.
common::Status writeNewFile(const std::string& path, std::string_view bytes);

common::Result<std::string> readWholeFile(const std::string& path);

// The entry names of a folder in byte order, without "." and "..".
common::Result<std::vector<std::string>> listFolder(const std::string& path);

enum class Presence { Absent, Present, Unknown };
// Whether anything (a dangling link included) is at the path.
Presence presenceAt(const std::string& path);

}  // namespace storage
