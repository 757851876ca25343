// Trigger enter/exit and collision enter messages.
#include <gtest/gtest.h>

#include "PhysicsTestParts.h"

using namespace isles;
using namespace isles::test;

namespace {

// Each test builds a small scene, moves, destroys or switches objects, steps the simulation, and
// compares the text lines a ContactLog gathered with the exact sequence expected. Most tests
// compare the whole list, so a duplicate, missing or reordered message fails just as a wrong name
// does. Position changes produce messages only once the scene is ticked or run, which is why a
// step follows each change before the logs are read. ZoneFixture supplies the usual pair of
// trigger zone and kinematic mover, while TagReader checks that a handler can read the other
// object's tag and name.
class TagReader final : public Behaviour {
    ISLES_COMPONENT(TagReader)
public:
    std::string seen;
    void OnTriggerEnter(Collider& other) override { seen = other.tag() + "/" + other.name(); }
};

// A trigger zone around the origin and a kinematic mover with a box collider.
struct ZoneFixture {
    // Declared first because members initialise in declaration order: the objects below are made
    // in this scene, and the logs are then added to those objects.
    Scene scene{1};
    GameObject& zone = MakeBox(scene, "Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    GameObject& mover = MakeBox(scene, "Mover", {-5, 0, 0});
    ContactLog& zoneLog = zone.AddComponent<ContactLog>();
    ContactLog& moverLog = mover.AddComponent<ContactLog>();
    ZoneFixture() { mover.AddComponent<Rigidbody>().SetKinematic(true); }
};

}  // namespace

TEST(PhysicsContacts, KinematicMoverWalkingThroughAZoneEntersAndExitsOnce) {
    ZoneFixture f;
    // Walk from x = -5 to x = 5 at 3 units a second, frame by frame.
    for (int i = 0; i < 240; ++i) {
        // 3/60 is 0.05 units a frame, so the 10 units take about 200 frames; the limit of 240
        // leaves slack and still ends the loop if the mover stalls.
        f.mover.transform().Translate({3.0f / 60, 0, 0});
        f.scene.Tick(1.0f / 60);
        if (f.mover.transform().position().x > 5) break;
    }
    f.scene.Tick(1.0f / 60);
    EXPECT_EQ(f.zoneLog.lines, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
    EXPECT_EQ(f.moverLog.lines, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST(PhysicsContacts, EnterComesWhileInsideAndTheTagIsReachable) {
    ZoneFixture f;
    f.mover.tag = "Player";
    // The reader sits on the zone, so the collider it is handed is the mover's, and the tag must
    // be set before the overlap begins because the text is built inside the handler.
    auto& reader = f.zone.AddComponent<TagReader>();
    f.mover.transform().SetPosition({0.5f, 0, 0});
    RunFor(f.scene, 0.1f);
    EXPECT_EQ(reader.seen, "Player/Mover");
    EXPECT_EQ(f.zoneLog.Count("enter:Mover"), 1);
    RunFor(f.scene, 1.0f);  // staying inside sends nothing more
    EXPECT_EQ(f.zoneLog.lines.size(), 1u);
}

TEST(PhysicsContacts, NoMessagesWithoutARigidBody) {
    Scene scene(1);
    auto& zone = MakeBox(scene, "Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto& log = zone.AddComponent<ContactLog>();
    // This box overlaps the zone, but neither object has a Rigidbody, and a trigger pair needs one
    // on at least one side to send messages.
    MakeBox(scene, "Static", {0.5f, 0, 0});
    RunFor(scene, 0.2f);
    EXPECT_TRUE(log.lines.empty());
}

TEST(PhysicsContacts, DestroyedObjectInsideAZoneExitsOnceAndNeverAgain) {
    ZoneFixture f;
    f.mover.transform().SetPosition({0, 0, 0});
    RunFor(f.scene, 0.1f);
    ASSERT_EQ(f.zoneLog.lines, std::vector<std::string>{"enter:Mover"});
    // The zone must still receive an exit naming Mover, although the object that left has been
    // destroyed. The long run afterwards would expose a repeated exit.
    f.scene.Destroy(f.mover);
    RunFor(f.scene, 0.5f);
    EXPECT_EQ(f.zoneLog.lines, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
    // A new object in the same place is a new overlap.
    auto& again = MakeBox(f.scene, "Again", {0, 0, 0});
    again.AddComponent<Rigidbody>().SetKinematic(true);
    RunFor(f.scene, 0.1f);
    EXPECT_EQ(f.zoneLog.lines, (std::vector<std::string>{"enter:Mover", "exit:Mover", "enter:Again"}));
}

TEST(PhysicsContacts, DeactivatingEndsTheOverlapReactivatingStartsANewOne) {
    ZoneFixture f;
    f.mover.transform().SetPosition({0, 0, 0});
    RunFor(f.scene, 0.1f);
    f.mover.SetActive(false);
    RunFor(f.scene, 0.2f);
    EXPECT_EQ(f.zoneLog.lines, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
    EXPECT_EQ(f.moverLog.lines, std::vector<std::string>{"enter:Zone"});  // it was switched off
    f.mover.SetActive(true);
    RunFor(f.scene, 0.2f);
    // The mover never changed position, so the second enter comes purely from reactivation: the
    // earlier overlap was ended, not paused.
    EXPECT_EQ(f.zoneLog.lines, (std::vector<std::string>{"enter:Mover", "exit:Mover", "enter:Mover"}));
}

TEST(PhysicsContacts, DestroyingTheZoneTellsTheMover) {
    ZoneFixture f;
    f.mover.transform().SetPosition({0, 0, 0});
    RunFor(f.scene, 0.1f);
    // From here only the mover's log is read, since zoneLog refers to a component of the object
    // being destroyed.
    f.scene.Destroy(f.zone);
    RunFor(f.scene, 0.2f);
    EXPECT_EQ(f.moverLog.lines, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST(PhysicsContacts, ChildColliderOfABodyReportsItselfAndTellsTheBodyObject) {
    Scene scene(1);
    auto& zone = MakeBox(scene, "Node", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    auto& player = scene.CreateObject("Player");
    player.AddComponent<Rigidbody>().SetKinematic(true);
    auto& playerLog = player.AddComponent<ContactLog>();
    player.transform().SetPosition({-10, 0, 0});
    auto& axe = MakeBox(scene, "Axe", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    axe.tag = "Axe";
    // The axe has no Rigidbody of its own and belongs to the player's body through this parenting.
    // With the player at x = -10 and a local offset of 1 it starts at x = -9, well outside the
    // node.
    axe.transform().SetParent(&player.transform(), false);
    axe.transform().SetLocalPosition({1, 0, 0});
    RunFor(scene, 0.1f);
    EXPECT_TRUE(zoneLog.lines.empty());
    player.transform().SetPosition({-1.5f, 0, 0});  // the axe reaches x = -0.5, inside the node
    RunFor(scene, 0.1f);
    EXPECT_EQ(zoneLog.lines, std::vector<std::string>{"enter:Axe"});
    // The two sides differ: the node is told about the child collider that touched it, while the
    // message for the body's side goes to the object holding the Rigidbody, not to the axe.
    EXPECT_EQ(playerLog.lines, std::vector<std::string>{"enter:Node"});
}

TEST(PhysicsContacts, TriggerOnAMovingBodyMeetsStaticColliders) {
    Scene scene(1);
    auto& wall = MakeBox(scene, "Wall", {0, 0, 0});
    auto& wallLog = wall.AddComponent<ContactLog>();
    auto& sensor = MakeBox(scene, "Sensor", {-5, 0, 0}, {1, 1, 1}, 0, true);
    sensor.AddComponent<Rigidbody>().SetKinematic(true);
    auto& sensorLog = sensor.AddComponent<ContactLog>();
    // The sensor is 1 wide, so it now spans x = -1.1 to -0.1 and reaches into the wall. The roles
    // are swapped from the zone tests: the trigger moves and the solid stands still.
    sensor.transform().SetPosition({-0.6f, 0, 0});
    RunFor(scene, 0.1f);
    EXPECT_EQ(wallLog.lines, std::vector<std::string>{"enter:Sensor"});
    EXPECT_EQ(sensorLog.lines, std::vector<std::string>{"enter:Wall"});
    sensor.transform().SetPosition({-3, 0, 0});
    RunFor(scene, 0.1f);
    EXPECT_EQ(sensorLog.lines, (std::vector<std::string>{"enter:Wall", "exit:Wall"}));
}

TEST(PhysicsContacts, FallingBodyLandingOnATaggedBoxCollidesOnce) {
    Scene scene(1);
    // The box is 1 high and centred at y = -0.5, which puts its top at y = 0. The contact point is
    // therefore expected near 0 and the resting centre of the 0.5 radius rock near 0.5.
    auto& island = MakeBox(scene, "Island", {0, -0.5f, 0}, {10, 1, 10});
    island.tag = "Island";
    auto& islandLog = island.AddComponent<ContactLog>();
    auto& rock = MakeSphere(scene, "Rock", {0, 3, 0}, 0.5f);
    rock.AddComponent<Rigidbody>();
    auto& rockLog = rock.AddComponent<ContactLog>();
    RunFor(scene, 3.0f);
    // An assertion rather than an expectation, because the lines below index collisions[0], which
    // needs a recorded collision.
    ASSERT_EQ(rockLog.lines, std::vector<std::string>{"collide:Island"});
    EXPECT_EQ(rockLog.collisions[0].gameObject->tag, "Island");
    EXPECT_EQ(rockLog.collisions[0].gameObject, &island);
    // Null because the island has no Rigidbody; the island's own record further down holds the
    // rock's body instead.
    EXPECT_EQ(rockLog.collisions[0].rigidbody, nullptr);
    EXPECT_GT(rockLog.collisions[0].normal.y, 0.9f);
    // The velocity must be the one at impact, before the contact stops the rock. The rock's
    // underside falls 2.5 units, which at a gravity of 9.81 would give about 7 units a second.
    EXPECT_LT(rockLog.collisions[0].relativeVelocity.y, -5.0f);
    EXPECT_NEAR(rockLog.collisions[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(islandLog.lines, std::vector<std::string>{"collide:Rock"});
    EXPECT_EQ(islandLog.collisions[0].rigidbody, rock.GetComponent<Rigidbody>());
    // It came to rest on the island.
    EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsContacts, KinematicAgainstStaticIsNoCollision) {
    Scene scene(1);
    auto& wall = MakeBox(scene, "Wall", {0, 0, 0});
    auto& log = wall.AddComponent<ContactLog>();
    auto& k = MakeBox(scene, "K", {0.5f, 0, 0});
    // Both boxes are solid and overlap from the start, yet a kinematic body against a static
    // collider sends no collision; the same pairing does report when one side is a trigger.
    k.AddComponent<Rigidbody>().SetKinematic(true);
    RunFor(scene, 0.2f);
    EXPECT_TRUE(log.lines.empty());
}

TEST(PhysicsContacts, MeshPieceSwitchedToTriggerFallsThroughTheGround) {
    Scene scene(1);
    auto& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.AddComponent<ContactLog>();
    auto& piece = scene.CreateObject("Piece");
    piece.transform().SetPosition({0, 1, 0});
    auto& mesh = piece.AddComponent<MeshCollider>();
    mesh.SetPrimitive("Cube");
    piece.AddComponent<Rigidbody>();
    RunFor(scene, 2.0f);
    EXPECT_NEAR(piece.transform().position().y, 0.5f, 0.05f);  // rests on its convex hull
    EXPECT_EQ(groundLog.Count("collide:Piece"), 1);
    // Switched in place while the piece rests on the ground, so the existing contact has to stop
    // supporting it and the pair has to begin again as a trigger overlap.
    mesh.SetTrigger(true);
    RunFor(scene, 1.0f);
    // The ground spans y = -1 to 0, so a centre below -2 means the piece has dropped out through
    // the underside, not merely sunk in.
    EXPECT_LT(piece.transform().position().y, -2.0f);
    EXPECT_EQ(groundLog.Count("enter:Piece"), 1);  // as a trigger it passes through the ground
}

TEST(PhysicsContacts, TheRightChildOfACompoundBodyIsReported) {
    Scene scene(1);
    auto& zone = MakeBox(scene, "Zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    auto& body = scene.CreateObject("Body");
    body.AddComponent<Rigidbody>().SetKinematic(true);
    body.transform().SetPosition({-10, 0, 0});
    for (const char* n : {"Left", "Right"}) {
        auto& part = MakeBox(scene, n, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        part.transform().SetParent(&body.transform(), false);
        // The parts sit 2 units either side of the body, so moving the body by 4 swaps which one
        // is at the zone: at x = -2 Right is at 0 and Left at -4, at x = 2 Left is at 0 and Right
        // at 4.
        part.transform().SetLocalPosition({std::string(n) == "Left" ? -2.0f : 2.0f, 0, 0});
    }
    RunFor(scene, 0.1f);
    body.transform().SetPosition({-2, 0, 0});  // only Right (at x = 0) is in the zone
    RunFor(scene, 0.1f);
    EXPECT_EQ(zoneLog.lines, std::vector<std::string>{"enter:Right"});
    body.transform().SetPosition({2, 0, 0});  // now Left is in, Right is out
    RunFor(scene, 0.1f);
    // One jump of the body causes both changes, and the ordered comparison requires Right's exit
    // to arrive before Left's enter.
    EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"enter:Right", "exit:Right", "enter:Left"}));
}
