#pragma once
// The store's two settings. Both are written once, before the first request, and only read
// afterwards (the start-up sync task is their one writer).

#include <string>

namespace storage {

// The program folder followed by "/".
extern std::string root;
// The release service's base address, an HTTPS address whose path is "/v1".
extern std::string APILink;

}  // namespace storage
