// The store against the real demo release service over HTTPS on loopback: a first and a
// second start, every failure that the service can be made to show, certificate trust, and
// a service that never answers.

#include <gtest/gtest.h>

#include <thread>

#include "store_test_support.h"
#include "storage/json_encode.h"
#include "tools/demo-service/archives.h"
#include "tools/demo-service/test_ca.h"

namespace storetest {
namespace {

using demo::Endpoint;
using demo::Fault;

// The body posted when no stored manifest can serve a production sync: four empty lists and
// Production false. Test mode without a stored manifest sends null lists instead, as
// TestModeAsksForTestReleases checks.
constexpr std::string_view kEmptyManifest = R"({"iwmo":[],"ijw":[],"iwlz":[],"ipgb":[],"Production":false})";

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void. A failed read is recorded and an empty list is returned, so callers check for emptiness
// before indexing.
std::vector<demo::FixtureRelease> fixtureReleases() {
    auto releases = demo::readFixtureReleases(kFixtureProgram);
    EXPECT_TRUE(releases) << releases.error().text;
    return releases ? *releases : std::vector<demo::FixtureRelease>{};
}

// Adds helpers that compare the program folder's unpacked files with the fixture releases and that
// perform one complete sync as a test's first step.
class SyncTest : public ServiceTest {
protected:
    // Every file of every fixture release, as it lies in the program folder after a sync.
    static std::vector<std::string> fixtureFiles(const std::vector<demo::FixtureRelease>& releases) {
        std::vector<std::string> files;
        for (const auto& release : releases)
            for (const auto& entry : release.entries)
                files.push_back(release.standard + "/" + release.version + "/" + entry.name);
        // filesBelow returns paths in name order, so this list is sorted too. Otherwise the
        // equality checks against unpackedFiles would fail on order alone.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Drops the code lists and every path containing "win.xsl", such as the alwin.xsl copies the
    // store makes. Neither comes from a release archive, so what remains should match fixtureFiles
    // exactly.
    std::vector<std::string> unpackedFiles() const {
        std::vector<std::string> files;
        for (const std::string& file : filesBelow(program / "bin"))
            if (file.rfind("codelijsten/", 0) != 0 && file.find("win.xsl") == std::string::npos)
                files.push_back(file);
        return files;
    }

    // The manifest as the store writes it after a successful sync.
    std::string storedManifestAfterFirstSync() {
        // Checked with EXPECT because the function returns a value. The service has now recorded
        // one POST, which is why later tests count that sync among their requests.
        EXPECT_FALSE(storage::CheckForLatestVerificationFiles(false));
        return readFile(program / "manifest.json");
    }
};

TEST_F(SyncTest, FirstStartFetchesEverythingWithTheEmptyManifest) {
    ASSERT_FALSE(fs::exists(program / "manifest.json"));
    // The store logs to stderr. Both calls below are captured, so the logged lines of both are in
    // one list.
    testing::internal::CaptureStderr();
    auto codeListError = storage::CheckForNewCodeLists();
    auto releaseError = storage::CheckForLatestVerificationFiles(false);
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    ASSERT_FALSE(codeListError) << codeListError->text;
    ASSERT_FALSE(releaseError) << releaseError->text;

    // The request: empty manifest, production=true, no headers of our own.
    const auto posts = requestsTo("/v1/releases/current");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].target, "/v1/releases/current?production=true");
    EXPECT_EQ(posts[0].body, kEmptyManifest);
    // Only headers the store might add itself are checked. Transport headers such as Host or
    // Content-Length are not under test.
    for (const char* header : {"Content-Type", "Expect", "Authorization", "Cookie"})
        EXPECT_EQ(posts[0].headers.count(header), 0u) << header;
    const auto gets = requestsTo("/v1/codelists/current");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].method, "GET");
    EXPECT_EQ(gets[0].target, "/v1/codelists/current");

    // The log: no manifest, then one line per release, in the service's order.
    const auto releases = fixtureReleases();
    ASSERT_FALSE(releases.empty());
    // Guarantees that every index used below exists: one line for the missing manifest, then one
    // line per release.
    ASSERT_GE(logged.size(), 1 + releases.size());
    EXPECT_EQ(logged[0], "No manifest found locally, downloading all new releases");
    for (size_t i = 0; i < releases.size(); ++i) {
        std::string type = releases[i].standard;
        // The log names the standard in capitals; for example, a standard "iwmo" is logged as
        // "IWMO".
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(logged[1 + i], "New release found for: " + type + " version: " + releases[i].version);
    }

    // Everything unpacked, the code lists written, the manifest kept, the win copies made.
    EXPECT_EQ(unpackedFiles(), fixtureFiles(releases));
    // The code list written must be byte for byte the file the service was given as its own.
    EXPECT_EQ(readFile(program / "bin/codelijsten/Gemeentes.csv"), readFile(kOwnCodeLists + "/Gemeentes.csv"));
    const std::string manifest = readFile(program / "manifest.json");
    // The first nine characters are exactly {"iwmo":[, so the stored manifest starts with a filled
    // or empty list rather than null.
    EXPECT_EQ(manifest.substr(0, 9), R"({"iwmo":[)");
    EXPECT_TRUE(manifest.ends_with(R"(],"Production":true})")) << manifest;
    // Masking out the group and other write bits lets the check pass under any umask that only
    // removes write permission. Modes 0644 and 0664 both reduce to 0644.
    EXPECT_EQ(modeOf(program / "manifest.json") & ~0022u, 0644u);
    for (const auto& release : releases) {
        // The sheet folder uses the first three characters of the version, with dots turned into
        // underscores. It also drops the standard's first letter. For example, standard "iwmo" at
        // version "3.2.1" gives XSLT/wmo/3_2.
        const std::string key = release.version.substr(0, 3);
        std::string versionKey = key;
        for (char& c : versionKey)
            if (c == '.') c = '_';
        const fs::path sheets = program / "bin" / release.standard / release.version / "XSLT" /
                                release.standard.substr(1) / versionKey;
        // A copy named alwin.xsl is only required where the release itself ships all.xsl.
        if (fs::exists(sheets / "all.xsl")) {
            EXPECT_TRUE(fs::exists(sheets / "alwin.xsl")) << sheets;
        }
    }
}

