#pragma once
// Gathers a world's progress into a saved game and puts one back, through small accessors on the
// components. CheckSave finds every way a save does not fit the world (a key the world no longer
// has, a list whose length the scene fixes, a value the game cannot take), each with its JSON
// path, before ApplySave changes anything. Parts of the world the save does not mention (points
// and hubs added since) keep their scene values. Apply runs once every component has started and
// before the first update, so start-up work (rows, panels, generated side quests) is replaced.
#include <string>
#include <vector>

#include "SaveData.h"

namespace isles {
class SceneContext;
}

// The world a scene file holds: its name without folder and extension.
std::string WorldName(const std::string& sceneFile);
// A scene holds a world worth saving when it has an inventory.
bool IsWorld(isles::SceneContext& scene);

GameSaveData GatherSave(isles::SceneContext& scene, const std::string& world);
std::vector<std::string> CheckSave(isles::SceneContext& scene, const std::string& world, const GameSaveData& save);
void ApplySave(isles::SceneContext& scene, const GameSaveData& save);
