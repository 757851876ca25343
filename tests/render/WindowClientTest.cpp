// The window client end to end, offscreen: a small scene is drawn, pixels are read back where its
// boxes and button must be, and clicks, taps, drags and keys travel from SDL events through the
// input into the scene's widgets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/render/WindowClient.h"
#include "platform/ui/Camera.h"
#include "platform/ui/UiSystem.h"
#include "../e2e/Lookup.h"

using namespace isles;

namespace {

const std::string kFixture = ISLES_SOURCE_DIR "/tests/fixtures/render/HudScene.json";
constexpr int kWidth = 540, kHeight = 960;

// Ahead of SDL: no display is needed. A run that names another driver (x11 under Xvfb) keeps it.
void UseOffscreenDriverUnlessTold() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

class WindowClientTest : public testing::Test {
protected:
    void SetUp() override { Open(kFixture); }
    void TearDown() override { client.reset(); }

    void Open(const std::string& scenePath) {
        UseOffscreenDriverUnlessTold();
        std::string error;
        GameWindow::Options o;
        o.width = kWidth;
        o.height = kHeight;
        ASSERT_TRUE(window.Open(o, error)) << error;
        auto problems = host.Open(scenePath);
        ASSERT_TRUE(problems.empty()) << problems.front();
        WindowClient::Options co;
        co.pauseWhenUnfocused = false;  // offscreen windows never hold the focus
        client = std::make_unique<WindowClient>(window, host, nullptr, co);
        Frame();
    }

    Scene& scene() { return *host.Current(); }
    UiSystem& ui() { return *scene().Service<UiSystem>(); }
    void Frame() {
        client->PollEvents();
        client->Step(1.0f / 60.0f);
    }
    Vec2 ScreenOf(Vec3 world) {
        auto p = Camera::Main(scene())->WorldToScreenPoint(world, {kWidth, kHeight});
        EXPECT_TRUE(p.has_value());
        return p.value_or(Vec2{});
    }
    Vec2 CentreOf(const char* name) {
        auto p = ui().ScreenCenter(lookup::ComponentOn<UiRect>(scene(), name));
        EXPECT_TRUE(p.has_value()) << name;
        return p.value_or(Vec2{});
    }
    Button& PlayButton() { return *ui().FindButton("Play"); }

    void PushMouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        SDL_PushEvent(&e);
    }
    void PushFinger(Uint32 type, SDL_FingerID id, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / kWidth;
        e.tfinger.y = at.y / kHeight;
        SDL_PushEvent(&e);
    }
    void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    GameWindow window;
    SceneHost host{SceneList{}, 7};
    std::unique_ptr<WindowClient> client;
};

testing::AssertionResult Near(Rgba8 p, int r, int g, int b) {
    auto close = [](int a, int e) { return std::abs(a - e) <= 2; };
    if (close(p.r, r) && close(p.g, g) && close(p.b, b)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                                       << "), expected (" << r << ", " << g << ", " << b << ")";
}

Rgba8 PixelAt(const ScreenImage& img, Vec2 p) { return img.At(static_cast<int>(p.x), static_cast<int>(p.y)); }

TEST_F(WindowClientTest, DrawsTheWorldThroughTheMainCameraAndTheHudOverIt) {
    ScreenImage img = client->Capture();
    ASSERT_EQ(img.Width(), kWidth);
    ASSERT_EQ(img.Height(), kHeight);
    // The red box is drawn flat, so its near face is exactly its colour.
    EXPECT_TRUE(Near(PixelAt(img, ScreenOf({-2, 1, -1})), 255, 0, 0));
    // The hidden magenta box in front of everything is not drawn: the ground shows there.
    Rgba8 hidden = PixelAt(img, ScreenOf({0, 1, -4.5f}));
    EXPECT_FALSE(hidden.r > 200 && hidden.b > 200 && hidden.g < 50);
    // Sky where no object is, at the top left.
    EXPECT_TRUE(Near(img.At(4, 4), 51, 77, 102));
    // The screen-space button, off its label: its image colour (0.1, 0.4, 1).
    Vec2 button = CentreOf("Play");
    EXPECT_TRUE(Near(PixelAt(img, button + Vec2{-100, 0}), 26, 102, 255));
    // The lit yellow box is shaded, not flat: darker than its colour, still yellow.
    Rgba8 lit = PixelAt(img, ScreenOf({2.5f, 0.75f, 1}) + Vec2{0, 20});
    EXPECT_LT(lit.r, 255);
    EXPECT_GT(lit.r, 100);
    EXPECT_LT(lit.b, 60);
}

TEST_F(WindowClientTest, ClicksAndTapsThroughTheEventsReachTheButtonUnderThem) {
    int clicks = 0;
    PlayButton().AddListener([&] { ++clicks; });
    Vec2 at = CentreOf("Play");

    // Presses and releases quicker than a frame: each release lands on the next frame.
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
    Frame();
    EXPECT_EQ(clicks, 0) << "pressed, not yet released";
    Frame();
    EXPECT_EQ(clicks, 1) << "mouse click";

    PushFinger(SDL_FINGERDOWN, 11, at);
    PushFinger(SDL_FINGERUP, 11, at);
    Frame();
    Frame();
    EXPECT_EQ(clicks, 2) << "tap";

    // Pressed on the button, dragged off it and let go there in one frame: no click.
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, {5, 5});
    Frame();
    Frame();
    EXPECT_EQ(clicks, 2) << "released beside the button";
}

