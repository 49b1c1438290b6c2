#pragma once
// The engine's globals: the program folder `root`, the known standards and the engine mutex.

#include <mutex>
#include <set>
#include <string>

namespace xslt {

// Start-up of the engine: the code-list table empty, the known standards made.
void init();

// The program folder without a trailing separator. Written once by the start-up sync task
// while request tasks read it, so it is published under a lock.
void SetRootDir(std::string dir);
std::string root();

// "iwlz", "ipgb", "ijw", "iwmo".
const std::set<std::string, std::less<>>& messageTypeMap();

// Every libxml2/libxslt call of a validation happens under this mutex: each validation tears
// down the libraries' global state. `Validate` holds it from its first libxml2 call to its
// final clean-up; the schema step and `transformXSLT` expect their caller to hold it.
std::mutex& engineMutex();

}  // namespace xslt
