// Page messages to the program: a task each, and the reply rules.
#include <atomic>
#include <mutex>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "window/dispatch.h"

namespace {

using window::HandlerResult;
using window::PageMessage;

// Sends the default spdlog logger to `log_` with pattern "%l %v" (level, then message), so tests
// can search the logged text. TearDown swaps in a logger built with no sinks, so logging after the
// test no longer writes into this fixture's stream.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
        sink->set_pattern("%l %v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("dispatch-test", sink));
    }
    void TearDown() override { spdlog::set_default_logger(std::make_shared<spdlog::logger>("none")); }

    // Sends one page message through a dispatcher whose handler answers `result`.
    std::vector<std::pair<uint64_t, std::string>> dispatch(uint64_t id, const std::string& text, HandlerResult result) {
        // Each call builds its own task group, window and dispatcher. `handled_` collects handler
        // calls across all calls in one test.
        window::TaskGroup tasks;
        auto w = std::make_shared<window::Window>(tasks);
        std::mutex mutex;
        std::vector<std::pair<uint64_t, std::string>> replies;
        // The handler records the message name and answers the fixed `result`. The reply callback
        // appends under a lock because it may run on a task thread.
        window::Dispatcher dispatcher(
            w,
            [this, result](window::Window&, const PageMessage& message) {
                handled_.push_back(message.name);
                return result;
            },
            tasks,
            [&](uint64_t requestId, std::string reply) {
                std::lock_guard lock(mutex);
                replies.emplace_back(requestId, std::move(reply));
            });
        dispatcher.pageMessage(id, text);
        // Waits for the tasks so that every reply is in before `replies` is returned.
        tasks.waitIdle();
        return replies;
    }

    std::ostringstream log_;
    std::vector<std::string> handled_;
};

using Replies = std::vector<std::pair<uint64_t, std::string>>;

// A HandlerResult is the payload JSON text plus an optional error. With no error, the reply goes
// to the request id under the name "<name>.callback", with the payload embedded as raw JSON, not
// as a string.
TEST_F(Dispatch, APayloadWithoutErrorIsTheCallbackReply) {
    EXPECT_EQ(dispatch(7, R"({"name":"parsexsd","payload":"x"})", {R"({"base":""})", std::nullopt}),
              (Replies{{7, R"({"name":"parsexsd.callback","payload":{"base":""}})"}}));
    EXPECT_EQ(log_.str(), "");
}

// With an error, the reply is named "error" and carries the payload. The failure is also logged
// with the message name and the error text.
TEST_F(Dispatch, APayloadWithAnErrorIsTheErrorReplyAndIsLogged) {
    EXPECT_EQ(dispatch(3, R"({"name":"validate","payload":5})", {R"("bad payload")", common::Error{"bad payload"}}),
              (Replies{{3, R"({"name":"error","payload":"bad payload"})"}}));
    EXPECT_NE(log_.str().find("error handling message validate failed: bad payload"), std::string::npos) << log_.str();
}

// Without a payload no reply is sent, even when an error is set, but the handler still runs each
// time.
TEST_F(Dispatch, NoPayloadMeansNoReplyEvenWithAnError) {
    EXPECT_EQ(dispatch(1, R"({"name":"other"})", {std::nullopt, std::nullopt}), Replies{});
    EXPECT_EQ(dispatch(2, R"({"name":"other"})", {std::nullopt, common::Error{"ignored"}}), Replies{});
    EXPECT_EQ(handled_, (std::vector<std::string>{"other", "other"}));
}

// Request id 0 gets no reply, though the handler ran once.
TEST_F(Dispatch, AMessageWithoutCallbackGetsNoReply) {
    EXPECT_EQ(dispatch(0, R"({"name":"parsexsd","payload":"x"})", {"{}", std::nullopt}), Replies{});
    EXPECT_EQ(handled_.size(), 1u);
}

// The three texts fail to decode in different ways: not JSON at all, JSON that is not an object,
// and a name that is not a string. None reaches the handler, and the decode failure is logged.
TEST_F(Dispatch, AMessageThatDoesNotDecodeReachesNoHandlerAndIsLogged) {
    for (const char* text : {"not json", "\"validate\"", "{\"name\":[]}"}) {
        EXPECT_EQ(dispatch(9, text, {"{}", std::nullopt}), Replies{}) << text;
    }
    EXPECT_TRUE(handled_.empty());
    EXPECT_NE(log_.str().find("error decoding page message failed: "), std::string::npos) << log_.str();
}

// Before `attach`, sending fails with "the window is gone". A send without a callback goes out
// with id 0, and a send with one gets a nonzero id. The callback receives the answer's payload as
// raw JSON, so the string keeps its quotes. An answer for an unknown id, or a second answer for
// the same id, calls nothing. Callbacks run on the task group, hence `waitIdle` and the atomic
// counter.
TEST(WindowHandle, SendingNeedsAnAttachedWindowAndRepliesRunOnTasks) {
    window::TaskGroup tasks;
    window::Window w(tasks);
    auto failed = w.SendMessage(window::textMessage("about", "x"));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->text, "the window is gone");

    std::vector<std::pair<uint64_t, std::string>> sent;
    w.attach([&](uint64_t id, std::string message) {
        sent.emplace_back(id, std::move(message));
        return true;
    });
    std::atomic<int> answered{0};
    std::string answerPayload;
    ASSERT_EQ(w.SendMessage(window::textMessage("download.start", "go")), std::nullopt);
    ASSERT_EQ(w.SendMessage(window::textMessage("about", "x"),
                            [&](const PageMessage& answer) {
                                answerPayload = answer.payload.value_or("(none)");
                                ++answered;
                            }),
              std::nullopt);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::pair<uint64_t, std::string>{0, R"({"name":"download.start","payload":"go"})"}));
    ASSERT_NE(sent[1].first, 0u);

    w.answer(sent[1].first + 100, R"({"payload":"unknown id"})");
    w.answer(sent[1].first, R"({"payload":"payload"})");
    w.answer(sent[1].first, R"({"payload":"twice"})");  // a callback is called once
    tasks.waitIdle();
    EXPECT_EQ(answered.load(), 1);
    EXPECT_EQ(answerPayload, R"("payload")");

    w.detach();
    // After `detach`, sending fails again.
    EXPECT_TRUE(w.SendMessage(window::textMessage("download.done", "x")).has_value());
}

// When the attached transport returns false, the send reports an error even though a callback was
// given.
TEST(WindowHandle, ATransportThatLostThePageFailsTheSend) {
    window::TaskGroup tasks;
    window::Window w(tasks);
    w.attach([](uint64_t, std::string) { return false; });
    EXPECT_TRUE(w.SendMessage(window::textMessage("about", "x"), [](const PageMessage&) {}).has_value());
}

}  // namespace
