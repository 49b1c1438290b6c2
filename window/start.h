#pragma once
// The window layer: restores the pages into the data folder, opens the window with its menu
// and its page, gives the page the messaging object `shell`, and blocks until the window
// closes or a quit signal comes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "window/dispatch.h"
#include "window/resources_restore.h"
#include "window/window_handle.h"

namespace window {

struct MenuItem {
    std::string label;
    std::string role;               // "close": the standard item that closes the window
    std::function<void()> onClick;  // runs on a task of its own
    std::vector<MenuItem> subMenu;
};

struct WindowOptions {
    std::string homepage = "index.html";  // under resources/app of the data folder
    MessageHandler onMessage;
    std::string backgroundColor = "#333";
    bool center = true;
    int width = 900;
    int height = 900;
    bool resizable = true;
};

using Windows = std::vector<std::shared_ptr<Window>>;

struct Options {
    std::string appName;
    std::string appIconDarwinPath;   // not used on Linux
    std::string appIconDefaultPath;
    bool debug = false;              // adds the "Debug" item to the first sub-menu
    AssetLookups assets;
    std::vector<MenuItem> menu;
    std::vector<WindowOptions> windows;
    // Called once on the GUI thread when the windows exist; an error fails the start.
    std::function<common::Status(const Windows&)> onWait;
    // Called when the window has ended normally, before the window and the web engine are
    // taken down; a program that ends here spares itself that teardown.
    std::function<void()> onEnd;
};

// Blocks for the life of the window. No error when it closes or is ended by a signal; an
// error with its text when anything before that fails.
common::Status Start(const Options& options);

}  // namespace window