TEST_F(SyncTest, SecondStartSendsTheStoredManifestAndGetsNothingNew) {
    const std::string stored = storedManifestAfterFirstSync();
    const auto filesBefore = filesBelow(program);

    testing::internal::CaptureStderr();
    auto error = storage::CheckForLatestVerificationFiles(false);
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    ASSERT_FALSE(error) << error->text;

    const auto posts = requestsTo("/v1/releases/current");
    // Two POSTs: one from storedManifestAfterFirstSync and this one.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].body, stored);
    // The manifest sent already lists everything held, so no release is announced as new.
    for (const std::string& line : logged) EXPECT_EQ(line.find("New release found"), std::string::npos) << line;
    EXPECT_EQ(readFile(program / "manifest.json"), stored);
    // Comparing every file below the program folder shows the second start neither added nor
    // removed anything.
    EXPECT_EQ(filesBelow(program), filesBefore);
}

// Each case overwrites the manifest that the previous case's successful sync left behind. This way
// every sync starts from that case's own stored text.
TEST_F(SyncTest, ManifestThatCannotServeIsReplacedByTheEmptyOne) {
    struct Case {
        const char* what;
        std::string stored;
        const char* logged;
    };
    const Case cases[] = {
        {"fetched for test releases", R"({"iwmo":[{"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8"}],"Production":false})", nullptr},
        {"not JSON", "{ this is not json", "Existing manifest is malformed, downloading all new releases"},
        {"half readable", R"({"Production":true,"iwmo":"no list"})", "Existing manifest is malformed, downloading all new releases"},
    };
    for (const Case& c : cases) {
        writeFile(program / "manifest.json", c.stored);
        testing::internal::CaptureStderr();
        auto error = storage::CheckForLatestVerificationFiles(false);
        const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
        ASSERT_FALSE(error) << c.what << ": " << error->text;
        const auto posts = requestsTo("/v1/releases/current");
        ASSERT_FALSE(posts.empty());
        // A half-read manifest that says Production keeps what it read.
        if (std::string_view(c.what) == "half readable")
            EXPECT_EQ(posts.back().body, R"({"iwmo":null,"ijw":null,"iwlz":null,"ipgb":null,"Production":true})");
        else
            EXPECT_EQ(posts.back().body, kEmptyManifest) << c.what;
        // Only the malformed cases check a log line. A manifest from a test sync is dropped for a
        // production sync without one.
        if (c.logged != nullptr) {
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged[0], c.logged) << c.what;
        }
    }
}

