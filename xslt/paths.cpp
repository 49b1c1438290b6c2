// Paths into the verification-file tree.
#include <dirent.h>

#include <memory>

#include "common/log.h"
#include "common/path.h"
#include "xslt/engine.h"
#include "xslt/intake.h"

namespace xslt {
namespace {

// Deleter for the unique_ptr below, so the directory handle is closed on every return path of
// getXSDVersion.
struct FolderClose {
    void operator()(DIR* folder) const { closedir(folder); }
};

}  // namespace

// Looks in root()/bin/<standard>/<dotted release>/XSD and returns the entry name that sorts
// lowest, whether it is a file or a folder. With entries 3.1 and 3.0 the result is 3.0. A folder
// that cannot be opened, or that has no entries, gives an empty string.
std::string getXSDVersion(std::string_view iStandard, std::string_view namespaceDotSeperated) {
    std::string folder = common::joinPath({root(), "bin", iStandard, namespaceDotSeperated, "XSD"});
    std::unique_ptr<DIR, FolderClose> entries(opendir(folder.empty() ? "." : folder.c_str()));
    if (!entries) {
        common::logLine(
            "No verification files found for this release, may need to update release files");
        return {};
    }
    // The first name in byte order, whatever the order the file system lists them in. A
    // listing that breaks off keeps what it gave.
    std::string first;
    while (const dirent* entry = readdir(entries.get())) {
        std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (first.empty() || name < first) first = entry->d_name;
    }
    return first;
}

// The XSLT branch drops the first character of the standard and ignores version: iwmo, 2.3 and 2_3
// give the segments rootDir, bin, iwmo, 2.3, XSLT, wmo, 2_3, fileName. Any other xsdOrXSLT value
// builds the XSD path with version and ignores namespaceRelease.
std::string createPathToVerificationFile(std::string_view rootDir, std::string_view iStandard,
                                         std::string_view namespaceDotSeperated,
                                         std::string_view namespaceRelease,
                                         std::string_view version, std::string_view fileName,
                                         std::string_view xsdOrXSLT) {
    if (xsdOrXSLT == "XSLT") {
        std::string_view shortStandard = iStandard.empty() ? iStandard : iStandard.substr(1);
        return common::joinPath({rootDir, "bin", iStandard, namespaceDotSeperated, "XSLT",
                                 shortStandard, namespaceRelease, fileName});
    }
    return common::joinPath(
        {rootDir, "bin", iStandard, namespaceDotSeperated, "XSD", version, fileName});
}

}  // namespace xslt
