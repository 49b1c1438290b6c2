/*
 * Runs Validate and ParseXSD on several threads while another thread reloads the code lists, and
 * checks that each call gives the same result as a single-threaded run. Engine setup, root folder
 * and the first code-list load happen first, and the expected results are taken one at a time
 * before any thread starts. Mismatches are counted atomically, and only the first one is kept for
 * the failure message.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/base64.h"
#include "fixtures.h"
#include "xslt/codelists.h"
#include "xslt/engine.h"
#include "xslt/validate.h"
#include "xslt/xsd_to_json.h"

namespace xslt {
namespace {

// What a validation gives, in one comparable text.
std::string summary(const ValidationResult& r) {
    // Schema errors count only by number, while findings keep their code and location and any
    // engine error keeps its text.
    std::string out = r.messageType + "|" + r.version + "|" +
                      std::to_string(r.schemaErrors.size()) + "|";
    for (const Fout& f : r.findings) out += f.Code + "@" + f.Locatie + ";";
    if (r.error) out += "error:" + r.error->text;
    return out;
}

TEST(EngineThreads, ValidationsAndConversionsBesideACodeListLoad) {
    init();
    SetRootDir(sorvani_test::programDir());
    ReadAllCodelijsten();

    // The uploads cover a valid message, rule findings, schema errors, a WMO303 message, a base64
    // envelope and an iJw message.
    const std::vector<std::string> names = {
        "messages/iwmo-3.0/wmo301-valid.xml", "messages/iwmo-3.0/wmo301-rule-findings.xml",
        "messages/iwmo-3.0/wmo301-schema-errors.xml", "messages/iwmo-3.0/wmo303-totaal-fout.xml",
        "messages/iwmo-3.0/envelope-base64.xml", "messages/ijw-2.2/jw305-valid.xml"};
    std::vector<std::string> uploads;
    std::vector<std::string> expected;
    std::vector<ParsedXSD> expectedSchemas;
    for (const std::string& name : names) {
        uploads.push_back(common::encodeBase64(sorvani_test::readFixture(name)));
        expected.push_back(summary(Validate(uploads.back())));
        expectedSchemas.push_back(ParseXSD(uploads.back()));
        // An empty Target would make the later schema comparison meaningless, so the baseline must
        // have one.
        ASSERT_FALSE(expectedSchemas.back().Target.empty()) << name;
    }

    std::atomic<int> mismatches{0};
    std::mutex firstLock;
    std::string first;  // the first mismatch, for the failure message
    // The counter is atomic, and the lock only guards writing the first message.
    auto mismatch = [&](const std::string& got, const std::string& want) {
        ++mismatches;
        std::lock_guard lock(firstLock);
        if (first.empty()) first = "got " + got + "\nwant " + want;
    };
    std::vector<std::thread> threads;
    constexpr int kRounds = 3;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (size_t i = 0; i < uploads.size(); ++i) {
                    // Each thread starts at a different offset so the threads work on different
                    // uploads at the same moment. For example, t=2 and i=5 over six uploads gives
                    // k=1.
                    size_t k = (i + static_cast<size_t>(t)) % uploads.size();
                    std::string got = summary(Validate(uploads[k]));
                    if (got != expected[k]) mismatch(got, expected[k]);
                }
        });
    }
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
                for (size_t i = 0; i < uploads.size(); ++i) {
                    ParsedXSD parsed = ParseXSD(uploads[i]);
                    if (parsed.Base != expectedSchemas[i].Base ||
                        parsed.Target != expectedSchemas[i].Target)
                        mismatch(parsed.Target.substr(0, 200), expectedSchemas[i].Target.substr(0, 200));
                }
        });
    }
    // Reloads the code lists three times while the validations run against them.
    threads.emplace_back([] {
        for (int round = 0; round < kRounds; ++round) ReadAllCodelijsten();
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0) << first;
    // Puts the root folder back to empty so that later tests in this process start without it.
    SetRootDir("");
}

}  // namespace
}  // namespace xslt
