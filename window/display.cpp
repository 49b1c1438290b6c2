/*
 * Decides, before Qt starts, whether a display can be reached, from QT_QPA_PLATFORM,
 * WAYLAND_DISPLAY and DISPLAY. checkDisplay picks the platform by its first name and for X11 calls
 * checkX11, which, when built with XCB, also tries a real connection. Every error text ends with
 * kHowTo.
 */
#include "window/display.h"

#include <cstdlib>
#include <string>
#include <string_view>

#ifdef SORVANI_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace window {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give "", so the checks below treat them alike.
    return value == nullptr ? std::string() : std::string(value);
}

const char* const kHowTo =
    "start Sorvani inside a desktop session, or without one under a virtual display: "
    "xvfb-run -a ./build/release/shell/sorvani";

common::Status checkX11() {
    const std::string display = env("DISPLAY");
    if (display.empty()) return common::Error{std::string("no display available (DISPLAY is not set): ") + kHowTo};
#ifdef SORVANI_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // A connection object comes back even when connecting fails and is disconnected either way; a
    // non-zero error code means failure.
    const int failed = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (failed != 0) {
        return common::Error{"no display available (cannot connect to DISPLAY " + display + "): " + kHowTo};
    }
#endif
    return std::nullopt;
}

}  // namespace

common::Status checkDisplay() {
    std::string platform = env("QT_QPA_PLATFORM");
    // "xcb;wayland" lists fallbacks, "xcb:option" carries options: the first name decides.
    platform = platform.substr(0, platform.find_first_of(";:"));
    if (platform.empty()) {
        // With no platform named, Wayland is assumed only when WAYLAND_DISPLAY is set and DISPLAY
        // is not; when both are set, X11 is checked.
        if (!env("WAYLAND_DISPLAY").empty() && env("DISPLAY").empty()) return std::nullopt;
        return checkX11();
    }
    if (platform == "xcb") return checkX11();
    if (platform == "wayland" || platform == "wayland-egl") {
        if (env("WAYLAND_DISPLAY").empty()) {
            return common::Error{std::string("no display available (WAYLAND_DISPLAY is not set): ") + kHowTo};
        }
    }
    // offscreen, minimal, vnc, eglfs and the like need no display server.
    return std::nullopt;
}

}  // namespace window
