#pragma once
// A recorded run, as `--record` writes it and `--replay` reads it: the seed, the scene as named on
// the command line and the hash of its file's text, the number of frames, every frame's input as
// input-script events (so the file is also an input script), and the state hash taken after each
// whole second of the run (every 60 frames).
//   {"seed": 7, "scene": "1", "sceneHash": "…", "devKeys": false, "frames": 3600,
//    "events": [{"t": 0.5, "joystick": [0.6, 0.8]}, …], "stateHashes": ["…", …]}
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace isles {

struct Recording {
    uint64_t seed = 1;
    std::string scene;
    std::string sceneHash;
    bool devKeys = false;  // the run answered the developer keys
    int frames = 0;
    nlohmann::json events = nlohmann::json::array();
    std::vector<std::string> stateHashes;

    nlohmann::json ToJson() const;
    // Problems with their JSON paths, prefixed by `sourceName`; empty when the recording is good.
    std::vector<std::string> FromJson(const nlohmann::json& doc, const std::string& sourceName);
    bool Save(const std::string& path) const;
    std::vector<std::string> Load(const std::string& path);
};

// The first second (1-based) at which two hash lists differ, or 0 when one is a prefix of the other.
int FirstDifferingSecond(const std::vector<std::string>& recorded, const std::vector<std::string>& replayed);

}  // namespace isles
