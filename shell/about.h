#pragma once
// The About item of the "File" menu: the page shows the About text and answers.

#include "window/page_message.h"
#include "window/window_handle.h"

namespace shell {

inline constexpr const char* kAboutText = "MORVIK PLENDO 1.1.";

// Sends "about" to the window. Without a window yet (a click before the window-ready
// callback kept it) the click is ignored.
void aboutClicked(window::Window* w);

// The page's answer: its payload decoded as one JSON text and logged.
void aboutAnswered(const window::PageMessage& answer);

}  // namespace shell
