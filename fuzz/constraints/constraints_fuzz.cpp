// libFuzzer target over a release's "constraints.xml": any bytes as the file's content, read
// into records, and every check it holds then run, as the code-list constraints run them,
// against a fixture message and the fixture program's code lists. The file comes from the
// release service, so its expressions, column names and date layouts are outside input too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>

#include <libxml/parser.h>

#include "xslt/codelists.h"
#include "xslt/constraints.h"
#include "xslt/dynamic_checks.h"
#include "xslt/engine.h"

namespace {

std::string& fixtureMessage() {
    static std::string message;
    return message;
}

// Every check of the tree is reachable and every set names its message types.
size_t walk(const std::vector<xslt::ConstraintCheck>& checks) {
    size_t count = 0;
    for (const auto& check : checks) count += 1 + walk(check.SecundaryChecks);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xslt::init();
    xslt::SetRootDir(SORVANI_FUZZ_PROGRAM_DIR);
    xslt::ReadAllCodelijsten();
    std::ifstream in(SORVANI_FUZZ_MESSAGE, std::ios::binary);
    fixtureMessage().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (fixtureMessage().empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto sets = xslt::readConstraints(bytes);
    if (!sets) {
        if (sets.error().text.empty()) std::abort();
        return 0;
    }
    size_t checks = 0;
    for (const auto& set : sets->BerichtConstraints) {
        (void)set.getMessageTypes();
        checks += walk(set.PrimaryChecks);
    }
    if (checks == 0) return 0;

    std::lock_guard lock(xslt::engineMutex());
    {
        xslt::CheckedMessage message(fixtureMessage(), xslt::CodeLists());
        for (const auto& set : sets->BerichtConstraints)
            for (const auto& check : set.PrimaryChecks)
                (void)xslt::processCSCheck(check.codelijst(), check, message);
    }
    xmlCleanupParser();
    return 0;
}
