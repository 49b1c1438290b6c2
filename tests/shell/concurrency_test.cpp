// 200 page requests at once through the Qt-free dispatch, while the start-up sync task runs
// against a held release service over a tree that is already filled: every request is
// answered once, with the answer it gets on its own.
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "fixtures.h"
#include "messages.h"
#include "shell/message.h"
#include "shell/sync_task.h"
#include "tools/demo-service/demo_service.h"
#include "window/dispatch.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRequests = 200;

struct Replies {
    std::mutex mutex;
    std::condition_variable arrived;
    std::map<uint64_t, std::vector<std::string>> byId;
    size_t count = 0;

    void add(uint64_t id, std::string reply) {
        std::lock_guard lock(mutex);
        byId[id].push_back(std::move(reply));
        ++count;
        arrived.notify_all();
    }
    bool waitFor(size_t wanted) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::minutes(5), [&] { return count >= wanted; });
    }
};

TEST(Concurrency, EveryRequestIsAnsweredOnceWithItsOwnResult) {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("none"));
    sorvani_test::TempDir scratch;
    const std::string program = (scratch.path() / "program").string();
    fs::create_directories(program);
    fs::copy(sorvani_test::programDir() + "/bin", program + "/bin", fs::copy_options::recursive);

    demo::DemoServiceOptions options;
    options.fixtureFolder = sorvani_test::programDir();
    options.ownCodeListFolder = sorvani_test::fixturePath("demo-service/codelijsten");
    options.certificateFolder = (scratch.path() / "certificates").string();
    options.notices = {};
    auto service = demo::DemoService::start(options);
    ASSERT_TRUE(service.ok()) << service.error().text;
    ::setenv("SSL_CERT_FILE", (*service)->caFile().c_str(), 1);
    (*service)->holdReplies();

    window::TaskGroup tasks;
    auto w = std::make_shared<window::Window>(tasks);
    w->attach([](uint64_t, std::string) { return true; });
    shell::CodeListsReady ready;
    const shell::Engine engine = shell::validationEngine();
    const window::MessageHandler handler = [&](window::Window& from, const window::PageMessage& message) {
        return shell::handleMessages(from, message, engine, ready);
    };
    Replies replies;
    window::Dispatcher dispatcher(w, handler, tasks,
                                  [&](uint64_t id, std::string reply) { replies.add(id, std::move(reply)); });

    std::thread sync([&] {
        shell::runSyncTask(program, (*service)->baseAddress(), *w, shell::engineAndStoreSteps(), ready);
    });
    // The task has set the folders and waits for its first reply.
    ASSERT_TRUE((*service)->waitForRequests(1, std::chrono::seconds(60)));

    const std::vector<std::string> uploads = {
        sorvani_test::upload(sorvani_test::readFixture("messages/iwmo-3.0/wmo301-valid.xml")),
        sorvani_test::upload(sorvani_test::readFixture("messages/iwmo-3.0/wmo301-schema-errors.xml")),
        sorvani_test::upload(sorvani_test::readFixture("messages/iwmo-3.0/wmo301-rule-findings.xml")),
    };
    std::map<uint64_t, window::PageMessage> sent;
    for (uint64_t id = 1; id <= kRequests; ++id) {
        const char* name = id % 2 == 0 ? "validate" : "parsexsd";
        sent[id] = window::textMessage(name, uploads[id % uploads.size()]);
        dispatcher.pageMessage(id, window::encodePageMessage(sent[id]));
    }
    // The schema requests need no code lists and are all answered while the service holds;
    // then the tree is rewritten by the sync and the validations run.
    ASSERT_TRUE(replies.waitFor(kRequests / 2));
    (*service)->releaseReplies();
    ASSERT_TRUE(replies.waitFor(kRequests));
    sync.join();
    tasks.waitIdle();

    // Each request on its own, one after the other, gives the answer to expect.
    std::map<std::string, std::string> expected;
    for (const auto& [id, message] : sent) {
        const std::string key = window::encodePageMessage(message);
        if (expected.count(key) != 0) continue;
        auto reply = window::replyFor(message, handler(*w, message));
        ASSERT_TRUE(reply);
        expected[key] = window::encodePageMessage(*reply);
    }
    ASSERT_EQ(replies.byId.size(), kRequests);
    for (const auto& [id, answers] : replies.byId) {
        ASSERT_EQ(answers.size(), 1u) << "request " << id;
        EXPECT_EQ(answers.front(), expected.at(window::encodePageMessage(sent.at(id)))) << "request " << id;
    }
    EXPECT_NE(expected.begin()->second.find(".callback"), std::string::npos);
}

}  // namespace
