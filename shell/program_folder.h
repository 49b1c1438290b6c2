#pragma once
// The program folder: the absolute, cleaned folder part of the path by which the program was
// started. Symbolic links are not resolved, so a program started through a link works in the
// link's folder.

#include <string>
#include <string_view>

#include "common/result.h"

namespace shell {

// `currentFolder` is absolute; a start path without "/" (a name found on the search path)
// gives it unchanged.
std::string programFolderFrom(std::string_view startPath, std::string_view currentFolder);

// The same with the process's current folder; fails when that cannot be had.
common::Result<std::string> programFolder(std::string_view startPath);

}  // namespace shell
