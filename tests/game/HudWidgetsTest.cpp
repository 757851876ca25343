/*
 * Two components that update the HUD every frame are tested in a bare scene: a radial fill with
 * its turning handle and marker, and a billboard that keeps a bar turned to the main camera. Both
 * tests reuse one set of objects, change the input, tick once and compare, so anything carried
 * over from the previous case would show up.
 */
#include <gtest/gtest.h>

#include "CircleFillHandler.h"
#include "LookAtCamera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

using namespace isles;

namespace {

// Compares rotations rather than angles, so -180 and 180 count as the same turn.
float TurnFrom(const Transform& t, float expectedDegrees) {
    return Quat::Angle(t.localRotation(), Quat::Euler({0, 0, expectedDegrees}));
}

}  // namespace

TEST(CircleFillHandler, FillsAndTurnsHandleAndMarkerOppositeWays) {
    struct Case {
        float value;
        float fill;
        float handle;  // degrees about the screen axis
    };
    // The handle turns by -360 degrees times the value: 0.25 gives -90, and 1 gives a full turn,
    // which is 0 again. The fill stops at 1 but the turn does not, so 1.5 gives -540, the same as
    // -180.
    const Case cases[] = {{0.25f, 0.25f, -90}, {0, 0, 0}, {1, 1, 0}, {1.5f, 1, -180}, {0.5f, 0.5f, 180}};
    Scene scene(1);
    GameObject& widget = scene.CreateObject("Fill");
    auto& image = widget.AddComponent<Image>();
    image.fillMethod = FillMethod::Radial;
    auto& handle = scene.CreateObject("Handle", &widget.transform()).AddComponent<UiRect>();
    auto& edge = scene.CreateObject("Edge", &widget.transform()).AddComponent<UiRect>();
    auto& fill = widget.AddComponent<CircleFillHandler>();
    fill.circleFillImage = &image;
    fill.fillHandler = &handle;
    fill.handlerEdgeImage = &edge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fill.fillValue = c.value;
        scene.Tick(0.02f);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.fill);
        EXPECT_LT(TurnFrom(handle.transform(), c.handle), 0.01f);
        EXPECT_LT(TurnFrom(edge.transform(), -c.handle), 0.01f);
    }
}

TEST(LookAtCamera, FrontFacesTheMainCameraWhateverTheParentsTurn) {
    Scene scene(1);
    GameObject& cam = scene.CreateObject("Camera");
    cam.transform().SetPosition({0, 10, -8});
    cam.AddComponent<Camera>().isMain = true;
    GameObject& enemy = scene.CreateObject("Enemy");
    enemy.transform().SetPosition({3, 0, 4});
    GameObject& bar = scene.CreateObject("HpBar", &enemy.transform());
    bar.transform().SetLocalPosition({0, 2, 0});
    bar.AddComponent<LookAtCamera>();
    // Turned the plain way each frame, beside it: the billboard must match it to the bit.
    GameObject& plain = scene.CreateObject("Plain", &enemy.transform());
    plain.transform().SetLocalPosition({0, 2, 0});
    // The camera looks down on the bar, so facing it takes a tilt as well as a turn; parents that
    // pitch and roll must not leak into it either.
    const Vec3 parentTurns[] = {{0, 0, 0}, {0, 70, 0}, {0, 200, 0}, {35, 120, -25}, {-80, 10, 60}};
    for (Vec3 turn : parentTurns) {
        SCOPED_TRACE(testing::Message() << turn.x << ", " << turn.y << ", " << turn.z);
        // The bar inherits this turn, so its local rotation has to cancel it out each time.
        enemy.transform().SetRotation(Quat::Euler(turn));
        scene.Tick(0.02f);
        // Points from the camera to the bar. The front of a UI element looks back along its
        // forward axis, so forward has to point away from the camera.
        Vec3 away = (bar.transform().position() - cam.transform().position()).Normalized();
        EXPECT_LT(AngleBetween(bar.transform().forward(), away), 0.05f);
        EXPECT_NEAR(bar.transform().right().y, 0.0f, 1e-4f) << "no roll: world up stays up";
        // LookAt aims forward at the camera, and the half turn about the element's own y axis then
        // aims it away. This is done after the tick, with the same parent turn and position as the
        // bar.
        plain.transform().LookAt(cam.transform().position(), Vec3::Up());
        plain.transform().Rotate({0, 180, 0});
        EXPECT_EQ(bar.transform().localRotation(), plain.transform().localRotation());
    }
}