TEST_F(SyncTest, StoredManifestKeysInCapitalsAreReadAndSentInRecordForm) {
    writeFile(program / "manifest.json",
              R"({"IWMO":[{"ID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","CREATED_AT":"2026-01-05T09:30:00.120Z"}],"PRODUCTION":true})");
    ASSERT_FALSE(storage::CheckForLatestVerificationFiles(false));
    // The capitalised keys are matched regardless of case. The record comes back with its id in
    // lower case and every absent field at its zero value, including the zero time for updated_at.
    // The created_at fraction .120 is written as .12.
    EXPECT_EQ(requestsTo("/v1/releases/current").back().body,
              R"({"iwmo":[{"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","name":"","bucket_url":"","release_type":"",)"
              R"("release_version":"","production":false,"created_at":"2026-01-05T09:30:00.12Z",)"
              R"("updated_at":"0001-01-01T00:00:00Z"}],"ijw":null,"iwlz":null,"ipgb":null,"Production":true})");
}

TEST_F(SyncTest, TestModeAsksForTestReleases) {
    ASSERT_FALSE(storage::CheckForLatestVerificationFiles(true));
    const auto posts = requestsTo("/v1/releases/current");
    EXPECT_EQ(posts.back().target, "/v1/releases/current?production=false");
    // The blank manifest itself: no stored one, so four absent lists.
    EXPECT_EQ(posts.back().body, R"({"iwmo":null,"ijw":null,"iwlz":null,"ipgb":null,"Production":false})");
    // The manifest stored after a test-mode sync records Production false, so a later production
    // sync would not reuse it as its own.
    EXPECT_TRUE(readFile(program / "manifest.json").ends_with(R"(],"Production":false})"));
}

TEST_F(SyncTest, ReleaseReplyThatIsNoReplyChangesNothing) {
    const std::string stored = storedManifestAfterFirstSync();
    fs::remove_all(program / "bin");
    struct Case {
        Fault fault;
        const char* errorPart;
    };
    const Case cases[] = {
        {Fault::HtmlError500, "HTTP status 500 Internal Server Error"},
        // A JSON body with an error status must not pass for an empty reply.
        {Fault::JsonError500, "HTTP status 500 Internal Server Error"},
        {Fault::EmptyBody, "unexpected end of input"},
    };
    for (const Case& c : cases) {
        service->setFault(Endpoint::Releases, c.fault);
        auto error = storage::CheckForLatestVerificationFiles(false);
        ASSERT_TRUE(error);
        EXPECT_NE(error->text.find(c.errorPart), std::string::npos) << error->text;
        // A failed release request must leave the stored manifest exactly as it was.
        EXPECT_EQ(readFile(program / "manifest.json"), stored);
        EXPECT_FALSE(fs::exists(program / "bin"));
    }
}

