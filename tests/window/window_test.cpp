// The real window, offscreen, over the stand-in page (tests/fixtures/page). Each test starts
// the window once: CTest runs every test in a process of its own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QWebEngineView>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "bindata/bindata.h"
#include "fixtures.h"
#include "shell/about.h"
#include "shell/logger.h"
#include "window/start.h"

namespace {

namespace fs = std::filesystem;

// Runs the event loop until `done` holds or a minute passed; false on time-out.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000) return false;
        // Each round waits up to 50 ms for events, so the loop neither spins nor passes the 60000
        // ms limit by more than about one round.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Gives the first top-level QMainWindow, or null when there is none. Callers dereference the
// result, so they only run while the window exists.
QMainWindow* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QMainWindow*>(widget)) return found;
    }
    return nullptr;
}

// Looked up anew on each call, as the first QWebEngineView below the main window.
QWebEngineView* pageView() { return mainWindow()->findChild<QWebEngineView*>(); }

// Evaluates a script in the page and gives its result as text ("" until it is there).
std::string evaluate(const QString& script) {
    bool done = false;
    QString result;
    // runJavaScript answers asynchronously. The callback fills result and done, and the wait keeps
    // the event loop running so the answer can arrive. On a time-out, result stays empty.
    pageView()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        done = true;
    });
    waitUntil([&] { return done; });
    return result.toStdString();
}

// Waits until the script gives `wanted`.
bool pageShows(const QString& script, const std::string& wanted) {
    // Evaluates the script again each round, so a page that is still rendering is retried until it
    // matches or the minute is over.
    return waitUntil([&] { return evaluate(script) == wanted; });
}

std::vector<std::string> fileMenu() {
    std::vector<std::string> labels;
    // The first menu bar entry is taken as the File menu. Separators are listed as "---" so that a
    // test can compare the whole layout.
    QMenu* file = mainWindow()->menuBar()->actions().at(0)->menu();
    for (QAction* action : file->actions()) labels.push_back(action->isSeparator() ? "---" : action->text().toStdString());
    return labels;
}

// Compares the exact action text within the File menu, and gives null when no action has it.
QAction* fileAction(const char* label) {
    for (QAction* action : mainWindow()->menuBar()->actions().at(0)->menu()->actions()) {
        if (action->text() == label) return action;
    }
    return nullptr;
}

