/*
 * Finds the folder the program was started from, as an absolute path, using the process's current
 * folder for relative start paths.
 */
#include "shell/program_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/path.h"

namespace shell {

std::string programFolderFrom(std::string_view startPath, std::string_view currentFolder) {
    const std::string folder = common::dirName(startPath);
    if (!folder.empty() && folder.front() == '/') return folder;
    return common::cleanPath(std::string(currentFolder) + "/" + folder);
}

common::Result<std::string> programFolder(std::string_view startPath) {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Grows the buffer by doubling from 4096 on ERANGE; once a 2097152-byte buffer has been
        // tried, the next ERANGE is a failure.
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return common::Error{std::string("getting the current folder failed: ") + std::strerror(errno)};
        }
        buffer.resize(buffer.size() * 2);
    }
    return programFolderFrom(startPath, buffer.data());
}

}  // namespace shell