TEST_F(SyncTest, InvalidBase64StopsTheUnpackingAndKeepsTheManifest) {
    service->setFault(Endpoint::Releases, Fault::InvalidBase64InSecondRelease);
    testing::internal::CaptureStderr();
    auto error = storage::CheckForLatestVerificationFiles(false);
    const auto logged = loggedTexts(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(error);
    // The error reports the first bad byte of the second release's Zip field. The first release
    // has already been unpacked by then.
    EXPECT_EQ(error->text, "illegal base64 data at input byte 0");
    // The first line is the missing-manifest notice. Next come two release announcements, then the
    // base64 complaint; nothing is logged after the failure.
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[1].rfind("New release found for: ", 0), 0u);
    EXPECT_EQ(logged[2].rfind("New release found for: ", 0), 0u);
    EXPECT_EQ(logged[3], "Zip base64 encoding is malformed");
    const auto releases = fixtureReleases();
    EXPECT_EQ(unpackedFiles(), fixtureFiles({releases[0]}));
    // Stopping midway writes no manifest, so the next start fetches every release again.
    EXPECT_FALSE(fs::exists(program / "manifest.json"));
}

TEST_F(SyncTest, ReleaseThatFailsToUnpackIsNotRecordedAsHeld) {
    const auto releases = fixtureReleases();
    // At least three releases are needed: a failing release can be the second one, and the last
    // one must come after every failing release.
    ASSERT_GE(releases.size(), 3u);
    struct Case {
        Fault fault;
        size_t failing;
        const char* cause;
    };
    const Case cases[] = {
        {Fault::NotAZipInFirstRelease, 0, "Not a zip archive"},
        {Fault::DamagedZipInSecondRelease, 1, "CRC error"},
        {Fault::OversizedFirstRelease, 0, "archive unpacks to more than 4294967296 bytes"},
        {Fault::Bzip2EntryInFirstRelease, 0, "Compression method not supported"},
    };
    for (const Case& c : cases) {
        fs::remove_all(program / "bin");
        service->setFault(Endpoint::Releases, c.fault);
        auto error = storage::CheckForLatestVerificationFiles(false);
        ASSERT_TRUE(error);
        std::string type = releases[c.failing].standard;
        for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // For example, a failing release with standard "iwmo" and version "2.2" would read
        // "release IWMO 2.2 could not be unpacked: " followed by the cause.
        EXPECT_EQ(error->text, "release " + type + " " + releases[c.failing].version +
                                   " could not be unpacked: " + c.cause);
        // With no manifest written, the failed release is not recorded as held, even though other
        // releases are on disk.
        EXPECT_FALSE(fs::exists(program / "manifest.json"));
        // The releases after the failing one are unpacked all the same.
        const auto& last = releases.back();
        EXPECT_TRUE(fs::exists(program / "bin" / last.standard / last.version / last.entries.back().name));
    }
    // The next start asks for everything again and gets it.
    service->setFault(Endpoint::Releases, Fault::None);
    // With no manifest stored, the next sync posts the empty one and unpacks every release in
    // full.
    ASSERT_FALSE(storage::CheckForLatestVerificationFiles(false));
    EXPECT_EQ(requestsTo("/v1/releases/current").back().body, kEmptyManifest);
    EXPECT_EQ(unpackedFiles(), fixtureFiles(releases));
}

TEST_F(SyncTest, EntriesThatClimbOutOfTheReleaseAreSkipped) {
    service->setFault(Endpoint::Releases, Fault::DotDotEntryInFirstRelease);
    ASSERT_FALSE(storage::CheckForLatestVerificationFiles(false));
    EXPECT_EQ(unpackedFiles(), fixtureFiles(fixtureReleases()));
    // The whole scratch folder is searched, not only the program folder, so an entry written above
    // the program folder would also be caught.
    for (const std::string& file : filesBelow(scratch_))
        EXPECT_EQ(file.find("escaped"), std::string::npos) << file;
    EXPECT_TRUE(fs::exists(program / "manifest.json"));
}

TEST_F(SyncTest, ReplyWithoutManifestOrReleasesRecordsAbsentLists) {
    service->setReply(Endpoint::Releases, 200, R"({"Releases":[null],"Unknown":1})");
    ASSERT_FALSE(storage::CheckForLatestVerificationFiles(false));
    // A null release is skipped and an unknown key is ignored. The reply has no Manifest key, so
    // four null lists are recorded, with Production true from the production request.
    EXPECT_EQ(readFile(program / "manifest.json"),
              R"({"iwmo":null,"ijw":null,"iwlz":null,"ipgb":null,"Production":true})");
    EXPECT_FALSE(fs::exists(program / "bin"));
}

