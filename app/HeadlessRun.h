#pragma once
#include "app/RunOptions.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/SceneHost.h"

namespace isles {

// Reads the scene list of the options (a missing or bad list is an error). Exit code 0, or 2
// with every problem printed.
int ReadSceneList(const RunOptions& opt, SceneList& list);
// Opens the scene named by the options into the host (a file or a build index). Exit code 0, or 2
// with every problem printed.
int OpenScene(const RunOptions& opt, SceneHost& host);
int LoadInputScript(const RunOptions& opt, InputScript& script);
// Plays the scene without a window at 60 frames per second of real time.
int RunHeadless(const RunOptions& opt);

}  // namespace isles
