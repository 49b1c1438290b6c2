// Paths into the verification-file tree.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/log.h"
#include "common/path.h"
#include "xslt/engine.h"
#include "xslt/intake.h"

namespace xslt {

std::string getXSDVersion(std::string_view iStandard, std::string_view namespaceDotSeperated) {
    std::string folder = common::joinPath({root(), "bin", iStandard, namespaceDotSeperated, "XSD"});
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        common::logLine(
            "No verification files found for this release, may need to update release files");
        return {};
    }
    // The first name in byte order, whatever the order the file system lists them in.
    std::string first;
    bool any = false;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::string name = it->path().filename().string();
        if (!any || name < first) first = std::move(name);
        any = true;
    }
    return first;
}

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
