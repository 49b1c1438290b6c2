// Sorvani: reads its options, sets up the levelled logger, takes the program folder and
// starts the window; once the window exists, the start-up sync task brings the rule
// material up to date beside it.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

#include "bindata/bindata.h"
#include "shell/about.h"
#include "shell/code_lists_ready.h"
#include "shell/logger.h"
#include "shell/message.h"
#include "shell/options.h"
#include "shell/program_folder.h"
#include "shell/settings.h"
#include "shell/sync_task.h"
#include "window/start.h"

namespace {

// The window, kept by the window-ready callback and read by the About handler; the sync task
// gets it directly. Written once, before any reader that needs it.
std::atomic<window::Window*> w{nullptr};
std::shared_ptr<window::Window> keptWindow;

shell::CodeListsReady codeListsReady;

// A sync task that still runs is abandoned: no static destructor may run under it.
[[noreturn]] void endNormally() {
    shell::flushLogs();
    std::_Exit(0);
}

window::Options startOptions(const std::string& programFolder, bool debug) {
    window::Options options;
    options.appName = shell::AppName;
    options.appIconDarwinPath = programFolder + "/resources/icon.icns";
    options.appIconDefaultPath = programFolder + "/resources/icon.png";
    options.debug = debug;
    options.assets.Asset = [](std::string_view name) { return bindata::Asset(name); };
    options.assets.AssetDir = [](std::string_view name) { return bindata::AssetDir(name); };
    options.assets.RestoreAssets = [](std::string_view dir, std::string_view name) {
        return bindata::RestoreAssets(dir, name);
    };
    options.menu = {window::MenuItem{"File", "", nullptr,
                                     {window::MenuItem{"About", "", [] { shell::aboutClicked(w.load()); }, {}},
                                      window::MenuItem{"", "close", nullptr, {}}}}};

    window::WindowOptions main;
    main.homepage = "index.html";
    main.onMessage = [engine = shell::validationEngine()](window::Window& from, const window::PageMessage& message) {
        return shell::handleMessages(from, message, engine, codeListsReady);
    };
    main.backgroundColor = "#333";
    main.center = true;
    main.width = 900;
    main.height = 900;
    main.resizable = true;
    options.windows = {main};

    options.onWait = [programFolder](const window::Windows& windows) -> common::Status {
        keptWindow = windows.front();
        w.store(keptWindow.get());
        std::thread([programFolder, window = keptWindow] {
            shell::runSyncTask(programFolder, shell::APILink, *window, shell::engineAndStoreSteps(), codeListsReady);
        }).detach();
        return std::nullopt;
    };
    // The program ends with the window: the web engine's teardown is of no use then.
    options.onEnd = [] { endNormally(); };
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string startPath = argc > 0 && argv[0] != nullptr ? argv[0] : "sorvani";
    const shell::ParsedOptions parsed =
        shell::parseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), startPath);
    if (!parsed.ok) {
        std::fputs(parsed.message.c_str(), stderr);
        return 2;
    }
    const shell::Options& options = parsed.options;

    if (auto failed = shell::setUpLogger({options.verbose, options.loggerAppName, options.loggerFilename})) {
        std::fprintf(stderr, "%s: %s\n", startPath.c_str(), failed->text.c_str());
        return 1;
    }

    // Without it the store would write into the file system's root: better not to start.
    auto programFolder = shell::programFolder(startPath);
    if (!programFolder) shell::fatal(common::wrap("taking the program folder failed", programFolder.error()).text);

    spdlog::debug("Running app built at {}", shell::BuiltAt);

    if (auto failed = window::Start(startOptions(*programFolder, options.debug))) {
        shell::fatal(common::wrap("running bootstrap failed", *failed).text);
    }
    endNormally();
}
