#pragma once
// Whether the window can be shown at all, asked before Qt starts: Qt ends the process when
// its platform finds no display.

#include "common/result.h"

namespace window {

common::Status checkDisplay();

}  // namespace window
