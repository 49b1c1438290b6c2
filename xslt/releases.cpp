#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "common/path.h"
#include "xslt/engine.h"
#include "xslt/xsd_to_json.h"

namespace xslt {
namespace {

// Lists the folder to its end; only whether that works matters to the caller.
common::Status listFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return common::Error{"open " + folder + ": " + std::strerror(errno)};
    }
    common::Status status;
    while (true) {
        errno = 0;
        if (::readdir(dir) != nullptr) continue;
        if (errno != 0) status = common::Error{"readdirent " + folder + ": " + std::strerror(errno)};
        break;
    }
    ::closedir(dir);
    return status;
}

}  // namespace

common::Status GetReleases() {
    const std::string rootDir = root();
    for (std::string_view standard : {"ijw", "iwmo", "iwlz", "ipgb"}) {
        // Joined like every other path of the tree, so an unset program folder means the
        // current folder rather than the file system's root.
        std::string folder = common::joinPath({rootDir, "bin", standard});
        if (common::Status failed = listFolder(folder)) return failed;
    }
    return std::nullopt;
}

}  // namespace xslt
