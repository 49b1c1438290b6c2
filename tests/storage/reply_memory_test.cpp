// The store's replies on a machine short of memory: on the test's own thread, any single
// allocation above a bound is refused, as the system would refuse one when memory has run
// out. Data under keys the store does not read must pass without being held, and running out
// while decoding must be that request's error, after which the store goes on as before.
//
// The bound replaces the program's operator new, so these cases live in a test program of
// their own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <new>

#include "common/base64.h"
#include "store_test_support.h"
#include "tools/demo-service/archives.h"

namespace {

thread_local size_t largestAllocation = std::numeric_limits<size_t>::max();

}  // namespace

void* operator new(std::size_t size) {
    if (size > largestAllocation) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// The compiler cannot see that the operator new above is where these blocks come from.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace storetest {
namespace {

using demo::Endpoint;

// Well above what a reply of a few megabytes needs to be read (its body doubles as it comes
// in), well below what a tree of a million small values takes.
constexpr size_t kAllocationBound = size_t{16} << 20;

// Bounds every allocation on this thread while it lives.
class ShortOfMemory {
public:
    ShortOfMemory() { largestAllocation = kAllocationBound; }
    ~ShortOfMemory() { largestAllocation = std::numeric_limits<size_t>::max(); }
    ShortOfMemory(const ShortOfMemory&) = delete;
    ShortOfMemory& operator=(const ShortOfMemory&) = delete;
};

// A million elements: "[0,0,…]" or "[{},{},…]".
std::string millionOf(std::string_view element) {
    std::string list = "[";
    for (int i = 0; i < 1'000'000; ++i) {
        if (i > 0) list += ',';
        list += element;
    }
    return list + "]";
}

class ReplyMemoryTest : public ServiceTest {};

TEST_F(ReplyMemoryTest, DataUnderKeysTheStoreDoesNotReadIsPassedOver) {
    auto releases = demo::readFixtureReleases(kFixtureProgram);
    ASSERT_TRUE(releases && !releases->empty());
    const demo::FixtureRelease& release = releases->front();
    const std::string unknown = millionOf("0");
    const std::string archive = R"({"Type":"IWMO","Zip":")" + common::encodeBase64(release.zip) +
                                R"(","Version":")" + release.version + R"(")";
    struct Case {
        const char* where;
        std::string reply;
    };
    const Case cases[] = {
        {"beside the releases", R"({"x":)" + unknown + R"(,"Releases":[)" + archive +
                                    R"(}],"Manifest":{"iwmo":[],"Production":true}})"},
        {"in a release", R"({"Releases":[)" + archive + R"(,"x":)" + unknown +
                             R"(}],"Manifest":{"iwmo":[],"Production":true}})"},
        {"in the manifest", R"({"Releases":[)" + archive + R"(}],"Manifest":{"iwmo":[],"x":{"deep":)" +
                                unknown + R"(},"Production":true}})"},
    };
    for (const Case& c : cases) {
        fs::remove_all(program / "bin");
        fs::remove(program / "manifest.json");
        service->setReply(Endpoint::Releases, 200, c.reply);
        common::Status error;
        {
            ShortOfMemory bound;
            error = storage::CheckForLatestVerificationFiles(false);
        }
        ASSERT_FALSE(error) << c.where << ": " << error->text;
        EXPECT_EQ(readFile(program / "manifest.json"),
                  R"({"iwmo":[],"ijw":null,"iwlz":null,"ipgb":null,"Production":true})")
            << c.where;
        const fs::path folder = program / "bin" / release.standard / release.version;
        EXPECT_EQ(readFile(folder / release.entries.front().name), release.entries.front().bytes) << c.where;
    }
}

TEST_F(ReplyMemoryTest, RunningOutWhileDecodingIsThatRequestsErrorAndTheStoreGoesOn) {
    const std::string records = millionOf("{}");
    constexpr std::string_view kOutOfMemory = "json: out of memory";

    {
        service->setReply(Endpoint::Releases, 200, R"({"Releases":)" + records + "}");
        ShortOfMemory bound;
        auto error = storage::CheckForLatestVerificationFiles(false);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, kOutOfMemory);
    }
    EXPECT_FALSE(fs::exists(program / "manifest.json"));
    EXPECT_FALSE(fs::exists(program / "bin"));
    {
        service->setReply(Endpoint::CodeLists, 200, records);
        ShortOfMemory bound;
        auto error = storage::CheckForNewCodeLists();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, kOutOfMemory);
    }
    {
        service->setReply(Endpoint::Notifications, 200, records);
        ShortOfMemory bound;
        auto notices = storage::CheckForNewNotifications();
        ASSERT_TRUE(notices.error);
        EXPECT_EQ(notices.error->text, kOutOfMemory);
    }

    // A stored manifest too large to read is one that cannot be read: the empty one is sent.
    writeFile(program / "manifest.json", R"({"iwmo":)" + records + R"(,"Production":true})");
    service->clearReplies();
    common::Status error;
    testing::internal::CaptureStderr();
    {
        ShortOfMemory bound;
        error = storage::CheckForLatestVerificationFiles(false);
    }
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    ASSERT_FALSE(error) << error->text;
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0], "Existing manifest is malformed, downloading all new releases");
    EXPECT_EQ(requestsTo("/v1/releases/current").back().body,
              R"({"iwmo":[],"ijw":[],"iwlz":[],"ipgb":[],"Production":false})");

    // With memory again, the same store syncs as ever.
    ASSERT_FALSE(storage::CheckForNewCodeLists());
    EXPECT_TRUE(fs::exists(program / "bin/codelijsten/Gemeentes.csv"));
    EXPECT_FALSE(storage::CheckForNewNotifications().error);
}

TEST_F(ReplyMemoryTest, RunningOutWhileReadingTheReplyIsThatRequestsError) {
    service->setReply(Endpoint::Notifications, 200, "[" + std::string(kAllocationBound + 1, ' ') + "]");
    {
        ShortOfMemory bound;
        auto notices = storage::CheckForNewNotifications();
        ASSERT_TRUE(notices.error);
        EXPECT_EQ(notices.error->text, "GET \"" + service->baseAddress() +
                                           "/notifications/current\": out of memory reading the reply");
    }
    service->clearReplies();
    EXPECT_FALSE(storage::CheckForNewNotifications().error);
}

TEST_F(ReplyMemoryTest, RunningOutWhileUnpackingIsThatRequestsError) {
    // A few kilobytes of archive that unpack to more than may be held at once.
    auto zip = demo::makeZip({{"constraints.xml", "<constraints/>"},
                              {"XSD/large.xsd", std::string(kAllocationBound + 1, ' ')}});
    ASSERT_TRUE(zip) << zip.error().text;
    service->setReply(Endpoint::Releases, 200,
                      R"({"Releases":[{"Type":"IWMO","Zip":")" + common::encodeBase64(*zip) +
                          R"(","Version":"2.2"}],"Manifest":{"iwmo":[],"Production":true}})");
    {
        ShortOfMemory bound;
        auto error = storage::CheckForLatestVerificationFiles(false);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, "out of memory");
    }
    EXPECT_FALSE(fs::exists(program / "manifest.json"));
    service->clearReplies();
    EXPECT_FALSE(storage::CheckForLatestVerificationFiles(false));
    EXPECT_TRUE(fs::exists(program / "manifest.json"));
}

}  // namespace
}  // namespace storetest