TEST_F(WindowClientTest, DragsInsideTheStickAndMovementKeysMoveIt) {
    auto* stick = &lookup::ComponentOn<OnScreenJoystick>(scene(), "Stick");
    Vec2 c = CentreOf("Stick");
    PushFinger(SDL_FINGERDOWN, 3, c);
    Frame();
    SDL_Event move{};
    move.type = SDL_FINGERMOTION;
    move.tfinger.fingerId = 3;
    move.tfinger.x = (c.x + 200) / kWidth;  // far beyond the knob's reach to the right
    move.tfinger.y = c.y / kHeight;
    SDL_PushEvent(&move);
    Frame();
    EXPECT_NEAR(stick->Horizontal(), 1, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0, 1e-4f);
    PushFinger(SDL_FINGERUP, 3, {c.x + 200, c.y});
    Frame();
    EXPECT_FALSE(stick->IsDragged());

    PushKey(SDL_KEYDOWN, SDLK_UP);
    Frame();
    EXPECT_EQ(stick->Vertical(), 1);
    EXPECT_TRUE(scene().GetInput().GetKey("up"));
    PushKey(SDL_KEYUP, SDLK_UP);
    Frame();
    EXPECT_EQ(stick->Vertical(), 0);
}

TEST_F(WindowClientTest, PauseStopsTheGameAndTheResumingClickIsNotAClick) {
    int clicks = 0;
    PlayButton().AddListener([&] { ++clicks; });
    double before = scene().GetTime().time;
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    Frame();
    Frame();
    EXPECT_TRUE(client->Paused());
    EXPECT_DOUBLE_EQ(scene().GetTime().time, before);
    // The overlay darkens the red box.
    Rgba8 dimmed = PixelAt(client->Capture(), ScreenOf({-2, 1, -1}));
    EXPECT_LT(dimmed.r, 200);

    Vec2 at = CentreOf("Play");
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
    Frame();
    EXPECT_FALSE(client->Paused());
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(scene().GetTime().time, before);
}

// The client is told once per pause (the game saves there), not again while it stays paused.
TEST_F(WindowClientTest, LosingTheFocusOrMinimisingPauses) {
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        WindowClient::Options options;
        options.pauseWhenUnfocused = true;
        int told = 0;
        options.onPause = [&told](Scene&) { ++told; };
        client = std::make_unique<WindowClient>(window, host, nullptr, options);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
        Frame();
        EXPECT_TRUE(client->Paused()) << int(event);
        SDL_PushEvent(&e);
        Frame();
        EXPECT_EQ(told, 1) << int(event);
    }
}

TEST_F(WindowClientTest, F12WritesNumberedScreenshotsIntoTheWorkingFolder) {
    std::filesystem::path dir = ISLES_BINARY_DIR "/f12-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (int press = 0; press < 2; ++press) {  // two presses within a second keep both pictures
        PushKey(SDL_KEYDOWN, SDLK_F12);
        Frame();
        PushKey(SDL_KEYUP, SDLK_F12);
        Frame();
    }
    std::filesystem::current_path(was);
    std::vector<std::filesystem::path> shots;
    for (auto& f : std::filesystem::directory_iterator(dir)) shots.push_back(f.path());
    ASSERT_EQ(shots.size(), 2u);
    for (auto& shot : shots) {
        EXPECT_EQ(shot.extension(), ".png");
        EXPECT_EQ(shot.filename().string().rfind("screenshot-", 0), 0u);
    }
    std::filesystem::remove_all(dir);
}