TEST_F(SyncTest, CodeListFailures) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* errorPart;  // nullptr: no error
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"null", 200, "null", nullptr, {}},
        {"empty list", 200, "[]", nullptr, {}},
        {"HTML error", 500, "<html>oops</html>", "HTTP status 500", {}},
        {"JSON error", 503, "[]", "HTTP status 503", {}},
        {"not JSON", 200, "<html>", "syntax error", {}},
        {"second record not Base64", 200,
         R"([{"Type":"a.csv","Zip":"MTsy"},{"Type":"b.csv","Zip":"!!"},{"Type":"c.csv","Zip":"MTsy"}])",
         "illegal base64 data at input byte 0", {"a.csv"}},
        {"names that are not plain", 200,
         R"([{"Type":"../up.csv","Zip":"MTsy"},{"Type":"","Zip":""},{"Type":"ok.csv","Zip":"MTsy"}])", nullptr,
         {"ok.csv"}},
    };
    // The cases share one program folder. bin is removed each time so that every case's file list
    // stands on its own.
    for (const Case& c : cases) {
        fs::remove_all(program / "bin");
        service->setReply(Endpoint::CodeLists, c.status, c.body);
        auto error = storage::CheckForNewCodeLists();
        if (c.errorPart == nullptr) {
            EXPECT_FALSE(error) << c.what << ": " << error->text;
        } else {
            ASSERT_TRUE(error) << c.what;
            EXPECT_NE(error->text.find(c.errorPart), std::string::npos) << c.what << ": " << error->text;
        }
        // The code list folder exists after every case, including the failing ones, so it is made
        // before the reply is judged.
        EXPECT_TRUE(fs::is_directory(program / "bin/codelijsten")) << c.what;
        // When the second record is not Base64, writing stops there and c.csv is never written. A
        // parent-relative name or an empty name is skipped without an error.
        EXPECT_EQ(filesBelow(program / "bin/codelijsten"), c.files) << c.what;
    }
}

