// The mesh renderer's data as scene files give it: fields load headless, and a designer mesh the
// client could not draw is reported once, by object name.
#include <gtest/gtest.h>

#include "platform/mesh/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// Wraps the component's JSON in a scene with a single object, "Rock", and builds it into the given
// scene. Text that fails to parse returns its errors before BuildScene runs; an empty list means
// success.
std::vector<std::string> Load(Scene& scene, const std::string& components) {
    std::string text = R"({"objects": [{"name": "Rock", "components": [)" + components + "]}]}";
    nlohmann::json doc;
    std::vector<std::string> errors;
    if (!ParseSceneText(text, "mesh.json", doc, errors)) return errors;
    return BuildScene(scene, doc, "mesh.json");
}

TEST(MeshRendererData, LoadsItsFieldsFromTheSceneFile) {
    Scene scene(1);
    // Stops the test on a load error, before the lookup below relies on "Rock" being there.
    ASSERT_EQ(Load(scene, R"({"type": "MeshRenderer", "shape": "Capsule", "color": [0.2, 0.4, 0.6, 0.5],
                              "lit": false, "size": [1, 3, 1], "center": [0, 1.5, 0]})"),
              std::vector<std::string>{});
    auto* r = scene.FindByName("Rock")->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->shape, MeshShape::Capsule);
    EXPECT_EQ(r->color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FALSE(r->lit);
    EXPECT_EQ(r->size, Vec3(1, 3, 1));
    EXPECT_EQ(r->center, Vec3(0, 1.5f, 0));
}

TEST(MeshRendererData, ACustomMeshThatCannotBeDrawnIsReportedOnce) {
    struct Case {
        const char* what;
        // Indices into the four vertices given below, so 0 to 3 are in range and 4 is one too far.
        const char* triangles;
        bool drawable;
    } cases[] = {{"whole triples", "[0, 1, 2, 0, 2, 3]", true},
                 {"an index past the vertices", "[0, 1, 4]", false},
                 {"a negative index", "[0, -1, 2]", false},
                 {"not a whole triple", "[0, 1, 2, 3]", false},
                 {"no triangles", "[]", false}};
    for (const Case& c : cases) {
        Scene scene(1);
        // Made afresh for each case and before Load, so the lines counted below belong to this
        // case alone.
        LogCapture log;
        Log::SetEcho(false);
        auto errors = Load(scene, std::string(R"({"type": "MeshRenderer", "shape": "Custom",
            "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "triangles": )") + c.triangles + "}");
        // Restored before the assertion, which leaves the test on failure and would otherwise keep
        // the echo off for later tests.
        Log::SetEcho(true);
        // An undrawable mesh is no load error: the list stays empty in the bad cases too.
        ASSERT_EQ(errors, std::vector<std::string>{}) << c.what;
        auto* r = scene.FindByName("Rock")->GetComponent<MeshRenderer>();
        EXPECT_EQ(r->HasValidMesh(), c.drawable) << c.what;
        int reports = 0;
        // Each matching line adds 1, so a repeated report gives 2 and fails.
        for (auto& l : log.Lines()) reports += l.level == LogLevel::Error && l.text.find("'Rock'") != std::string::npos;
        EXPECT_EQ(reports, c.drawable ? 0 : 1) << c.what;
    }
}

}  // namespace
