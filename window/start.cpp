/*
 * Runs the whole window session. It checks the display, restores the resources into the data
 * folder and checks each home page before any Qt object is made. It then builds the application,
 * the quit-signal bridge, the shared web profile and one MainWindow per WindowOptions. Control
 * stays in the Qt event loop until it ends, after which onEnd runs and the locals are destroyed in
 * reverse order.
 */
#include "window/start.h"

#include <unistd.h>

#include <QApplication>
#include <QWebEngineProfile>

#include <cstdlib>
#include <filesystem>

#include "common/path.h"
#include "window/display.h"
#include "window/main_window.h"
#include "window/signals.h"

namespace window {
namespace {

common::Result<std::string> programFileFolder() {
    std::error_code failure;
    // /proc/self/exe links to the running program's file; that file's folder is the data folder
    // when APPDATA is unset.
    const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return common::Error{"finding the program's file failed: " + failure.message()};
    return common::dirName(file.string());
}

}  // namespace

common::Status Start(const Options& options) {
    if (auto failed = checkDisplay()) return failed;
    if (options.windows.empty()) return common::Error{"no window to open"};

    auto base = programFileFolder();
    if (!base) return base.error();
    const std::string data = dataFolder(*base, std::getenv("APPDATA"), options.appName);
    if (auto failed = restoreResources(data, options.assets)) return failed;
    for (const WindowOptions& windowOptions : options.windows) {
        const std::string page = common::joinPath({data, "resources/app", windowOptions.homepage});
        // Every home page is checked up front, so a missing one fails the start before any window
        // opens.
        if (!std::filesystem::is_regular_file(page)) return common::Error{"home page " + page + " not found"};
    }

    // Chromium's sandbox cannot run as root; it would refuse to start.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // These are static because QApplication requires argc and argv to stay valid for its whole
    // lifetime.
    static int argc = 1;
    static char programName[] = "sorvani";
    static char* argv[] = {programName, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromStdString(options.appName));
    const QIcon icon(QString::fromStdString(options.appIconDefaultPath));
    if (!icon.isNull()) QApplication::setWindowIcon(icon);

    // It is a stack object declared after app, so it is destroyed first and is never deleted a
    // second time by its parent.
    QuitOnSignals quitOnSignals(&app);
    if (!quitOnSignals.ok()) return common::Error{"installing the signal handlers failed"};
    QObject::connect(&quitOnSignals, &QuitOnSignals::quitRequested, &app, &QCoreApplication::quit);

    // Made before the windows so that it outlives their pages.
    QWebEngineProfile profile;
    // Declared before the windows, so the tasks, handles and profile are destroyed after the
    // windows that refer to them.
    TaskGroup tasks;
    Windows handles;
    std::vector<std::unique_ptr<MainWindow>> windows;
    for (const WindowOptions& windowOptions : options.windows) {
        auto handle = std::make_shared<Window>(tasks);
        handles.push_back(handle);
        windows.push_back(std::make_unique<MainWindow>(options, windowOptions, handle, &profile, tasks));
        windows.back()->show();
        windows.back()->loadHomePage(
            QString::fromStdString(common::joinPath({data, "resources/app", windowOptions.homepage})));
    }
    if (options.onWait) {
        // An onWait error returns here without entering the event loop; the windows and app are
        // then torn down as the scope exits.
        if (auto failed = options.onWait(handles)) return failed;
    }
    // Returns when quit is called, e.g. through quitOnSignals on a signal, or when the last window
    // closes.
    QApplication::exec();
    if (options.onEnd) options.onEnd();
    return std::nullopt;
}

}  // namespace window
