#pragma once
// Command-line options shared by the headless and the window runs.
#include <cstdint>
#include <string>

namespace isles {

struct RunOptions {
    std::string scene = "0";  // a file, or a build index of the scene list
    std::string sceneList = ISLES_SOURCE_DIR "/Assets/Scenes/SceneList.json";
    uint64_t seed = 1;
    bool headless = false;
    bool window = false;
    double seconds = -1;  // < 0: the mode's default
    std::string logLevel = "info";
    std::string inputScript;
    std::string dumpFile;
    std::string saveFile;  // resumed from and written to; the window client has a default
    bool validate = false;
    bool autoplay = false;  // the bot plays: stick and buttons, before every tick
    bool devKeys = false;   // the developer keys answer (they are off for players)
    bool progress = false;  // headless autoplay: a progress line per game minute, a line per opening
    bool untilComplete = false;  // headless autoplay: stop once every point is open and every main quest done
    std::string recordFile;  // headless: write the run's seed, scene, input and hashes here
    std::string replayFile;  // headless: play a recording back and check its hashes
    double screenshotAt = 1.0;
    std::string screenshotFile;
    double fps = 60;  // window: frame cap
    int windowWidth = 540;
    int windowHeight = 960;
};

}  // namespace isles
