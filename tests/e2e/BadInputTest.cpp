// Hand-made bad inputs (scene files, input scripts, command lines), each with the exact problem
// it must report: the file and the JSON path. None may crash, hang or half-load. A fuzzer finding
// joins one of these tables, with its file in tests/fixtures/bad/.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/scene/InputScript.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneHost.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// Ends in a slash so a bare file name can be appended directly. Loaders repeat the path they were
// given, so expected messages start with this same prefix.
const std::string kBad = std::string(ISLES_SOURCE_DIR) + "/tests/fixtures/bad/";

// Joins messages for a failed expectation's output, one indented line each; an empty list reads "
// (none)", so no report at all is distinguishable from a wrong one.
std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += "\n  " + l;
    return all.empty() ? " (none)" : all;
}

// Compares whole strings, so a changed column number or path fails the test, while further
// problems in the list are tolerated.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (auto& l : lines)
        if (l == line) return true;
    return false;
}

// The problems of loading one scene file; a good load keeps running for `seconds`.
struct Loaded {
    // Empty after a good load.
    std::vector<std::string> errors;  // load problems
    std::vector<std::string> logged;  // errors logged while loading and running
    // True only if the host still has a current scene after the last tick, so a refused load
    // leaves it false.
    bool running = false;
};

// The log capture has to exist before the scene opens, or errors logged during loading would be
// missed. The result holds copies, so it stays usable after the host and the capture are
// destroyed.
Loaded LoadAndRun(const std::string& file, float seconds = 0) {
    Loaded out;
    LogCapture log;
    Log::SetEcho(false);
    SceneHost host(SceneList{}, 1);
    host.SetDeterministicLoads(true);
    out.errors = host.Open(file);
    // The frame count is truncated: 0 seconds gives no tick and 1 second gives 60. After a failed
    // load there is no current scene, so nothing is ticked.
    for (int f = 0; host.Current() && f < static_cast<int>(seconds * 60); ++f) host.Tick(1.0f / 60);
    out.running = host.Current() != nullptr;
    for (auto& l : log.Lines())
        if (l.level == LogLevel::Error) out.logged.push_back(l.text);
    // Echo is global state: it goes back on before returning so that later tests print their log
    // lines again.
    Log::SetEcho(true);
    return out;
}

struct FileCase {
    const char* file;
    const char* problem;  // what follows "FILE: "
};

// A document of `depth` nested arrays under `prefix`, closed by `suffix`.
std::string Nested(const std::string& prefix, size_t depth, const std::string& suffix) {
    // The brackets balance, so the document is well formed apart from its depth, and nesting is
    // the only thing a parser can object to here.
    return prefix + std::string(depth, '[') + std::string(depth, ']') + suffix;
}

// Returns the full path because the expected messages begin with it. Binary mode keeps the bytes
// exactly as built, and a rerun overwrites the file of the same name.
std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

struct GameRun {
    int exitCode;
    std::string output;  // stdout and stderr
};

