// The isles executable: plays a scene in a window or headless, validates scene files, and
// writes dumps of a run's outcome.
#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/RunOptions.h"
#include "app/HeadlessRun.h"
#include "platform/util/Log.h"

#ifdef ISLES_HAS_WINDOW
#include "app/WindowRun.h"
#endif

using namespace isles;

namespace {

// Longest run asked for on the command line: eleven days of game time, far beyond any soak, and
// small enough that its frame count stays an int.
constexpr double kMaxSeconds = 1e6;
// Limit for each side in --size; it also keeps the casts to int in ParseSize lossless.
constexpr int kMaxWindowSide = 16384;

// The whole text must be digits: from_chars takes no leading space or sign here, and the end check
// refuses trailing text. "12x" still leaves 12 in out although the result is false, so out counts
// only on true. A value too large for 64 bits fails through r.ec.
bool WholeNumber(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// CLI11 checks: an empty string means the value is good.
std::string SeedCheck(const std::string& s) {
    uint64_t v;
    return WholeNumber(s, v) ? "" : "expected a whole number from 0 to 18446744073709551615, found '" + s + "'";
}

std::string SecondsCheck(const std::string& s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    bool number = !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
    // from_chars also reads "inf" and "nan" as numbers, so the value itself is tested too.
    // Negative input is refused, which leaves the -1 default of RunOptions as a sure sign that
    // --seconds was not given.
    if (number && std::isfinite(v) && v >= 0 && v <= kMaxSeconds) return "";
    return "expected seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds)) + ", found '" + s + "'";
}

// A file, or a build index: all digits means an index, which must be one the list could hold.
std::string SceneCheck(const std::string& s) {
    if (s.empty()) return "expected a scene file or a build index";
    // One character that is not a digit makes the text a file name, so "12.json" and "-1" both
    // pass here. Whether the file exists is not checked at this point.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
    uint64_t v;
    // 2147483647 passes and 2147483648 does not; a longer run of digits that overflows 64 bits
    // already fails in WholeNumber.
    if (WholeNumber(s, v) && v <= static_cast<uint64_t>(INT_MAX)) return "";
    return "no scene list holds a build index of " + s;
}

// A file the run writes (a dump, a recording, a save, a screenshot) needs its folder to exist:
// refused before the run rather than found out after it.
std::string OutputCheck(const std::string& s) {
    if (s.empty()) return "expected a file name";
    std::filesystem::path folder = std::filesystem::path(s).parent_path();
    std::error_code ec;
    // A bare name such as "out.json" has an empty parent and means the current folder. The
    // error_code overload returns false instead of throwing, so a folder that cannot be examined
    // is refused like a missing one.
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return "";
    return "no folder '" + folder.string() + "' to write '" + std::filesystem::path(s).filename().string() + "' in";
}

// Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not a whole number. w and h are written only once both sides have passed, so a failed call
// leaves the caller's values alone.
bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t a, b;
    if (!WholeNumber(s.substr(0, x), a) || !WholeNumber(s.substr(x + 1), b)) return false;
    if (a < 1 || b < 1 || a > kMaxWindowSide || b > kMaxWindowSide) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

// Declares the options with their checks, so that bad values are refused during parsing, then sets
// the log level and hands the options to the window or the headless run. That run's result becomes
// the exit code.
int main(int argc, char** argv) {
    RunOptions opt;
    CLI::App app{"Isles: steer a character over a chain of islands, gather, fight, unlock and upgrade."};
    app.add_option("--scene", opt.scene, "Scene file, or a build index of the scene list")
        ->check(SceneCheck)
        ->capture_default_str();
    app.add_option("--scene-list", opt.sceneList, "Scene list file")->capture_default_str();
    app.add_option("--seed", opt.seed, "Seed of the scene's random source")->check(SeedCheck)->capture_default_str();
    CLI::Option* headless = app.add_flag("--headless", opt.headless, "Run without a window");
    app.add_flag("--window", opt.window, "Run in a window (the default when a display is present)");
    // No default is captured for the help text, because the stored -1 is a marker and not a
    // length.
    app.add_option("--seconds", opt.seconds,
                   "Seconds of play at 60 frames per second of real time (headless: default 10; window: until closed)")
        ->check(SecondsCheck);
    app.add_option("--log-level", opt.logLevel, "Lowest level printed: info, warning or error")
        ->check(CLI::IsMember({"info", "warning", "error"}))
        ->capture_default_str();
    app.add_option("--input", opt.inputScript, "Script of timed inputs to play into the run");
    app.add_option("--dump", opt.dumpFile, "Write every live object with its fields as JSON at the end")
        ->check(OutputCheck);
    app.add_option("--save", opt.saveFile, "Resume from this saved game and keep saving to it")->check(OutputCheck);
    app.add_flag("--autoplay", opt.autoplay, "Let the autoplay bot play (headless or in the window)");
    app.add_flag("--dev-keys", opt.devKeys, "Turn on the developer keys (F5 grant, F6 tokens, F7/F8 pricer)");
    app.add_flag("--progress", opt.progress,
                 "Headless autoplay: a progress line per game minute and a line for every opening and main quest");
    app.add_flag("--until-complete", opt.untilComplete,
                 "Headless autoplay: run until every unlock point is open and every main quest done (or --seconds "
                 "runs out); exit 0 only when complete, 3 otherwise");
    app.add_option("--record", opt.recordFile,
                   "Headless: write the seed, the scene's hash, every frame's input and a state hash per second")
        ->check(OutputCheck);
    // The recording brings its own seed, scene and input, so options that would set them a second
    // time are refused beside it.
    app.add_option("--replay", opt.replayFile,
                   "Headless: play a recording back, print a state hash per second, exit 1 where it diverges")
        ->excludes("--record")
        ->excludes("--scene")
        ->excludes("--seed")
        ->excludes("--seconds")
        ->excludes("--input")
        ->excludes("--autoplay")
        ->excludes("--dev-keys");
    app.add_flag("--validate", opt.validate, "Only check the scene file (and the input script); exit 2 on problems");
    CLI::Option* shot =
        app.add_option("--screenshot", opt.screenshotFile, "Window: PNG file to write, then exit")->check(OutputCheck);
    // Without --screenshot this time would have no picture to apply to, so giving it alone is a
    // parse error.
    app.add_option("--screenshot-at", opt.screenshotAt, "Window: game seconds at which to take the screenshot")
        ->needs(shot)
        ->excludes(headless);
    shot->excludes(headless);
    app.add_option("--fps", opt.fps, "Window: frame cap")->check(CLI::Range(1.0, 1000.0))->capture_default_str();
    // Holds the raw text, since one option fills two fields. The check below parses into throwaway
    // variables just to accept or refuse it.
    std::string size;
    app.add_option("--size", size, "Window: size in pixels, WIDTHxHEIGHT (default 540x960, portrait)")
        ->check([](const std::string& s) {
            int w = 0, h = 0;
            return ParseSize(s, w, h) ? std::string()
                                      : "expected WIDTHxHEIGHT from 1 to " + std::to_string(kMaxWindowSide) +
                                            ", for example 540x960 (portrait) or 960x540";
        });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        // CLI11 also reports --help by throwing, with exit code 0, and that code is returned
        // unchanged. Real parse errors carry the library's own codes, which are replaced by 2, the
        // code used for other bad input.
        if (e.get_exit_code() != 0) {
            std::fprintf(stderr,
                         "usage: %s [--scene FILE|INDEX] [--scene-list FILE] [--seed N] [--headless | --window] "
                         "[--seconds S] [--input FILE] [--autoplay] [--dev-keys] [--dump FILE] [--save FILE] "
                         "[--record FILE | --replay FILE] [--progress] [--until-complete] [--validate] [--log-level LEVEL] "
                         "[--screenshot-at S --screenshot FILE] [--fps N] [--size WxH]\n",
                         argv[0]);
            return 2;
        }
        return code;
    }
    // The result can be ignored because the option's check has already accepted this text. When
    // --size is absent the 540 by 960 of RunOptions stays.
    if (!size.empty()) ParseSize(size, opt.windowWidth, opt.windowHeight);
    LogLevel level;
    // level starts unset and the result is not read, so this leans on IsMember above; a name added
    // there must be one ParseLevel knows.
    Log::ParseLevel(opt.logLevel, level);
    Log::SetMinLevel(level);

    // Only the presence of the two display variables counts, not their content. SDL's offscreen
    // driver needs no display server, so it counts as a display too.
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
                   (std::getenv("SDL_VIDEODRIVER") && std::string(std::getenv("SDL_VIDEODRIVER")) == "offscreen");
    const bool recording = !opt.recordFile.empty() || !opt.replayFile.empty();
    // --validate, --headless, --record and --replay each win over --window. Otherwise --window, a
    // display or a screenshot file is enough to choose the window.
    bool useWindow = !opt.validate && !opt.headless && !recording && (opt.window || display || !opt.screenshotFile.empty());
#ifdef ISLES_HAS_WINDOW
    if (useWindow) return RunWindow(opt);
#else
    // Only an explicit --window earns the message; a window chosen just because a display is
    // present gives way to the headless run silently.
    if (useWindow && opt.window) {
        std::fprintf(stderr, "this build has no window client; running headless\n");
    }
#endif
    return RunHeadless(opt);
}
