/*
 * Process-wide engine state held in function-local statics, each created on first use: the root
 * folder under a shared mutex (many readers, one writer), the fixed set of known standards, and
 * the engine mutex.
 */
#include "xslt/engine.h"

#include <shared_mutex>

namespace xslt {
namespace {

struct RootFolder {
    std::shared_mutex lock;
    std::string dir;
};

RootFolder& rootFolder() {
    static RootFolder folder;
    return folder;
}

}  // namespace

void SetRootDir(std::string dir) {
    RootFolder& folder = rootFolder();
    // Writing takes the lock exclusively. Readers take it shared and get a copy, so no caller
    // holds a reference that a later SetRootDir could change.
    std::unique_lock guard(folder.lock);
    folder.dir = std::move(dir);
}

std::string root() {
    RootFolder& folder = rootFolder();
    std::shared_lock guard(folder.lock);
    return folder.dir;
}

const std::set<std::string, std::less<>>& messageTypeMap() {
    static const std::set<std::string, std::less<>> known{"iwlz", "ipgb", "ijw", "iwmo"};
    return known;
}

std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace xslt
