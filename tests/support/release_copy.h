#pragma once
// A program folder of its own for a test: one fixture release copied into a scratch folder,
// so that a test may take files away or replace them.

#include <filesystem>
#include <string>

#include "fixtures.h"

namespace sorvani_test {

class ReleaseCopy {
public:
    // `release` is "iwmo/3.0" and the like. The copy gets a constraints file without checks.
    explicit ReleaseCopy(const std::string& release) {
        std::filesystem::path to = dir_.path() / "bin" / release;
        std::filesystem::create_directories(to);
        std::filesystem::copy(programDir() + "/bin/" + release, to,
                              std::filesystem::copy_options::recursive);
        writeFile(to / "constraints.xml", "<constraints/>\n");
        release_ = to;
    }

    std::string root() const { return dir_.str(); }
    const std::filesystem::path& release() const { return release_; }

private:
    TempDir dir_;
    std::filesystem::path release_;
};

}  // namespace sorvani_test
