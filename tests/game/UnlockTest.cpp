#include <gtest/gtest.h>

#include "Unlock.h"
#include "UnlockManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

// Zones are trigger boxes; the player is a small kinematic sphere moved by hand.
struct SensorWorld {
    Scene scene{3};
    GameObject* player = nullptr;
    LogCapture log;

    SensorWorld() {
        player = &scene.CreateObject("Player");
        player->transform().SetPosition({-10, 0, 0});
        player->AddComponent<SphereCollider>().SetRadius(0.1f);
        Rigidbody& body = player->AddComponent<Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        player->AddComponent<Unlock>()._unlock = "UnlockZone";
    }

    GameObject& Zone(const std::string& name, Vec3 at, std::string tag = "UnlockZone", Transform* parent = nullptr) {
        GameObject& zone = scene.CreateObject(name, parent);
        zone.transform().SetPosition(at);
        zone.tag = std::move(tag);
        zone.AddComponent<BoxCollider>().SetTrigger(true);
        return zone;
    }
    UnlockManager& Point(const std::string& name, Vec3 at) {
        GameObject& go = scene.CreateObject(name);
        go.SetActive(false);
        auto& point = go.AddComponent<UnlockManager>();
        point.unique_ID = name;
        point.itemUnlocked = false;
        go.SetActive(true);
        GameObject& holder = scene.CreateObject(name + " Area", &go.transform());
        Zone(name + " Zone", at, "UnlockZone", &holder.transform());  // found through the ancestors
        return point;
    }
    void MoveTo(Vec3 p) {
        player->transform().SetPosition(p);
        for (int i = 0; i < 3; ++i) scene.Tick(0.02f);
    }
};

}  // namespace

TEST(Unlock, SensorStartsAndStopsThePointOfTheZoneEnteredLast) {
    SensorWorld w;
    UnlockManager& a = w.Point("A", {0, 0, 0});
    UnlockManager& b = w.Point("B", {0.75f, 0, 0});  // overlaps A between x 0.25 and 0.5
    w.scene.Tick(0.02f);

    w.MoveTo({-0.3f, 0, 0});
    EXPECT_TRUE(w.log.Contains("Unlocking A Zone"));
    EXPECT_TRUE(a.IsPaying());
    w.MoveTo({0.375f, 0, 0});
    EXPECT_TRUE(b.IsPaying());
    w.MoveTo({1.0f, 0, 0});  // out of A: the remembered point is B, so B stops
    EXPECT_TRUE(a.IsPaying());
    EXPECT_FALSE(b.IsPaying());
    EXPECT_EQ(b.Delay(), 1.0f);
    w.MoveTo({10, 0, 0});  // out of B with nothing remembered
    EXPECT_TRUE(a.IsPaying());
}

TEST(Unlock, UntaggedZonesAreIgnoredAndATaggedZoneWithoutPointOnlyLogs) {
    SensorWorld w;
    w.Zone("Lonely", {0, 0, 5});
    w.Zone("Scenery", {0, 0, 10}, "Untagged");
    w.scene.Tick(0.02f);
    w.MoveTo({0, 0, 5});
    w.MoveTo({0, 0, 10});
    w.MoveTo({0, 0, 20});
    ASSERT_EQ(w.log.Lines().size(), 1u);
    EXPECT_EQ(w.log.Lines()[0].text, "Unlocking Lonely");
    EXPECT_EQ(w.log.Lines()[0].level, LogLevel::Info);
}

// Walking out of an untagged zone inside a point's zone leaves that point paying.
TEST(Unlock, LeavingAnUntaggedZoneKeepsTheRememberedPointPaying) {
    SensorWorld w;
    UnlockManager& point = w.Point("A", {0, 0, 0});
    w.Zone("Scenery", {0.6f, 0, 0}, "Untagged");  // overlaps A between x 0.1 and 0.5
    w.scene.Tick(0.02f);
    w.MoveTo({-0.3f, 0, 0});
    ASSERT_TRUE(point.IsPaying());
    w.MoveTo({0.3f, 0, 0});  // into the scenery, still in A
    w.MoveTo({-0.3f, 0, 0});  // out of the scenery
    EXPECT_TRUE(point.IsPaying());
    w.MoveTo({-10, 0, 0});
    EXPECT_FALSE(point.IsPaying());
}
