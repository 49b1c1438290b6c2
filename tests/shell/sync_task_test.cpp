// The start-up sync task against the demo release service: the messages the page gets, in
// their order, for each way the start-up can go.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "fixtures.h"
#include "shell/logger.h"
#include "shell/sync_task.h"
#include "tools/demo-service/demo_service.h"
#include "xslt/codelists.h"

namespace {

namespace fs = std::filesystem;
using demo::Endpoint;
using demo::Fault;

// Expected page messages in the "name: text" form that RecordingWindow stores.
const char* const kStart = "download.start: Downloading latest validation files, please wait!";
const char* const kDone = "download.done: Downloading completed!";

// A window whose page records every message as "name: text".
class RecordingWindow {
public:
    RecordingWindow() {
        // Every message the task sends is decoded into its name and its text payload. Returning
        // true reports that the message was delivered.
        window_.attach([this](uint64_t, std::string message) {
            auto decoded = window::decodePageMessage(message);
            auto text = window::decodeTextPayload(decoded->payload);
            // The callback runs on the task's thread while the test reads the list, so both sides
            // take the lock.
            std::lock_guard lock(mutex_);
            messages_.push_back(decoded->name + ": " + *text);
            return true;
        });
    }
    window::Window& window() { return window_; }
    // Returns a copy made under the lock, so the caller's list does not change while the task
    // keeps sending.
    std::vector<std::string> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    // The task group is declared before the window, so it already exists when window_ is built
    // from it.
    window::TaskGroup tasks_;
    window::Window window_{tasks_};
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

class SyncTask : public ::testing::Test {
protected:
    void SetUp() override {
        logFile_ = (scratch_.path() / "sorvani.log").string();
        // Each test logs to its own file, at info level and above, under the app name "sync-test".
        ASSERT_EQ(shell::setUpLogger({false, "sync-test", logFile_}), std::nullopt);
        program_ = (scratch_.path() / "program").string();
        fs::create_directories(program_);
    }
    // The default logger is swapped for a sink-less one, so later tests do not write into this
    // test's log file.
    void TearDown() override { spdlog::set_default_logger(std::make_shared<spdlog::logger>("none")); }

    // The service serves fixtureFolder as its release tree, plus its own code lists, and keeps its
    // certificates in the scratch folder. SSL_CERT_FILE is pointed at the service's certificate
    // authority, so the task's HTTPS requests accept it.
    void startService(std::vector<std::string> notices, std::string fixtureFolder = sorvani_test::programDir()) {
        demo::DemoServiceOptions options;
        options.fixtureFolder = std::move(fixtureFolder);
        options.ownCodeListFolder = sorvani_test::fixturePath("demo-service/codelijsten");
        options.certificateFolder = (scratch_.path() / "certificates").string();
        options.notices = std::move(notices);
        auto started = demo::DemoService::start(options);
        ASSERT_TRUE(started.ok()) << started.error().text;
        service_ = std::move(*started);
        ::setenv("SSL_CERT_FILE", service_->caFile().c_str(), 1);
    }

    void run(window::Window& w) {
        // Runs the whole task on the calling thread and returns only when it is done.
        shell::runSyncTask(program_, service_->baseAddress(), w, shell::engineAndStoreSteps(), ready_);
    }

