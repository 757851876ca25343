/*
 * Builds scenes from JSON text and checks the objects that result, the problems reported for bad
 * text, and the dump of a running scene. Build parses first and constructs the scene only from
 * text that parsed; both steps report through the same list of messages. The fixture registers the
 * test components and empties the shared journal, where components note their Awake and Enable
 * calls, so that a test can tell what woke and in which order. The last two tests play an
 * InputScript into a scene, applying it before each tick.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenJoystick.h"

using namespace isles;
using namespace isles::test;
using nlohmann::json;

namespace {

// Returns the problems of whichever stage failed, or an empty list. "s.json" is just the name that
// messages begin with; no file is read.
std::vector<std::string> Build(Scene& scene, const std::string& text) {
    json doc;
    std::vector<std::string> errors;
    // After a failed parse the scene is left untouched, since BuildScene is never called.
    if (!ParseSceneText(text, "s.json", doc, errors)) return errors;
    return BuildScene(scene, doc, "s.json");
}

class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, so registering the same types again has to be harmless. It must
        // come before Build, which looks component types up by name.
        RegisterTestComponents();
        // The journal outlives a single test, and entries left by an earlier one would break the
        // exact comparisons below.
        Journal().clear();
    }
};

}  // namespace

TEST_F(SceneFiles, LoadsObjectsTemplatesFieldsAndReferences) {
    Scene scene(1);
    // Object a refers to b before b appears in the file, once by plain id and once as an object
    // with an "id", so references must be resolved after all objects are known. Its layer is given
    // by name and its scale as one number.
    auto errors = Build(scene, R"({
      "layers": {"Default": 0, "Destructible": 8},
      "tags": ["Player"],
      "sprites": [{"name": "Wood", "color": [0.5, 0.3, 0.1], "glyph": "W"}, {"name": "Ring", "shape": "Ring"}],
      "templates": [{"id": "token", "name": "Token", "components": [{"type": "Passive", "speed": 9}]}],
      "objects": [
        {"id": "a", "name": "A", "tag": "Player", "layer": "Destructible", "position": [1, 2, 3],
         "rotation": [0, 90, 0], "scale": 2,
         "components": [{"type": "Recorder", "label": "a", "counter": 3, "other": "b", "peer": {"id": "b"},
                         "numbers": [4, 5], "spawnTemplate": "token"}],
         "children": [{"id": "child", "name": "Child", "active": false}]},
        {"id": "b", "name": "B", "components": [{"type": "Recorder", "label": "b", "enabled": false}]}
      ]})");
    // Stops here on failure, because everything below relies on the objects being there.
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject* a = scene.FindByName("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->layer, 8);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    // The single number 2 is spread over all three axes.
    EXPECT_EQ(a->transform().localScale(), Vec3(2, 2, 2));
    auto* r = a->GetComponent<Recorder>();
    EXPECT_EQ(r->counter, 3);
    EXPECT_EQ(r->other.Get(), scene.FindByName("B"));
    // The file names an object in both fields, but peer resolves to the Recorder on that object.
    EXPECT_EQ(r->peer.Get(), scene.FindByName("B")->GetComponent<Recorder>());
    // A disabled component still gets its Awake, but no Enable: the journal below has b.Awake and
    // no b.Enable.
    EXPECT_FALSE(scene.FindByName("B")->GetComponent<Recorder>()->enabled());
    // The field refers to the template itself and not to a copy of it.
    EXPECT_TRUE(r->spawnTemplate->IsTemplate());
    EXPECT_FALSE(a->transform().GetChild(0)->gameObject().activeSelf());
    ASSERT_NE(scene.FindSprite("Wood"), nullptr);
    // Wood gives no shape, so this is the default.
    EXPECT_EQ(scene.FindSprite("Wood")->shape, SpriteShape::Tile);
    ASSERT_NE(scene.FindSprite("Ring"), nullptr);
    EXPECT_EQ(scene.FindSprite("Ring")->shape, SpriteShape::Ring);
    // Awake ran for active objects after everything was loaded, in file order.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "b.Awake", "a.Enable"}));
    // The template has a Passive of its own, so a count of one also shows that templates are left
    // out of the search.
    scene.Tick(0.1f);
    EXPECT_EQ(FindObjectsOfType<Passive>(scene).size(), 1u) << "a instantiated the token template";
}

struct BadCase {
    const char* what;
    const char* text;
    const char* expected;  // a substring of one reported problem
};

TEST_F(SceneFiles, EveryProblemIsReportedWithItsPath) {
    const BadCase cases[] = {
        {"syntax", "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}", "s.json: line 3, column 14: $.objects[0].name: syntax error"},
        {"wrong type", R"({"objects": [{"components": [{"type": "Recorder", "counter": "x"}]}]})",
         "$.objects[0].components[0].counter: expected a number, found string"},
        {"not an integer", R"({"objects": [{"components": [{"type": "Recorder", "counter": 1.5}]}]})",
         "$.objects[0].components[0].counter: expected a 32-bit integer"},
        {"non-finite", R"({"objects": [{"components": [{"type": "Passive", "speed": 1e999}]}]})",
         "s.json: line 1, column 59: $.objects[0].components[0].speed: expected a finite number, found 1e999"},
        {"unknown component", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "$.objects[0].components[0].type: unknown component type 'Nope'"},
        {"unknown field", R"({"objects": [{"components": [{"type": "Passive", "sped": 1}]}]})",
         "$.objects[0].components[0].sped: unknown field"},
        {"unknown object field", R"({"objects": [{"nmae": "x"}]})", "$.objects[0].nmae: unknown object field"},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "$.objects[1].id: duplicate id 'a'"},
        {"dangling reference", R"({"objects": [{"components": [{"type": "Recorder", "other": "ghost"}]}]})",
         "$.objects[0].components[0].other: dangling reference: no object has id 'ghost'"},
        {"missing component on target",
         R"({"objects": [{"id": "x"}, {"components": [{"type": "Recorder", "peer": "x"}]}]})",
         "$.objects[1].components[0].peer: object 'x' has no Recorder component"},
        {"bad vector", R"({"objects": [{"position": [1, 2]}]})", "$.objects[0].position: expected an array of 3"},
        {"unknown layer", R"({"objects": [{"layer": "Water"}]})", "$.objects[0].layer: unknown layer 'Water'"},
        {"unknown sprite shape", R"({"sprites": [{"name": "Ring", "shape": "Donut"}]})",
         "$.sprites[0].shape: expected one of Tile, Disc, Ring, found \"Donut\""},
    };
    for (const auto& c : cases) {
        // Adds the case's name to any failure inside this round of the loop.
        SCOPED_TRACE(c.what);
        Scene scene(1);
        auto errors = Build(scene, c.text);
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // One matching message is enough, as a case may report further problems beside the
        // expected one.
        for (auto& e : errors) found |= e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "got: " << errors.front();
        // The journal is not cleared between cases, so a scene that woke would fail this check for
        // the later cases as well.
        EXPECT_TRUE(Journal().empty()) << "a bad scene never wakes";
    }
}

TEST_F(SceneFiles, SeveralProblemsAreAllReported) {
    Scene scene(1);
    auto errors = Build(scene, R"({"objects": [{"id": "a", "nmae": 1}, {"id": "a"}], "extra": true})");
    // The misspelt field, the repeated id and the unknown key at the top: checking goes on after a
    // problem instead of stopping at the first.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(SceneFiles, DumpWritesDesignerFieldsStateAndReferencePaths) {
    Scene scene(1);
    auto errors = Build(scene, R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "Recorder", "other": "kid"}],
         "children": [{"id": "kid", "name": "Kid"}]}]})");
    ASSERT_TRUE(errors.empty());
    scene.Tick(0.1f);
    scene.Tick(0.1f);
    json dump = DumpScene(scene);
    const json& rec = dump["objects"][0]["components"][0];
    EXPECT_EQ(rec["type"], "Recorder");
    // The file referred to the child by its id; the dump writes the path of object names instead.
    EXPECT_EQ(rec["other"], "A/Kid");
    // One update for each of the two ticks above.
    EXPECT_EQ(rec["updates"], 2) << "code state is dumped too";
    EXPECT_EQ(dump["objects"][0]["children"][0]["name"], "Kid");
}

TEST_F(SceneFiles, ComponentWithAFieldNamedTypeGivesItsKindUnderComponent) {
    Scene scene(1);
    // Typed has a field that is itself called "type". With "component" present, "type" is that
    // field and gets "Wood"; without it, "type" names the kind and the field keeps its default,
    // "none".
    auto errors = Build(scene, R"({"objects": [{"id": "a", "name": "A", "components": [
        {"component": "Typed", "type": "Wood"}, {"type": "Typed"}]}]})");
    // Comparing with an empty list, and not just asking whether it is empty, prints the messages
    // on failure.
    ASSERT_EQ(errors, std::vector<std::string>{});
    std::vector<Typed*> typed;
    scene.FindByName("A")->GetComponents(typed);
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0]->type, "Wood");
    EXPECT_EQ(typed[1]->type, "none");
    json dump = DumpScene(scene);
    const json& dumped = dump["objects"][0]["components"][0];
    // The dump uses the same spelling as the file, so the kind and the field do not collide.
    EXPECT_EQ(dumped["component"], "Typed");
    EXPECT_EQ(dumped["type"], "Wood");

    Scene bad(1);
    errors = Build(bad, R"({"objects": [{"id": "b", "components": [{"component": "Nope", "type": "Wood"}]}]})");
    ASSERT_EQ(errors.size(), 1u);
    // The path ends in the key that gave the kind, here "component" and not "type".
    EXPECT_NE(errors[0].find("components[0].component: unknown component type 'Nope'"), std::string::npos) << errors[0];
}

TEST_F(SceneFiles, InputScriptPlaysKeysAtTheirTimesAndRejectsBadEvents) {
    Scene scene(1);
    InputScript script;
    // "key" is a tap that ends by itself, while "keyDown" holds the key until something releases
    // it.
    auto errors = script.Load(json::parse(R"({"events": [{"t": 0.2, "key": "a"}, {"t": 0.3, "keyDown": "m"}]})"), "in");
    ASSERT_TRUE(errors.empty());
    std::vector<int> downA;
    for (int f = 0; f < 6; ++f) {
        script.Apply(scene, f * 0.1);
        // Asked between Apply and Tick, where the press is fresh. The event at 0.2 falls due at f
        // = 2, as 2 * 0.1 gives the same double.
        if (scene.GetInput().GetKeyDown("a")) downA.push_back(f);
        scene.Tick(0.1f);
    }
    EXPECT_EQ(downA, std::vector<int>{2});
    EXPECT_TRUE(scene.GetInput().GetKey("m"));
    EXPECT_FALSE(scene.GetInput().GetKey("a"));

    auto bad = script.Load(json::parse(R"({"events": [{"t": 1, "jump": 1}, {"key": "a"}, {"t": 0.5, "joystick": [1]}]})"), "in");
    // All problems come in one pass, and one event can have two. The event without a time does not
    // upset the order check: 0.5 is still measured against the 1 of the first event.
    EXPECT_EQ(bad, (std::vector<std::string>{"in: $.events[0].jump: unknown field",
                                             "in: $.events[1].t: expected the time in seconds, 0 or more",
                                             "in: $.events[2].joystick: expected an array of 2 numbers, found array",
                                             "in: $.events[2].t: events must be in time order"}));
    // The two good events loaded earlier are gone as well, so a failed Load leaves nothing to
    // play.
    EXPECT_EQ(script.EventCount(), 0u) << "a bad script plays nothing";
}

TEST_F(SceneFiles, InputScriptDrivesTheJoystickAndClicksNamedButtons) {
    Scene scene(1);
    auto errors = Build(scene, R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
          {"name": "Stick", "components": [{"type": "UiRect"}, {"type": "OnScreenJoystick"}]},
          {"name": "Button_Claim", "components": [{"type": "UiRect"}, {"type": "Button"}]}]}]})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    int clicks = 0;
    FindObjectOfType<Button>(scene)->AddListener([&] { ++clicks; });
    InputScript script;
    // The last path matches the end of "Canvas/Button_Claim" letter by letter, but not from the
    // start of a name. Load accepts it because it sees no scene, and in playback it simply presses
    // nothing.
    ASSERT_TRUE(script.Load(json::parse(R"({"events": [{"t": 0, "joystick": [0.5, -1]},
                                                       {"t": 0.1, "click": "Button_Claim"},
                                                       {"t": 0.2, "click": "Canvas/Button_Claim"},
                                                       {"t": 0.2, "click": "anvas/Button_Claim"}]})"), "in").empty());
    for (int f = 0; f < 3; ++f) {
        script.Apply(scene, f * 0.1);
        scene.Tick(0.1f);
    }
    auto* stick = FindObjectOfType<OnScreenJoystick>(scene);
    // The stick was set in the first frame alone and keeps its axes through the two frames after
    // it.
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick->Vertical(), -1.0f);
    EXPECT_EQ(clicks, 2) << "by name and by the end of its path; a partial name matches nothing";
}
