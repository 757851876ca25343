/*
 * Drives a small scene by hand, records what the drivers did as JSON events, and checks that
 * playing those events into a fresh scene gives the same sales, slider, stick and state hash.
 * Drive brackets the drivers' calls with the recorder and then ticks; playback mirrors it, with
 * Apply before each Tick. The recorder's events go through InputScript::Load, which answers with a
 * list of problems that is empty when the script is good. The remaining tests check the wording
 * and paths of those problems, the Recording document that carries events and hashes, and the
 * comparison of two hash lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/InputRecorder.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Recording.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateHash.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

using namespace isles;
using nlohmann::json;

namespace {

// A stick, a slider, and two panels whose buttons share the path "Panel/Sell"; each click of a
// Sell button writes down the slider's value and its panel, and then sets the slider back to 1.
struct Panel {
    Scene scene{4};
    OnScreenJoystick* stick = nullptr;
    Slider* slider = nullptr;
    std::vector<std::string> sold;

    // The Sell listeners capture this, so a Panel has to stay at the address where it was built.
    Panel() {
        stick = &scene.CreateObject("Stick").AddComponent<OnScreenJoystick>();
        slider = &scene.CreateObject("Amount").AddComponent<Slider>();
        // The maximum has to leave room for the 20 and the 7 that a test sets later.
        slider->SetMaxValue(50);
        slider->SetValue(1);
        // Left is built before Right, which makes Left's button number 0 and Right's number 1
        // among those that "Panel/Sell" names.
        for (const char* side : {"Left", "Right"}) {
            GameObject& root = scene.CreateObject(side);
            GameObject& panel = scene.CreateObject("Panel", &root.transform());
            Button& sell = scene.CreateObject("Sell", &panel.transform()).AddComponent<Button>();
            // Capturing side by value copies a pointer to a string literal, which outlives the
            // loop and the scene.
            sell.AddListener([this, side] {
                // The value is read before the reset, so two sales in a row with no new amount
                // between them give 1 for the second.
                sold.push_back(std::string(side) + " " + std::to_string(static_cast<int>(slider->value())));
                slider->SetValue(1);
            });
        }
        // Every Panel has this tick behind it before a test touches it, so an original and its
        // replay start level.
        scene.Tick(1.0f / 60);
    }
    // Goes from the root to its first child, the panel, and to that one's first child; a second
    // Sell added later under the same panel is not reached from here.
    Button& Sell(int i) { return *scene.FindByName(i ? "Right" : "Left")->transform().GetChild(0)->GetChild(0)->gameObject().GetComponent<Button>(); }
    UiSystem& Ui() { return *scene.Service<UiSystem>(); }
};

// One frame of driving, recorded: the drivers' moves between BeforeDrivers and AfterDrivers.
template <class F>
void Drive(InputRecorder& recorder, Panel& p, double t, F&& drivers) {
    // The tick stays outside the bracket, so what the scene does by itself while ticking does not
    // count as a driver's move.
    recorder.BeforeDrivers(p.scene, t);
    drivers();
    recorder.AfterDrivers(p.scene);
    p.scene.Tick(1.0f / 60);
}

TEST(InputRecorder, WritesWhatTheDriversDidInOrderAndPlaysItBack) {
    Panel original;
    InputRecorder recorder;
    Drive(recorder, original, 0, [&] {
        original.stick->SetAxes(0.5f, -0.25f);
        original.scene.GetInput().PressKey("a");
    });
    Drive(recorder, original, 1.0 / 60, [&] {
        original.scene.GetInput().ReleaseKey("a");
        original.slider->SetValue(20);            // set, then sold at: the sale sees 20
        original.Ui().ClickButton(original.Sell(1));  // the second of two "Panel/Sell"
        original.slider->SetValue(7);
    });
    Drive(recorder, original, 2.0 / 60, [] {});  // nothing done, nothing written
    ASSERT_EQ(original.sold, std::vector<std::string>{"Right 20"});

    // The listener also sets the slider to 1 during the click, yet no event says so: playback
    // presses the button again and the listener repeats the reset. The times are compared as exact
    // doubles, 1.0 / 60 being 0.016666666666666666, while the integer 0 equals a recorded 0.0 in
    // nlohmann's comparison.
    const json expected = json::parse(R"([
        {"t": 0, "joystick": [0.5, -0.25]},
        {"t": 0, "keyDown": "a"},
        {"t": 0.016666666666666666, "keyUp": "a"},
        {"t": 0.016666666666666666, "slider": "Amount", "value": 20},
        {"t": 0.016666666666666666, "click": "Right/Panel/Sell"},
        {"t": 0.016666666666666666, "slider": "Amount", "value": 7}
    ])");
    EXPECT_EQ(recorder.Events(), expected);

    // Played back into a fresh panel, the same frames reach the same state.
    Panel replayed;
    InputScript script;
    // A braced list of pairs that begin with a string becomes a JSON object, here one with the
    // single key "events".
    ASSERT_TRUE(script.Load({{"events", recorder.Events()}}, "recording").empty());
    for (int f = 0; f < 3; ++f) {
        // Dividing by 60.0 gives the same doubles that were passed to Drive, so each event falls
        // due in the frame it was recorded in.
        script.Apply(replayed.scene, f / 60.0);
        replayed.scene.Tick(1.0f / 60);
    }
    EXPECT_EQ(replayed.sold, original.sold);
    EXPECT_EQ(replayed.slider->value(), 7);
    // The extra parentheses keep the macro from splitting the argument at the comma inside the
    // braces.
    EXPECT_EQ(replayed.stick->ScriptAxes(), (Vec2{0.5f, -0.25f}));
    EXPECT_EQ(StateHash(replayed.scene), StateHash(original.scene));
}

// A click names the button by its whole path, and by its place among the live buttons that path
// names when there are several (a twin under the same panel): by path alone it would press the first.
TEST(InputRecorder, AClickOnOneOfSeveralButtonsOfAPathCarriesItsIndex) {
    // The twin's listener only counts, so a press of the wrong button shows up in sold instead.
    // The counter is held by reference and must outlive the last click.
    auto withTwin = [](Panel& p, int& twinClicks) {
        Transform& leftPanel = *p.scene.FindByName("Left")->transform().GetChild(0);
        p.scene.CreateObject("Sell", &leftPanel).AddComponent<Button>().AddListener([&twinClicks] { ++twinClicks; });
        return leftPanel.GetChild(1)->gameObject().GetComponent<Button>();
    };
    Panel original;
    int twinClicks = 0;
    Button* twin = withTwin(original, twinClicks);
    InputRecorder recorder;
    // No tick has run since the twin was created, so it must count among the live buttons at once.
    Drive(recorder, original, 0, [&] {
        original.Ui().ClickButton(original.Sell(1));
        original.Ui().ClickButton(*twin);
    });
    // The right button's whole path is unique and carries no nth; the left path names two buttons,
    // counted from 0, and the twin came second.
    EXPECT_EQ(recorder.Events(), json::parse(R"([{"t": 0, "click": "Right/Panel/Sell"},
                                                  {"t": 0, "click": "Left/Panel/Sell", "nth": 1}])"));

    Panel replayed;
    int replayedTwinClicks = 0;
    withTwin(replayed, replayedTwinClicks);
    InputScript script;
    ASSERT_TRUE(script.Load({{"events", recorder.Events()}}, "recording").empty());
    // No tick is needed: the clicks reach their listeners inside Apply.
    script.Apply(replayed.scene, 0);
    EXPECT_EQ(replayed.sold, std::vector<std::string>{"Right 1"});
    EXPECT_EQ(replayedTwinClicks, 1);

    // A path may also be just the end of the whole one. Without nth the first match is pressed, so
    // these two events sell right and then left. The script object is reused, and only the new
    // events play.
    ASSERT_TRUE(script.Load(json::parse(R"({"events": [{"t": 0, "click": "Panel/Sell", "nth": 1},
                                                        {"t": 0, "click": "Panel/Sell"}]})"), "s").empty());
    Panel byIndex;
    script.Apply(byIndex.scene, 0);
    EXPECT_EQ(byIndex.sold, (std::vector<std::string>{"Right 1", "Left 1"})) << "by the end of the path";
}

// Events go through a field list: types, ranges and unknown keys, each with its path.
TEST(InputScript, EventFieldsAreCheckedWithTheirPaths) {
    struct Case {
        const char* events;
        const char* error;  // "" when the script is good
    };
    // The good rows sit on the edges: both ends of the stick's range, the latest time allowed, a
    // pointer at a negative position, no touches at all. Load is given no scene, so nth 2 passes
    // without any third slider to find. Each bad row holds exactly one mistake, and a null value
    // reads like a missing one.
    const Case cases[] = {
        {R"([{"t": 0, "slider": "Amount", "value": 3, "nth": 2}])", ""},
        {R"([{"t": 0, "joystick": [-1, 1]}, {"t": 1000000, "pointer": [-5, 9000], "button": false}])", ""},
        {R"([{"t": 0, "touches": []}, {"t": 0, "touches": [[1, 2], [3, 4]]}])", ""},
        {R"([{"t": 0, "slider": "Amount"}])", "$.events[0].value: expected the slider's value"},
        {R"([{"t": 0, "slider": "Amount", "value": null}])", "$.events[0].value: expected the slider's value"},
        {R"([{"t": 0, "slider": 4, "value": 3}])", "$.events[0].slider: expected a string, found integer"},
        {R"([{"t": 0, "click": "Sell", "nth": -1}])", "$.events[0].nth: expected a number from 0 to 1000000, found -1"},
        {R"([{"t": 0, "click": "Sell", "nth": 1.5}])", "$.events[0].nth: expected a 32-bit integer"},
        {R"([{"t": 0, "joystick": [0.5, 1.01]}])", "$.events[0].joystick[1]: expected a number from -1 to 1, found 1.01"},
        {R"([{"t": 0, "joystick": [-2, 0]}])", "$.events[0].joystick[0]: expected a number from -1 to 1, found -2"},
        {R"([{"t": 0, "joystick": "left"}])", "$.events[0].joystick: expected an array of 2 numbers, found string"},
        {R"([{"t": 0, "pointer": [1, 2], "button": 1}])", "$.events[0].button: expected true or false, found integer"},
        {R"([{"t": 0, "touches": [[1, 2], [3]]}])", "$.events[0].touches[1]: expected an array of 2 numbers, found array"},
        {R"([{"t": 0, "key": "a", "Key": "b"}])", "$.events[0].Key: unknown field"},
        {R"([{"t": 0, "log": ["a"]}])", "$.events[0].log: expected a string, found array"},
        {R"([{"t": 1e7, "key": "a"}])", "$.events[0].t: expected a number from 0 to 1000000, found 10000000"},
        {R"([{"t": null, "key": "a"}])", "$.events[0].t: expected the time in seconds, 0 or more"},
        {R"([{"t": "soon", "key": "a"}])", "$.events[0].t: expected a number, found string"},
        {R"([{"t": 0, "button": true}])", "$.events[0]: no action"},
        {R"([7])", "$.events[0]: expected an object, found integer"},
    };
    for (const Case& c : cases) {
        InputScript script;
        auto errors = script.Load({{"events", json::parse(c.events)}}, "s");
        if (std::string(c.error).empty()) {
            // The message is built only when the check fails, and then there is an error for
            // front() to return.
            EXPECT_TRUE(errors.empty()) << c.events << ": " << errors.front();
        } else {
            // Here the list may be empty when the check fails, so the message looks before it
            // indexes; stopping the test also protects errors[0] below.
            ASSERT_EQ(errors.size(), 1u) << c.events << (errors.empty() ? "" : ": " + errors[0]);
            EXPECT_EQ(errors[0], std::string("s: ") + c.error);
            EXPECT_EQ(script.EventCount(), 0u) << c.events;
        }
    }
    InputScript script;
    // An empty list of events is fine, but a script takes no seed, unlike a Recording.
    EXPECT_EQ(script.Load({{"events", json::array()}, {"seed", 3}}, "s"),
              std::vector<std::string>{"s: $.seed: unknown field"});
}

TEST(Recording, RoundTripsAndReportsBadFieldsWithTheirPaths) {
    Recording r;
    r.seed = 9;
    r.scene = "1";
    r.sceneHash = "abc";
    r.devKeys = true;
    r.frames = 120;
    r.events = json::parse(R"([{"t": 0.5, "joystick": [1, 0]}])");
    r.stateHashes = {"h1", "h2"};
    Recording back;
    ASSERT_TRUE(back.FromJson(r.ToJson(), "r").empty());
    // Comparing the documents covers every field that ToJson writes, without naming them one by
    // one.
    EXPECT_EQ(back.ToJson(), r.ToJson());

    struct Case {
        const char* field;
        json value;
        const char* error;
    };
    // Each row spoils one field of a good document, so exactly one message is due. 1e12 is past
    // the limit of 2^30, which is 1073741824, and a bad hash is reported by its index in the list.
    const Case cases[] = {
        {"seed", -1, "r: $.seed: expected a seed, 0 or more"},
        {"scene", 1, "r: $.scene: expected the scene as a string"},
        {"frames", "many", "r: $.frames: expected a number of frames, 0 to 2^30"},
        {"frames", 1e12, "r: $.frames: expected a number of frames, 0 to 2^30"},
        {"events", json::object(), "r: $.events: expected a list of events"},
        {"stateHashes", json::array({"h", 3}), "r: $.stateHashes[1]: expected a string"},
        {"devKeys", "yes", "r: $.devKeys: expected true or false"},
    };
    for (const Case& c : cases) {
        json doc = r.ToJson();
        doc[c.field] = c.value;
        Recording bad;
        EXPECT_EQ(bad.FromJson(doc, "r"), std::vector<std::string>{c.error}) << c.field;
    }
    // A missing seed is an error and not a default, with the same message as a negative one.
    json missing = r.ToJson();
    missing.erase("seed");
    EXPECT_EQ(Recording().FromJson(missing, "r"), std::vector<std::string>{"r: $.seed: expected a seed, 0 or more"});
}

TEST(Recording, TheFirstDifferingSecondCountsFromOne) {
    using V = std::vector<std::string>;
    // 0 means no difference, which is why seconds count from one: a mismatch at index 2 gives 3.
    // Only the common length is compared, so 0 does not prove the lists equally long.
    EXPECT_EQ(FirstDifferingSecond(V{"a", "b", "c"}, V{"a", "b", "c"}), 0);
    EXPECT_EQ(FirstDifferingSecond(V{"a", "b", "c"}, V{"x", "b", "c"}), 1);
    EXPECT_EQ(FirstDifferingSecond(V{"a", "b", "c"}, V{"a", "b", "x"}), 3);
    EXPECT_EQ(FirstDifferingSecond(V{"a", "b"}, V{"a"}), 0) << "a shorter replay agrees as far as it goes";
}

}  // namespace