// Runs the game's executable in the fixtures folder, so files are named as given.
GameRun RunGame(const std::string& args) {
    // The arguments go to the shell unquoted, which splits them into words; anything with spaces
    // or shell characters would need its own quotes. popen reads only standard output, hence the
    // redirection of stderr.
    std::string cmd = "cd '" + kBad + "' && '" + ISLES_BINARY_DIR + "/isles' " + args + " 2>&1";
    // -1 stands until a real exit code is known, so a command that could not be started matches
    // neither the 0 nor the 2 the tests expect.
    GameRun r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The output is read to its end first: closing the pipe early could cut off a game that is
    // still writing. pclose then waits for the command and yields its status.
    int status = pclose(p);
    // An exit code exists only after a normal exit. A command ended by a signal gives -1, or the
    // shell reports 128 plus the signal number, such as 139 for signal 11; neither passes for 0 or
    // 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(BadInput, SceneFilesReportTheirFileAndPathAndNeverLoad) {
    const FileCase cases[] = {
        {"number_overflow.json", "line 2, column 35: $.objects[0].position[1]: expected a finite number, found 1e400"},
        {"duplicate_key.json", "$.objects[0].name: the key \"name\" is given twice in one object"},
        {"unknown_component.json", "$.objects[0].components[0].type: unknown component type 'Windmill'"},
        // Counts and sizes no designer means.
        {"icons_per_hit.json",
         "$.objects[0].components[0].numberOfIcons: expected a number from 0 to 100, found 2147483647"},
        {"coin_pile.json", "$.objects[0].components[0].coinsAmount: expected a number from 0 to 1000, found 2000000000"},
        {"negative_price.json",
         "$.objects[0].components[0].resourcePrices[0].price: expected a number from 0 to 2147483647, found -300"},
        // Settings, tags and sprites go through field lists like components.
        {"max_agents.json", "$.settings.navigation.maxAgents: expected a number from 1 to 1024, found 2000000000"},
        {"crowd_size.json", "$.settings.navigation.maxAgents: expected a number from 1 to 1024, found 100000"},
        {"gravity_word.json", "$.settings.physics.gravity: expected an array of 3 numbers, found string"},
        {"settings_unknown.json", "$.settings.gravity: unknown field"},
        {"physics_step.json", "$.settings.fixedDeltaTime: expected a number from 0.001 to 1, found 1e-07"},
        {"tag_number.json", "$.tags[1]: expected a string, found integer"},
        {"sprite_glyph.json", "$.sprites[0].glyph: expected a string, found integer"},
        {"sprite_unnamed.json", "$.sprites[0].name: expected the sprite's name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded l = LoadAndRun(kBad + c.file);
        EXPECT_TRUE(Has(l.errors, kBad + c.file + ": " + c.problem)) << "got:" << Lines(l.errors);
        EXPECT_FALSE(l.running);
    }
}

// Deep nesting stops at the parser, before any walk of the document could run out of stack.
TEST(BadInput, DeepNestingIsRefusedWhereItGoesTooDeep) {
    // Each child opens an object and an array, two levels. After the outer two levels, 99 children
    // reach level 200, and the 100th child's brace is refused at column 13 + 99 * 14 + 1 = 1400.
    std::string children;
    for (int i = 0; i < 10000; ++i) children += "{\"children\": [";
    for (int i = 0; i < 10000; ++i) children += "]}";
    const struct {
        const char* name;
        std::string text;
        const char* problem;
    } cases[] = {
        {"children.json", "{\"objects\": [" + children + "]}",
         "line 1, column 1400: $.objects[0].children[0].children[0].children[0]...children[0]: nested "
         "deeper than 200 levels of arrays and objects"},
        {"field.json", Nested(R"({"objects": [{"components": [{"type": "Nope", "x": )", 1000000, "}]}]}"),
         "line 1, column 247: $.objects[0].components[0].x[0][0][0]...[0][0]: nested deeper than 200 levels of "
         "arrays and objects"},
        {"settings.json", Nested(R"({"settings": {"physics": )", 1000000, "}}"),
         "line 1, column 224: $.settings.physics[0][0][0][0][0][0]...[0][0]: nested deeper than 200 levels of "
         "arrays and objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteTemp(c.name, c.text);
        Loaded l = LoadAndRun(path);
        // The whole list must match: the parser's refusal is the only problem. The unknown type
        // "Nope" in field.json goes unreported because the document never reaches the component
        // checks.
        EXPECT_EQ(l.errors, std::vector<std::string>{path + ": " + c.problem});
    }
    InputScript script;
    // The prefix is 33 characters long and opens three levels, so 197 arrays still fit and the
    // 198th is refused at column 33 + 198 = 231.
    std::string path = WriteTemp("deep.input.json", Nested(R"({"events": [{"t": 0, "joystick": )", 1000000, "}]}"));
    EXPECT_EQ(script.LoadFile(path),
              std::vector<std::string>{path + ": line 1, column 231: $.events[0].joystick[0][0][0][0][0]...[0][0]: "
                                              "nested deeper than 200 levels of arrays and objects"});
}

// Loads that succeed but ask for the impossible while running: a logged error, no effect.
TEST(BadInput, CopiesOfAnObjectUnderItselfAreRefusedAtRunTime) {
    // Here the problem is the complete text of a logged error, compared without a file name in
    // front.
    const FileCase cases[] = {
        {"row_under_itself.json", "Instantiate Row: the parent 'Row' lies inside the object being copied; nothing is made"},
        {"own_spawn_point.json",
         "Instantiate Spawn Point: the parent 'Spawn Point' lies inside the object being copied; nothing is made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // One second is 60 ticks, which gives the objects time to attempt the copy; the scene must
        // still be current afterwards.
        Loaded l = LoadAndRun(kBad + c.file, 1);
        EXPECT_EQ(l.errors, std::vector<std::string>{});
        EXPECT_TRUE(l.running);
        EXPECT_TRUE(Has(l.logged, c.problem)) << "logged:" << Lines(l.logged);
    }
}

TEST(BadInput, InputScriptsReportTheirFileAndPath) {
    const FileCase cases[] = {
        {"script_time.json", "$.events[1].t: expected a number from 0 to 1000000, found -1"},
        {"script_action.json", "$.events[0].jump: unknown field"},
        {"script_overflow.json", "line 2, column 26: $.events[0].pointer[0]: expected a finite number, found 1e400"},
        {"script_joystick.json", "$.events[1].joystick[1]: expected a number from -1 to 1, found 100"},
        {"script_touches.json", "$.events[0].touches[1][0]: expected a finite number, found string"},
        {"script_index.json", "$.events[0].nth: expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        InputScript script;
        auto errors = script.LoadFile(kBad + c.file);
        EXPECT_TRUE(Has(errors, kBad + c.file + ": " + c.problem)) << "got:" << Lines(errors);
        // No event may be kept, even when the fault lies in a later one: script_time.json fails at
        // events[1], and events[0] must not remain either.
        EXPECT_EQ(script.EventCount(), 0u);
    }
}

// Odd numbers and missing files on the command line: exit code 2 and a line that says which.
TEST(BadInput, CommandLinesAreRefusedWithExitCodeTwo) {
    // The lines are spelled out in full, since some begin with an option and others with a file
    // name.
    const struct {
        const char* args;
        const char* line;
    } cases[] = {
        {"--scene 99999999999", "--scene: no scene list holds a build index of 99999999999"},
        {"--seconds inf", "--seconds: expected seconds from 0 to 1000000, found 'inf'"},
        {"--seconds 1e300", "--seconds: expected seconds from 0 to 1000000, found '1e300'"},
        {"--seconds -5", "--seconds: expected seconds from 0 to 1000000, found '-5'"},
        {"--seconds nan", "--seconds: expected seconds from 0 to 1000000, found 'nan'"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, found '-1'"},
        {"--size 99999999999x960",
         "--size: expected WIDTHxHEIGHT from 1 to 16384, for example 540x960 (portrait) or 960x540"},
        {"--scene-list nope.json", "nope.json: cannot read the scene list"},
        {"--scene-list BadList.json --scene 5", "BadList.json: no scene with build index 5 (build indices: 0 to 1)"},
        {"--scene plain.json --input script_action.json", "script_action.json: $.events[0].jump: unknown field"},
        // Where the run would write: refused before it runs, not after.
        {"--scene plain.json --dump nowhere/out.json", "--dump: no folder 'nowhere' to write 'out.json' in"},
        {"--scene plain.json --record nowhere/run.json", "--record: no folder 'nowhere' to write 'run.json' in"},
        {"--scene plain.json --save nowhere/save.json", "--save: no folder 'nowhere' to write 'save.json' in"},
        // Loading logged an error (no navmesh): the scene is not valid.
        {"--scene navmesh_fails.json", "navmesh_fails.json: 1 error(s) while loading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        GameRun r = RunGame(std::string("--headless --validate ") + c.args);
        EXPECT_EQ(r.exitCode, 2);
        // The appended newline pins the end of the line, so extra text after the expected message
        // fails. The start is left open.
        EXPECT_NE(r.output.find(std::string(c.line) + "\n"), std::string::npos) << r.output;
    }
}

// The same scene that makes --validate exit with 2 exits with 0 in an ordinary run; the load error
// shows only in the output and in the summary's count.
TEST(BadInput, ErrorsOfTheLoadCountInTheRunSummary) {
    GameRun r = RunGame("--headless --scene navmesh_fails.json --seconds 0");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("Navigation: the navmesh could not be built"), std::string::npos) << r.output;
    // The leading comma and space pin the whole warning count: "10 warnings" would not match.
    EXPECT_NE(r.output.find(", 0 warnings, 1 errors\n"), std::string::npos) << r.output;
}

// The title loads scene 1 in the background; a scene 1 that does not load leaves the title running.
TEST(BadInput, ABadNextSceneLeavesTheTitleRunning) {
    // Two seconds leave time for the background load to fail while the title runs. File names in
    // the output are relative because the game starts in the fixtures folder.
    GameRun r = RunGame("--headless --scene-list BadList.json --scene 0 --seconds 2");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("unknown_component.json: $.objects[0].components[0].type: unknown component type "
                            "'Windmill'\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("unknown_component.json: scene not loaded (1 problem(s)); the current scene goes on\n"),
              std::string::npos)
        << r.output;
    // This one must be absent: the refusal is reported by the two lines above and not as a failed
    // load as well.
    EXPECT_EQ(r.output.find("scene load failed"), std::string::npos) << r.output;
}