class WindowTest : public ::testing::Test {
protected:
    // APPDATA points into the temporary folder so the restore writes there. The platform and GPU
    // variables use overwrite 0, so values already set in the environment win.
    void SetUp() override {
        ::setenv("APPDATA", data_.str().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
        // Logging goes to a file in the temporary folder, so log() can read back what the handlers
        // wrote.
        logFile_ = (data_.path() / "sorvani.log").string();
        ASSERT_EQ(shell::setUpLogger({true, "window-test", logFile_}), std::nullopt);

        options_.appName = "Sorvani";
        // The icon path lies inside the resources restored below APPDATA under the app name.
        options_.appIconDefaultPath = (data_.path() / "Sorvani/resources/icon.png").string();
        options_.debug = true;
        options_.assets = {[](std::string_view name) { return bindata::Asset(name); },
                           [](std::string_view name) { return bindata::AssetDir(name); },
                           [](std::string_view dir, std::string_view name) { return bindata::RestoreAssets(dir, name); }};
        // File holds About, which runs the about handler on the started window, and an item with
        // an empty label and "close" in its second field. The tests expect that item to show as
        // Close, and a Debug entry to appear only when debug is on.
        options_.menu = {window::MenuItem{"File", "", nullptr,
                                          {window::MenuItem{"About", "", [this] { shell::aboutClicked(w_.get()); }, {}},
                                           window::MenuItem{"", "close", nullptr, {}}}}};
        window::WindowOptions page;
        // echo replies with its payload. fail replies with its payload and an error. Any other
        // name gives an empty result, which the page never gets an answer for.
        page.onMessage = [](window::Window&, const window::PageMessage& message) -> window::HandlerResult {
            if (message.name == "echo") return {message.payload, std::nullopt};
            if (message.name == "fail") return {message.payload, common::Error{"it failed"}};
            return {};
        };
        options_.windows = {page};
    }
    // Installs a fresh default logger, so nothing logs into this test's file after the test.
    void TearDown() override { spdlog::set_default_logger(std::make_shared<spdlog::logger>("none")); }

    // Starts the window; `script` runs once the event loop runs, and quits it unless told not to.
    common::Status start(std::function<void()> script, bool quitAfter = true) {
        // onWait gets the started windows. The script is queued on a zero timer so it runs inside
        // the event loop, and quitting that loop makes Start return.
        options_.onWait = [this, script, quitAfter](const window::Windows& windows) -> common::Status {
            // Kept so a test can use the window after Start has returned.
            w_ = windows.front();
            QTimer::singleShot(0, [script, quitAfter] {
                script();
                if (quitAfter) QCoreApplication::quit();
            });
            return std::nullopt;
        };
        return window::Start(options_);
    }

    // Flushes first, since lines still in the buffer would be missing from the file.
    std::string log() {
        shell::flushLogs();
        std::ifstream in(logFile_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // The search resumes one character past each hit, so overlapping matches count too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    sorvani_test::TempDir data_;
    std::string logFile_;
    window::Options options_;
    std::shared_ptr<window::Window> w_;
};

// Lists every message the page shows as name=text, joined by '|' in the page's list order.
const QString kMessages = QStringLiteral(
    "Array.from(document.querySelectorAll('#messages li')).map(li => li.dataset.name + '=' + li.textContent).join('|')");

// The window's, the page view's and the dock's widths, and the page's own width as it sees it.
struct Widths {
    int window = 0;
    int view = 0;
    int dock = 0;
    std::string page;
    // Defaulted equality lets a wait compare all four values at once. The page width stays text,
    // as evaluate gives it.
    bool operator==(const Widths&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Widths& w) {
    return out << "{window " << w.window << ", view " << w.view << ", dock " << w.dock << ", page " << w.page << "}";
}

// A missing or hidden dock counts as width 0, so a closed developer-tools dock compares equal to
// none.
Widths widthsNow() {
    auto* dock = mainWindow()->findChild<QDockWidget*>();
    return {mainWindow()->width(), pageView()->width(), dock != nullptr && dock->isVisible() ? dock->width() : 0,
            evaluate("String(window.innerWidth)")};
}

// Waits until the widths settle at `wanted`, and gives them as they are then.
Widths widthsOnceAt(const Widths& wanted) {
    // If the widths never settle, this gives whatever they are after the minute, and the caller's
    // expectation shows the difference.
    waitUntil([&] { return widthsNow() == wanted; });
    return widthsNow();
}

// Debug widens the window from 900 to 1600. The page view keeps its 900, and the dock gets the
// remaining 700 less the style's separator between dock and page.
TEST_F(WindowTest, TheDebugMenuDocksTheDeveloperToolsAndWidensTheWindow) {
    std::vector<std::string> menu;
    bool checkable = false;
    QKeySequence keys;
    int separator = 0;
    Widths before;
    std::vector<Widths> open, closed;
    ASSERT_EQ(start([&] {
                  menu = fileMenu();
                  QAction* debug = fileAction("Debug");
                  ASSERT_NE(debug, nullptr);
                  checkable = debug->isCheckable();
                  keys = debug->shortcut();
                  // The separator width depends on the style, so it is read rather than fixed.
                  separator = mainWindow()->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr,
                                                                 mainWindow());
                  before = widthsOnceAt({900, 900, 0, "900"});
                  // The tools take the added width beside the page, which keeps its own; twice,
                  // since the second time the dock is there already.
                  for (int round = 0; round < 2; ++round) {
                      debug->trigger();
                      open.push_back(widthsOnceAt({1600, 900, 700 - separator, "900"}));
                      debug->trigger();
                      closed.push_back(widthsOnceAt({900, 900, 0, "900"}));
                  }
              }),
              std::nullopt);
    EXPECT_EQ(menu, (std::vector<std::string>{"About", "Close", "---", "Debug"}));
    EXPECT_TRUE(checkable);
    EXPECT_EQ(keys, QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(before, (Widths{900, 900, 0, "900"}));
    EXPECT_EQ(open, (std::vector<Widths>(2, {1600, 900, 700 - separator, "900"})));
    EXPECT_EQ(closed, (std::vector<Widths>(2, {900, 900, 0, "900"})));
}

// The title is set by the page once it has loaded, so the test waits for it. The checksums file
// shows that the resources were restored before the window ran.
TEST_F(WindowTest, WithoutDebugTheMenuHasAboutAndClose) {
    options_.debug = false;
    std::vector<std::string> menu;
    QSize size;
    std::string title;
    ASSERT_EQ(start([&] {
                  menu = fileMenu();
                  size = mainWindow()->size();
                  waitUntil([] { return mainWindow()->windowTitle() == "Morvik"; });
                  title = mainWindow()->windowTitle().toStdString();
              }),
              std::nullopt);
    EXPECT_EQ(menu, (std::vector<std::string>{"About", "Close"}));
    EXPECT_EQ(size, QSize(900, 900));
    EXPECT_EQ(title, "Morvik") << "the title comes from the page";
    EXPECT_TRUE(fs::exists(data_.path() / "Sorvani/resources/checksums.json"));
}

TEST_F(WindowTest, AboutTwiceSendsTwoMessagesAndLogsEachAnswer) {
    std::string shown;
    ASSERT_EQ(start([&] {
                  fileAction("About")->trigger();
                  fileAction("About")->trigger();
                  // Waits on both the log and the page, because the handler's log line and the
                  // page's list update arrive separately.
                  waitUntil([&] { return count(log(), "About modal has been displayed and payload is payload!") == 2; });
                  pageShows(kMessages, "about=MORVIK PLENDO 1.1.|about=MORVIK PLENDO 1.1.");
                  shown = evaluate(kMessages);
              }),
              std::nullopt);
    EXPECT_EQ(count(log(), "[info] [app_name=window-test] About modal has been displayed and payload is payload!"), 2u)
        << log();
    EXPECT_EQ(shown, "about=MORVIK PLENDO 1.1.|about=MORVIK PLENDO 1.1.");
}

// Messages sent from onWait before the page has loaded must be held and then delivered in the
// order they were sent.
TEST_F(WindowTest, MessagesBeforeThePageRegisteredArriveInOrder) {
    std::string shown;
    options_.onWait = [&](const window::Windows& windows) -> common::Status {
        // The page has not even loaded yet.
        for (const char* text : {"one", "two", "three"}) {
            // A failed send ends the start with that error.
            if (auto failed = windows.front()->SendMessage(window::textMessage("download.start", text))) return failed;
        }
        w_ = windows.front();
        QTimer::singleShot(0, [&] {
            pageShows(kMessages, "download.start=one|download.start=two|download.start=three");
            shown = evaluate(kMessages);
            QCoreApplication::quit();
        });
        return std::nullopt;
    };
    ASSERT_EQ(window::Start(options_), std::nullopt);
    EXPECT_EQ(shown, "download.start=one|download.start=two|download.start=three");
}

// Six requests and four answers. echo replies as echo.callback carrying its payload, null
// included. fail replies as error with its payload and logs the failure. other, and echo without a
// payload, are never called back.
TEST_F(WindowTest, PageRequestsGetTheirRepliesByTheRules) {
    std::string results;
    std::string readyEvents;
    ASSERT_EQ(start([&] {
                  waitUntil([] { return evaluate("typeof shell") == "object"; });
                  evaluate(
                      "window.results = {};"
                      "shell.sendMessage({name: 'echo', payload: {a: [1, null]}}, r => results.echo = r);"
                      "shell.sendMessage({name: 'fail', payload: 'why'}, r => results.fail = r);"
                      "shell.sendMessage({name: 'other', payload: 'x'}, r => results.other = r);"
                      "shell.sendMessage({name: 'echo'}, r => results.none = r);"
                      "shell.sendMessage({name: 'echo', payload: null}, r => results.nullPayload = r);"
                      "shell.sendMessage({name: 'echo', payload: 'last'}, r => results.last = r);'sent'");
                  // Ready once exactly four callbacks have run. The two missing keys are
                  // undefined, which JSON.stringify writes as null inside the array.
                  const QString all = QStringLiteral("Object.keys(results).length === 4 ? JSON.stringify(results) : ''");
                  waitUntil([&] { return !evaluate(all).empty(); });
                  results = evaluate(QStringLiteral("JSON.stringify([results.echo, results.fail, results.nullPayload, results.last, results.other, results.none])"));
              }),
              std::nullopt);
    EXPECT_EQ(results,
              R"([{"name":"echo.callback","payload":{"a":[1,null]}},{"name":"error","payload":"why"},)"
              R"({"name":"echo.callback","payload":null},{"name":"echo.callback","payload":"last"},null,null])");
    EXPECT_NE(log().find("[error] [app_name=window-test] handling message fail failed: it failed"), std::string::npos);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheStartAndSendingFailsAfterwards) {
    // quitAfter is false: closing the window alone must end Start. The window kept from onWait
    // then refuses messages.
    ASSERT_EQ(start([] { mainWindow()->close(); }, false), std::nullopt);
    ASSERT_NE(w_, nullptr);
    auto failed = w_->SendMessage(window::textMessage("download.done", "late"));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->text, "the window is gone");
}

// Signals this process directly, or from a forked child that signals its parent and leaves with
// _Exit, so no exit handlers run in the child. The parent waits for the child, so the signal has
// been sent before this returns.
void endBySignal(int signal, bool fromAnotherProcess) {
    if (!fromAnotherProcess) {
        ::kill(::getpid(), signal);
        return;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::kill(parent, signal);
        std::_Exit(0);
    }
    ::waitpid(child, nullptr, 0);
}

// Each signal must make Start return without error instead of killing the process.
TEST_F(WindowTest, SigtermEndsNormally) { EXPECT_EQ(start([] { endBySignal(SIGTERM, false); }, false), std::nullopt); }
TEST_F(WindowTest, SigintEndsNormally) { EXPECT_EQ(start([] { endBySignal(SIGINT, true); }, false), std::nullopt); }
TEST_F(WindowTest, SigquitEndsNormally) { EXPECT_EQ(start([] { endBySignal(SIGQUIT, true); }, false), std::nullopt); }
TEST_F(WindowTest, SigabrtFromAnotherProcessEndsNormally) {
    EXPECT_EQ(start([] { endBySignal(SIGABRT, true); }, false), std::nullopt);
}

// An abort raised by the program itself must still kill the process with SIGABRT. The threadsafe
// death test style runs the test in a freshly started process, because Qt has started threads by
// then.
TEST_F(WindowTest, AnAbortInsideTheProgramStaysACrash) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((void)start([] { std::abort(); }, false), ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(WindowTest, FailuresBeforeTheWindowRunsAreErrors) {
    // Nowhere to restore the pages to.
    ::setenv("APPDATA", "/dev/null/sub", 1);
    auto restore = window::Start(options_);
    ASSERT_TRUE(restore.has_value());
    EXPECT_NE(restore->text.find("/dev/null/sub/Sorvani/resources"), std::string::npos) << restore->text;
    ::setenv("APPDATA", data_.str().c_str(), 1);

    // No display for a platform that needs one: said before Qt would end the process.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("DISPLAY");
    // The error starts with the reason and names xvfb-run as a way to get a display.
    auto display = window::Start(options_);
    ASSERT_TRUE(display.has_value());
    EXPECT_EQ(display->text.rfind("no display available", 0), 0u) << display->text;
    EXPECT_NE(display->text.find("xvfb-run"), std::string::npos) << display->text;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // An error of the window-ready callback fails the start.
    options_.onWait = [](const window::Windows&) -> common::Status { return common::Error{"not ready"}; };
    // The onWait error comes back unchanged as Start's error.
    auto ready = window::Start(options_);
    ASSERT_TRUE(ready.has_value());
    EXPECT_EQ(ready->text, "not ready");
}

}  // namespace
