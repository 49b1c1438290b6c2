#pragma once
// The names of the generated file accessors, made from the files' paths.

#include <string>
#include <string_view>
#include <vector>

namespace bindata {

// "resources/app/static/js/index.js" -> "resourcesAppStaticJsIndexJs": the path cut into
// words at every character that is not a letter, a digit or "_", each word lower case, every
// word but the first capitalised.
std::string accessorName(std::string_view path);

// The accessor names of paths given in walk order: a name already taken gets the smallest
// number from 2 on that makes it free.
std::vector<std::string> accessorNames(const std::vector<std::string>& paths);

}  // namespace bindata