TEST_F(SyncTest, CodeListFolderThatCannotBeMadeIsPrintedAndTheWriteFails) {
    // A plain file named bin makes it impossible to create the code list folder below it.
    writeFile(program / "bin", "a file");
    testing::internal::CaptureStdout();
    auto error = storage::CheckForNewCodeLists();
    const auto printed = lines(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(error);
    EXPECT_EQ(printed.size(), 2u);
    EXPECT_NE(error->text.find("Not a directory"), std::string::npos) << error->text;
}

TEST_F(SyncTest, Notifications) {
    auto notices = storage::CheckForNewNotifications();
    ASSERT_FALSE(notices.error) << notices.error->text;
    ASSERT_EQ(notices.list.size(), 2u);
    EXPECT_EQ(notices.list[0].Message, "Eerste melding");
    EXPECT_EQ(notices.list[1].Message, "Second notice <b>&</b>");

    service->setFault(Endpoint::Notifications, Fault::HtmlError500);
    notices = storage::CheckForNewNotifications();
    ASSERT_TRUE(notices.error);
    EXPECT_TRUE(notices.list.empty());

    // The second message is a number, not text. The call reports an error but still returns both
    // entries, and the first one is decoded.
    service->setReply(Endpoint::Notifications, 200, R"([{"Message":"one"},{"Message":2}])");
    notices = storage::CheckForNewNotifications();
    ASSERT_TRUE(notices.error);
    ASSERT_EQ(notices.list.size(), 2u);
    EXPECT_EQ(notices.list[0].Message, "one");
}

TEST_F(SyncTest, AnUntrustedCertificateIsRefused) {
    auto other = demo::makeTestCertificates((scratch_ / "other-ca").string());
    ASSERT_TRUE(other) << other.error().text;
    ::setenv("SSL_CERT_FILE", other->caFile.c_str(), 1);
    auto error = storage::CheckForNewCodeLists();
    ASSERT_TRUE(error);
    EXPECT_NE(error->text.find("certificate"), std::string::npos) << error->text;
    EXPECT_TRUE(service->requests().empty());
    // filesBelow lists only regular files, so this shows that no code list was written. It does
    // not check whether any folder was created.
    EXPECT_TRUE(filesBelow(program).empty());
}

TEST_F(SyncTest, TrustedCertificatesMayComeFromAFolder) {
    // SSL_CERT_DIR holds hashed links; an empty SSL_CERT_FILE leaves the choice to it.
    const fs::path folder = scratch_ / "trusted";
    fs::create_directories(folder);
    const std::string command = "openssl rehash " + folder.string() + " >/dev/null 2>&1";
    fs::copy_file(service->caFile(), folder / "demo-ca.pem");
    // The CA is copied in before rehashing so that openssl creates a hashed link to it. Without
    // openssl the case cannot be set up and is skipped.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl rehash is not available";
    ::setenv("SSL_CERT_FILE", "", 1);
    ::setenv("SSL_CERT_DIR", folder.c_str(), 1);
    auto error = storage::CheckForNewCodeLists();
    ::unsetenv("SSL_CERT_DIR");
    EXPECT_FALSE(error) << error->text;
}

TEST_F(SyncTest, AStalledServiceEndsTheRequestWithAnError) {
    // The error text below reports the second value, one second without data moving, as the limit
    // reached.
    storage::setRequestTimeouts({std::chrono::seconds(5), std::chrono::seconds(1)});
    service->setFault(Endpoint::Releases, Fault::NeverReply);
    auto error = storage::CheckForLatestVerificationFiles(false);
    ASSERT_TRUE(error);
    EXPECT_NE(error->text.find("Operation timed out: no data moved for 1 s"), std::string::npos) << error->text;
    EXPECT_FALSE(fs::exists(program / "manifest.json"));
}

TEST_F(SyncTest, RedirectsAreFollowedTenTimesAtMost) {
    service->setFault(Endpoint::Notifications, Fault::RedirectLoop);
    auto notices = storage::CheckForNewNotifications();
    ASSERT_TRUE(notices.error);
    EXPECT_NE(notices.error->text.find("Maximum (10) redirects followed"), std::string::npos)
        << notices.error->text;
    // Eleven requests: the first one plus the ten redirects followed before the store gives up.
    EXPECT_EQ(requestsTo("/v1/notifications/current").size(), 11u);
}

TEST_F(SyncTest, AnAddressThatCannotBeParsedSendsNothing) {
    storage::SetRootDir(rootText, "https://127.0.0.1:99999/v1");
    auto error = storage::CheckForNewCodeLists();
    ASSERT_TRUE(error);
    // Port 99999 is outside 0 to 65535, so the address is rejected before any connection is made.
    EXPECT_EQ(error->text, "GET \"https://127.0.0.1:99999/v1/codelists/current\": Port number was not a decimal number between 0 and 65535");
    storage::SetRootDir(rootText, "file:///etc/v1");
    EXPECT_TRUE(storage::CheckForNewCodeLists());
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(SyncTest, HeldRepliesWaitUntilReleased) {
    service->holdReplies();
    // Starting from an error means the later check fails if the thread never assigns a result.
    common::Status error = common::Error{"not run"};
    std::thread sync([&] { error = storage::CheckForNewCodeLists(); });
    // Once the request has arrived but its reply is still held, the code list must not exist yet.
    // This shows it is written only after the reply.
    ASSERT_TRUE(service->waitForRequests(1, std::chrono::seconds(30)));
    EXPECT_FALSE(fs::exists(program / "bin/codelijsten/Gemeentes.csv"));
    service->releaseReplies();
    // The thread writes error by reference, so it is joined before error is read.
    sync.join();
    EXPECT_FALSE(error) << error->text;
    EXPECT_TRUE(fs::exists(program / "bin/codelijsten/Gemeentes.csv"));
}

}  // namespace
}  // namespace storetest
