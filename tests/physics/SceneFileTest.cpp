// Colliders, bodies and layer masks come from scene files like every other component.
#include <gtest/gtest.h>

#include "PhysicsTestParts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneFile.h"
#include "platform/util/Log.h"

using namespace isles;
using namespace isles::test;

namespace {

// A component with nothing but a mask, to follow a LayerMask from scene text into a field and
// through a copy. Reflect ties the field to the key "targetMask" used in the text below.
class MaskHolder final : public Component {
    ISLES_COMPONENT(MaskHolder)
public:
    LayerMask targetMask;
    void Reflect(Archive& ar) override { Field(ar, "targetMask", targetMask); }
};

// Returns the problems found, and an empty list means the scene was built. Text that does not
// parse returns early and leaves the scene untouched. MaskHolder is registered first so that its
// type name is known by the time BuildScene meets it.
std::vector<std::string> Build(Scene& scene, const std::string& text) {
    ComponentRegistry::Instance().Register<MaskHolder>();
    nlohmann::json doc;
    std::vector<std::string> errors;
    if (!ParseSceneText(text, "physics.json", doc, errors)) return errors;
    return BuildScene(scene, doc, "physics.json");
}

}  // namespace

TEST(PhysicsSceneFile, CollidersBodiesAndMasksLoad) {
    Scene scene(1);
    auto errors = Build(scene, R"({
      "layers": {"Default": 0, "Destructible": 8, "Enemy": 9},
      "settings": {"physics": {"gravity": [0, -20, 0], "fixedTimestep": 0.01}},
      "templates": [{"id": "rock", "name": "Rock", "layer": "Destructible",
                     "components": [{"type": "SphereCollider", "radius": 0.25},
                                    {"type": "Rigidbody", "mass": 3, "isKinematic": true}]}],
      "objects": [
        {"id": "finder", "name": "Finder",
         "components": [{"type": "MaskHolder", "targetMask": ["Destructible", "Enemy"]}]},
        {"id": "island", "name": "Island", "tag": "Untagged", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"id": "zone", "name": "Zone", "position": [3, 1, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0]}]},
        {"id": "pole", "name": "Pole", "position": [-3, 1, 0], "layer": "Enemy",
         "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": "Y"}]},
        {"id": "hull", "name": "Hull", "position": [0, 3, 3],
         "components": [{"type": "MeshCollider", "convex": true,
                         "vertices": [[0,0,0],[1,0,0],[0,1,0],[0,0,1]], "indices": [0,2,1, 0,1,3, 0,3,2, 1,2,3]}]},
        {"id": "bridge", "name": "Bridge", "position": [0, 0, 8],
         "components": [{"type": "MeshCollider", "primitive": "Cube"}]}
      ]})");
    // The streamed part is evaluated only when the assertion fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto& w = Physics(scene);
    EXPECT_EQ(w.Gravity(), Vec3(0, -20, 0));
    EXPECT_FLOAT_EQ(w.FixedTimestep(), 0.01f);
    auto* holder = scene.FindByName("Finder")->GetComponent<MaskHolder>();
    // The names resolve through the file's own "layers" table, to bits 8 and 9, or 768.
    EXPECT_EQ(holder->targetMask.Bits(scene), (1u << 8) | (1u << 9));
    // The sphere also touches the island, whose top is at y = 0, so finding only the pole shows
    // the loaded mask at work.
    EXPECT_EQ(Names(w.OverlapSphere({-3, 1, 0}, 1, holder->targetMask)), std::vector<std::string>{"Pole"});
    auto* zone = scene.FindByName("Zone")->GetComponent<BoxCollider>();
    EXPECT_TRUE(zone->isTrigger());
    EXPECT_EQ(zone->center(), Vec3(0, 0.5f, 0));
    // The zone is centred at y = 1 + 0.5 = 1.5 thanks to its "center" field; the sphere reaches
    // down to 1.9.
    EXPECT_EQ(Names(w.OverlapSphere({3, 2.4f, 0}, 0.5f)), std::vector<std::string>{"Zone"});
    // Relative to the hull this is (0.2, 0.2, 0.2), whose sum of 0.6 is under 1 and so behind the
    // slanted face. The next point, (0.9, 0.9, 0.9), lies within the hull's bounding box but sums
    // to 2.7, well outside the shape.
    EXPECT_EQ(Names(w.OverlapSphere({0.2f, 3.2f, 3.2f}, 0.01f)), std::vector<std::string>{"Hull"});
    EXPECT_TRUE(w.OverlapSphere({0.9f, 3.9f, 3.9f}, 0.01f).empty());  // outside the tetrahedron
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast({0, 5, 8}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->name(), "Bridge");
    // The cube's top is at y = 0.5, and the ray starts at 5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // A copy of the template keeps its fields.
    GameObject* rock = nullptr;
    // The name alone cannot tell a template from its copies, which keep it, so IsTemplate is
    // checked as well.
    for (GameObject* go : scene.AllObjects())
        if (go->IsTemplate() && go->name == "Rock") rock = go;
    ASSERT_NE(rock, nullptr);
    GameObject* copy = scene.Instantiate(*rock, {0, 10, 0}, Quat{});
    ASSERT_NE(copy, nullptr);
    auto* rb = copy->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_TRUE(rb->isKinematic());
    // Found through the mask, so the copy kept the template's layer along with its collider.
    EXPECT_EQ(Names(w.OverlapSphere({0, 10, 0}, 0.3f, holder->targetMask)), std::vector<std::string>{"Rock"});
}

TEST(PhysicsSceneFile, MaskMadeInCodeSurvivesACopy) {
    Scene scene(1);
    auto& go = scene.CreateObject("Holder");
    ComponentRegistry::Instance().Register<MaskHolder>();
    // The test names neither layer, so the copy has to carry the bits themselves; going through
    // layer names could lose them.
    go.AddComponent<MaskHolder>().targetMask = LayerMask::FromBits((1u << 3) | (1u << 31));
    GameObject* copy = scene.Instantiate(go);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<MaskHolder>()->targetMask.Bits(scene), (1u << 3) | (1u << 31));
}

TEST(PhysicsSceneFile, UnknownMaskNameIsLoggedAndLeftOut) {
    Scene scene(1);
    // Must exist before FromNames runs, or the message would be logged with nobody listening.
    LogCapture capture;
    LayerMask m = LayerMask::FromNames(scene, {"Default", "Nope"});
    // "Default" is layer 0, hence bit value 1. The unknown name adds no bit and does not spoil the
    // rest of the mask.
    EXPECT_EQ(m.Bits(scene), 1u);
    EXPECT_TRUE(capture.Contains("Layer mask names unknown layer 'Nope'"));
}