// A sprite with a picture file shows the picture the right way up; one whose file is missing falls
// back to its coloured tile. The scene and the picture are written next to each other for the test.
class SpritePictureTest : public WindowClientTest {
protected:
    void SetUp() override {
        std::filesystem::path dir = ISLES_BINARY_DIR "/sprite-test";
        std::filesystem::create_directories(dir);
        // 2 × 2: red on top, blue below.
        const unsigned char px[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        ASSERT_NE(stbi_write_png((dir / "flag.png").c_str(), 2, 2, 4, px, 8), 0);
        std::ofstream(dir / "scene.json") << R"({
          "sprites": [{"name": "Flag", "file": "flag.png"},
                      {"name": "Lost", "file": "missing.png", "color": [0, 1, 0]}],
          "objects": [{"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}],
                       "children": [
            {"name": "Flag", "components": [{"type": "UiRect", "size": [200, 200], "anchoredPosition": [0, 200]},
                                            {"type": "Image", "sprite": "Flag"}]},
            {"name": "Lost", "components": [{"type": "UiRect", "size": [200, 200], "anchoredPosition": [0, -200]},
                                            {"type": "Image", "sprite": "Lost"}]}]}]})";
        Open((dir / "scene.json").string());
    }
};

TEST_F(SpritePictureTest, PicturesAreDrawnUprightAndMissingOnesAsTheirTile) {
    ScreenImage img = client->Capture();
    Vec2 flag = CentreOf("Flag");
    EXPECT_TRUE(Near(PixelAt(img, flag + Vec2{0, -60}), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, flag + Vec2{0, 60}), 0, 0, 255));
    // The tile's corner is rounded off, its middle is the sprite's colour.
    Vec2 lost = CentreOf("Lost");
    EXPECT_TRUE(Near(PixelAt(img, lost + Vec2{-80, 0}), 0, 255, 0));
    EXPECT_FALSE(Near(PixelAt(img, lost + Vec2{-99, -99}), 0, 255, 0));
}

// The real gathering scene: a finger dragged up inside its stick walks the player forward (+z),
// and the camera keeps it in view.
class GatheringWindowTest : public WindowClientTest {
protected:
    void SetUp() override { Open(ISLES_SOURCE_DIR "/Assets/Scenes/Gathering.json"); }
};

TEST_F(GatheringWindowTest, DraggingTheStickWalksThePlayer) {
    Transform& player = lookup::NamedObject(scene(), "Player").transform();
    Vec3 start = player.position();
    Vec2 c = CentreOf("Joystick");
    PushFinger(SDL_FINGERDOWN, 1, c);
    SDL_Event move{};
    move.type = SDL_FINGERMOTION;
    move.tfinger.fingerId = 1;
    move.tfinger.x = c.x / kWidth;
    move.tfinger.y = (c.y - 150) / kHeight;  // up on the screen
    SDL_PushEvent(&move);
    for (int i = 0; i < 30; ++i) Frame();
    Vec3 moved = player.position();
    EXPECT_GT(moved.z - start.z, 0.5f);
    EXPECT_NEAR(moved.x, start.x, 0.05f);
    Vec2 onScreen = ScreenOf(moved);
    EXPECT_GT(onScreen.x, 0);
    EXPECT_LT(onScreen.x, kWidth);
    EXPECT_GT(onScreen.y, 0);
    EXPECT_LT(onScreen.y, kHeight);
}

// The executable's automated check: render at a game time into a PNG and exit.
TEST(WindowScreenshot, TheCommandLineWritesThePictureOfTheScene) {
    std::string out = ISLES_BINARY_DIR "/render-test-shot.png";
    std::filesystem::remove(out);
    std::string cmd = "SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} '" ISLES_BINARY_DIR "/isles' --scene '" + kFixture +
                      "' --size 540x960 --screenshot-at 0.25 --screenshot '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(out.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // The sky at the top left, as the client draws it.
    EXPECT_TRUE(Near({px[(4 * w + 4) * 3], px[(4 * w + 4) * 3 + 1], px[(4 * w + 4) * 3 + 2], 255}, 51, 77, 102));
    stbi_image_free(px);
    std::filesystem::remove(out);
}

// Screenshot options that cannot do what they say are refused (exit 2) with the reason, instead of
// being dropped quietly.
TEST(WindowScreenshot, OptionsThatCannotTakeTheScreenshotAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"--screenshot-at 2", "--screenshot-at requires --screenshot"},
        {"--headless --screenshot out.png", "--headless excludes --screenshot"},
        {"--headless --screenshot-at 2 --screenshot out.png", "--headless excludes"},
        {"--size 960", "for example 540x960"},
    };
    const std::string log = ISLES_BINARY_DIR "/cli-test.txt";
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(args);
        std::string cmd = "'" ISLES_BINARY_DIR "/isles' --scene '" + kFixture + "' " + args + " > '" + log + "' 2>&1";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(says), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("--screenshot-at S --screenshot FILE"), std::string::npos) << "the usage line";
    }
    std::filesystem::remove(log);
}

}  // namespace