    std::string log() {
        // Entries may still be buffered, so they are flushed before the file is read.
        shell::flushLogs();
        std::ifstream in(logFile_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    sorvani_test::TempDir scratch_;
    std::string logFile_;
    std::string program_;
    std::unique_ptr<demo::DemoService> service_;
    shell::CodeListsReady ready_;
};

TEST_F(SyncTask, EverythingSucceedsWithoutNotices) {
    startService({});
    // Holding replies stops the task at its first request. By then only the start message is on
    // the page, which shows it is sent before any fetch is answered.
    service_->holdReplies();
    RecordingWindow page;
    std::thread task([&] { run(page.window()); });
    ASSERT_TRUE(service_->waitForRequests(1, std::chrono::seconds(30)));
    // Nothing has been answered yet: only the start is on the page.
    EXPECT_EQ(page.messages(), std::vector<std::string>{kStart});
    service_->releaseReplies();
    task.join();
    EXPECT_EQ(page.messages(), (std::vector<std::string>{kStart, kDone}));
    EXPECT_TRUE(fs::is_directory(program_ + "/bin/iwmo"));
    EXPECT_FALSE(xslt::CodeLists()->empty()) << "the code lists were loaded";
    // Blocks unless the task opened the code-lists gate.
    ready_.wait();  // opened by the task
}

TEST_F(SyncTask, FailedFetchesAreToldAndTheTaskGoesOn) {
    struct Case {
        Endpoint endpoint;
        const char* prefix;
    } cases[] = {
        {Endpoint::CodeLists, "download.error: Failed updating 'codelijsten': "},
        {Endpoint::Releases, "download.error: Failed downloading new verification files: "},
    };
    for (const Case& c : cases) {
        // Each case begins with an empty program folder and a new service on which one endpoint
        // answers with an HTML error page and status 500.
        fs::remove_all(program_);
        fs::create_directories(program_);
        // The other fetch still brings a complete tree when only the code lists fail.
        startService({"first notice", "second notice"});
        service_->setFault(c.endpoint, Fault::HtmlError500);
        RecordingWindow page;
        run(page.window());
        const std::vector<std::string> messages = page.messages();
        ASSERT_GE(messages.size(), 3u);
        EXPECT_EQ(messages[0], kStart);
        EXPECT_EQ(messages[1].rfind(c.prefix, 0), 0u) << messages[1];
        EXPECT_GT(messages[1].size(), std::string(c.prefix).size()) << "the cause follows the prefix";
        const std::vector<std::string> rest(messages.begin() + 2, messages.end());
        // When only the code lists fail, the releases still arrive, so the completion comes next,
        // followed by each notice as a done message, in order.
        if (c.endpoint == Endpoint::CodeLists) {
            EXPECT_EQ(rest, (std::vector<std::string>{kDone, "download.done: first notice",
                                                      "download.done: second notice"}));
        } else {
            // Without releases the listing fails too, and the notices still come.
            ASSERT_EQ(rest.size(), 3u) << ::testing::PrintToString(rest);
            // The prefix, as written, ends in two spaces before the cause.
            EXPECT_EQ(rest[0].rfind("download.error: Failed indexing downloaded files:  ", 0), 0u) << rest[0];
            EXPECT_EQ(rest[1], "download.done: first notice");
            EXPECT_EQ(rest[2], "download.done: second notice");
        }
        // The service is stopped before the next case starts a new one.
        service_.reset();
    }
}

TEST_F(SyncTask, AFailedListingIsLoggedAndToldWithoutTheCompletion) {
    // A service that has releases of one standard only: the others' folders are missing.
    const fs::path fixture = scratch_.path() / "one-standard";
    fs::create_directories(fixture / "bin");
    fs::copy(sorvani_test::programDir() + "/bin/iwmo", fixture / "bin/iwmo", fs::copy_options::recursive);
    fs::copy(sorvani_test::programDir() + "/bin/codelijsten", fixture / "bin/codelijsten",
             fs::copy_options::recursive);
    startService({"the notice"}, fixture.string());
    RecordingWindow page;
    run(page.window());
    const std::vector<std::string> messages = page.messages();
    // Exactly three messages are expected: the start, the indexing error and the notice, with no
    // completion message.
    ASSERT_EQ(messages.size(), 3u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], kStart);
    const std::string prefix = "download.error: Failed indexing downloaded files:  ";
    ASSERT_EQ(messages[1].rfind(prefix, 0), 0u) << messages[1];
    const std::string cause = messages[1].substr(prefix.size());
    EXPECT_NE(cause.find(program_ + "/bin/"), std::string::npos) << cause;
    EXPECT_EQ(messages[2], "download.done: the notice");
    // The info entry repeats the cause twice in a row after its prefix.
    EXPECT_NE(log().find("[info] [app_name=sync-test] failed getting releases: " + cause + cause), std::string::npos)
        << log();
    EXPECT_FALSE(xslt::CodeLists()->empty()) << "the code lists are loaded all the same";
}

TEST_F(SyncTask, FailedNoticesEndTheTaskInSilence) {
    startService({"never shown"});
    service_->setFault(Endpoint::Notifications, Fault::HtmlError500);
    RecordingWindow page;
    run(page.window());
    // When the notices cannot be fetched, the page gets only the start and the completion, and the
    // log has no error-level entry.
    EXPECT_EQ(page.messages(), (std::vector<std::string>{kStart, kDone}));
    EXPECT_EQ(log().find("[error]"), std::string::npos) << log();
}

TEST_F(SyncTask, SendsThatFailAreLoggedWithTheirContexts) {
    const fs::path oneStandard = scratch_.path() / "one-standard";
    fs::create_directories(oneStandard / "bin");
    fs::copy(sorvani_test::programDir() + "/bin/iwmo", oneStandard / "bin/iwmo", fs::copy_options::recursive);
    struct Case {
        std::string fixture;
        std::vector<std::string> contexts;
    } cases[] = {
        {sorvani_test::programDir(),
         {"sending download.start event failed", "sending download.error failed event failed",
          "sending downloading.done completed event failed"}},
        // Releases of one standard only: the listing fails.
        {oneStandard.string(), {"sending download.error indexing failed event failed"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(program_);
        fs::create_directories(program_);
        // With the full tree and failing code lists, the start, the code-lists error and the
        // completion are sent. With one standard only the indexing error is expected. Each failed
        // send must appear at error level with its context.
        startService({"a notice"}, c.fixture);
        service_->setFault(Endpoint::CodeLists, Fault::HtmlError500);
        window::TaskGroup tasks;
        window::Window gone(tasks);  // never attached: every send fails
        run(gone);
        const std::string text = log();
        for (const std::string& context : c.contexts) {
            EXPECT_NE(text.find("[error] [app_name=sync-test] " + context + ": the window is gone"), std::string::npos)
                << context << "\n" << text;
        }
        EXPECT_EQ(text.find("a notice"), std::string::npos) << "a failed notice is not logged";
        service_.reset();
    }
}

}  // namespace
