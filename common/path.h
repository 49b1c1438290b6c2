#pragma once
// Lexical path handling with "/" as the only separator; the file system is never asked.

#include <initializer_list>
#include <string>
#include <string_view>

namespace common {

// Folds repeated separators, drops "." segments and resolves ".." against the segment
// before it. "" gives ".", a rooted path stays rooted, and ".." above the root is dropped.
std::string cleanPath(std::string_view path);

// Joins the non-empty segments with "/" and cleans the result; all empty gives "".
std::string joinPath(std::initializer_list<std::string_view> segments);

// Everything before the last separator, cleaned ("." when there is none).
std::string dirName(std::string_view path);

}  // namespace common
