#pragma once
#include "app/RunOptions.h"

namespace isles {

// Plays the scene in a window until it is closed (or for --seconds), or renders it at a given
// game time into a PNG (--screenshot-at, --screenshot) and exits. Exit codes as the headless run.
int RunWindow(const RunOptions& opt);

}  // namespace isles
