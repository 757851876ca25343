#pragma once
// The shipped scenes folder and its scene list, loaded as the game loads them; a list that does not
// load fails the calling test.
#include <string>

#include <gtest/gtest.h>

#include "platform/scene/SceneList.h"

inline const std::string kScenes = std::string(ISLES_SOURCE_DIR) + "/Assets/Scenes/";

inline isles::SceneList ShippedSceneList() {
    isles::SceneList list;
    for (auto& e : list.Load(kScenes + "SceneList.json")) ADD_FAILURE() << e;
    return list;
}
