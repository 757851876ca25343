// After the first build, a change rebuilds only the tiles it touches, a few a frame: the navmesh
// ends as a full build would make it, agents walk on meanwhile, ground beyond the built grid only
// adds its tiles, and ground at another height builds everything again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

constexpr float kFrame = 1.0f / 60;

GameObject& Ground(Scene& scene, const char* name, Vec3 center, Vec3 size, bool walkable = true) {
    GameObject& go = scene.CreateObject(name);
    go.transform().SetPosition(center);
    go.AddComponent<BoxCollider>().SetSize(size);
    go.AddComponent<NavMeshSurface>().walkable = walkable;
    return go;
}

// Islands 30 m apart (tiles are 12 m), a rock on the first, a tree carved on the far one in a
// tile the bridge touches, and the bridge between them inside the islands' bounds.
struct World {
    Scene scene{1};
    GameObject* bridge = nullptr;
    GameObject* tree = nullptr;
    explicit World(bool withBridge) {
        Ground(scene, "A", {0, -0.5f, 0}, {12, 1, 12});
        Ground(scene, "B", {30, -0.5f, 0}, {12, 1, 12});
        Ground(scene, "Rock", {-2, 0.5f, 2}, {2, 1, 2}, false);
        tree = &scene.CreateObject("Tree");
        tree->transform().SetPosition({27, 1.5f, 3});
        auto& carved = tree->AddComponent<NavMeshObstacle>();
        carved.shape = ObstacleShape::Cylinder;
        carved.radius = 1;
        carved.height = 3;
        bridge = &Ground(scene, "Bridge", {15, -0.25f, 0}, {19, 0.5f, 4});
        bridge->SetActive(withBridge);
        scene.Tick(kFrame);
    }
    NavigationWorld& nav() { return *scene.Service<NavigationWorld>(); }
    // Ticks until the changed tiles are all rebuilt; the frames it took.
    int Settle() {
        int frames = 0;
        for (; frames < 200 && (frames <= NavigationWorld::kSettleFrames || nav().RebuildPending()); ++frames)
            scene.Tick(kFrame);
        return frames;
    }
};

// The navmesh as the queries see it: the nearest point of a dense grid, and some paths.
std::vector<float> Shape(NavigationWorld& nav) {
    std::vector<float> out;
    for (float x = -7; x <= 37; x += 0.5f)
        for (float z = -7; z <= 7; z += 0.5f) {
            Vec3 q;
            if (nav.SamplePosition({x, 0, z}, 0.4f, q)) out.insert(out.end(), {x, z, q.x, q.y, q.z});
        }
    const Vec3 ends[][2] = {{{-4, 0, -4}, {34, 0, 4}}, {{0, 0, 5}, {30, 0, -5}}, {{14, 0, 1.5f}, {17, 0, -1.5f}}};
    std::vector<Vec3> path;
    for (auto& e : ends) {
        out.push_back(nav.FindPath(e[0], e[1], path) ? static_cast<float>(path.size()) : -1.0f);
        for (Vec3 c : path) out.insert(out.end(), {c.x, c.y, c.z});
    }
    return out;
}

}  // namespace

TEST(NavigationRebuild, TilesRebuiltAfterARevealMatchAFullBuildBothWays) {
    World built(false), withBridge(true), withoutBridge(false);
    std::vector<Vec3> path;
    ASSERT_FALSE(built.nav().FindPath({0, 0, 0}, {30, 0, 0}, path));
    int buildsBefore = built.nav().BuildCount();

    built.bridge->SetActive(true);
    int frames = built.Settle();
    EXPECT_GT(frames, NavigationWorld::kSettleFrames);
    EXPECT_EQ(built.nav().BuildCount(), buildsBefore);  // tiles only, no full build
    ASSERT_TRUE(built.nav().FindPath({0, 0, 0}, {30, 0, 0}, path));
    EXPECT_EQ(Shape(built.nav()), Shape(withBridge.nav()));
    // The tree stays carved in its rebuilt tile.
    Vec3 q;
    EXPECT_FALSE(built.nav().SamplePosition({27, 0, 3}, 0.5f, q));

    built.bridge->SetActive(false);
    built.Settle();
    EXPECT_EQ(built.nav().BuildCount(), buildsBefore);
    EXPECT_EQ(Shape(built.nav()), Shape(withoutBridge.nav()));
}

TEST(NavigationRebuild, AgentsWalkOnWhileTilesAreRebuilt) {
    World w(false);
    GameObject& go = w.scene.CreateObject("Enemy");
    go.transform().SetPosition({-4, 0, -4});
    auto& agent = go.AddComponent<NavMeshAgent>();
    agent.radius = 0.4f;
    for (int i = 0; i < 20; ++i) {
        agent.SetDestination({4, 0, 4});
        w.scene.Tick(kFrame);
    }
    w.bridge->SetActive(true);
    int pendingFrames = 0;
    for (int i = 0; i < 60; ++i) {
        Vec3 before = go.transform().position();
        agent.SetDestination({4, 0, 4});
        bool pending = w.nav().RebuildPending();
        w.scene.Tick(kFrame);
        if (pending) {
            ++pendingFrames;
            EXPECT_GT(Distance(before, go.transform().position()), 0.01f) << "frame " << i;
        }
    }
    EXPECT_GT(pendingFrames, NavigationWorld::kSettleFrames);
    // Then it crosses the new bridge.
    for (int i = 0; i < 60 * 20; ++i) {
        agent.SetDestination({32, 0, 0});
        w.scene.Tick(kFrame);
    }
    EXPECT_LT(Distance({go.transform().position().x, 0, go.transform().position().z}, {32, 0, 0}), 0.2f);
}

// Tile by tile, with the first tile that differs named.
void ExpectSameTiles(NavigationWorld& got, NavigationWorld& want, const char* what) {
    auto a = got.TileContents(), b = want.TileContents();
    ASSERT_FALSE(b.empty()) << what;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << what << ": tile " << b[i][0] << "," << b[i][1] << " layer " << b[i][2];
    EXPECT_EQ(a.size(), b.size()) << what;
}

TEST(NavigationRebuild, GroundBeyondTheBuiltGridOnlyAddsItsTilesAndEndsAsAFullBuild) {
    // Far ground beyond three sides of the grid, with a causeway to it; then gone again.
    struct Case {
        Vec3 at, size, linkAt, linkSize;
    };
    const Case cases[] = {
        {{70, -0.5f, 0}, {12, 1, 12}, {50, -0.25f, 0}, {30, 0.5f, 4}},
        {{0, -0.5f, -40}, {12, 1, 12}, {0, -0.25f, -20}, {4, 0.5f, 30}},
        {{30, -0.5f, 45}, {20, 1, 12}, {30, -0.25f, 22.5f}, {4, 0.5f, 35}},
    };
    for (const Case& c : cases) {
        World w(true), fresh(true), plain(true);
        int builds = w.nav().BuildCount();
        GameObject& far = Ground(w.scene, "Far", c.at, c.size);
        GameObject& link = Ground(w.scene, "Link", c.linkAt, c.linkSize);
        Ground(fresh.scene, "Far", c.at, c.size);
        Ground(fresh.scene, "Link", c.linkAt, c.linkSize);
        fresh.nav().Build();
        w.Settle();
        EXPECT_EQ(w.nav().BuildCount(), builds);  // tiles only
        std::vector<Vec3> path;
        EXPECT_TRUE(w.nav().FindPath({0, 0, 0}, c.at + Vec3{0, 0.5f, 0}, path));
        ExpectSameTiles(w.nav(), fresh.nav(), "revealed");
        far.SetActive(false);
        link.SetActive(false);
        w.Settle();
        EXPECT_EQ(w.nav().BuildCount(), builds);
        ExpectSameTiles(w.nav(), plain.nav(), "hidden");
    }
}

TEST(NavigationRebuild, GroundChangedWhileTilesAreOnTheirWayEndsAsAFullBuild) {
    World w(true), fresh(true);
    // About 24 tiles, one a frame: the second change settles while many are still to come,
    // some already rasterized ahead from the geometry it changes.
    const Vec3 plainAt{0, -0.5f, 50}, plainSize{60, 1, 36}, farAt{70, -0.5f, 0}, farSize{12, 1, 12};
    Ground(w.scene, "Plain", plainAt, plainSize);
    for (int i = 0; i <= NavigationWorld::kSettleFrames + 2; ++i) w.scene.Tick(kFrame);
    ASSERT_TRUE(w.nav().RebuildPending());
    Ground(w.scene, "Far", farAt, farSize);
    for (int i = 0; i <= NavigationWorld::kSettleFrames; ++i) w.scene.Tick(kFrame);
    ASSERT_TRUE(w.nav().RebuildPending());
    w.Settle();
    Ground(fresh.scene, "Plain", plainAt, plainSize);
    Ground(fresh.scene, "Far", farAt, farSize);
    fresh.nav().Build();
    ExpectSameTiles(w.nav(), fresh.nav(), "two changes");
}

TEST(NavigationRebuild, GroundAtAnotherHeightBuildsEverythingAgain) {
    World w(true), fresh(true);
    int builds = w.nav().BuildCount();
    Ground(w.scene, "Deep", {70, -10.5f, 0}, {12, 21, 12});
    Ground(fresh.scene, "Deep", {70, -10.5f, 0}, {12, 21, 12});
    fresh.nav().Build();
    w.Settle();
    EXPECT_EQ(w.nav().BuildCount(), builds + 1);
    ExpectSameTiles(w.nav(), fresh.nav(), "deep ground");
}

TEST(NavigationRebuild, ABurstOfObstacleChangesIsCarvedAFewTilesAFrameAndEndsAsCarvedAtOnce) {
    // A 60 m field (25 tiles) with a grove of 36 trees over all of them, planted together.
    struct Field {
        Scene scene{1};
        std::vector<GameObject*> trees;
        explicit Field(bool on) {
            Ground(scene, "Field", {0, -0.5f, 0}, {60, 1, 60});
            for (int i = 0; i < 36; ++i) {
                GameObject& t = scene.CreateObject("Tree");
                t.transform().SetPosition({-25.0f + 10 * static_cast<float>(i % 6), 1.5f, -25.0f + 10 * static_cast<float>(i / 6)});
                auto& o = t.AddComponent<NavMeshObstacle>();
                o.shape = ObstacleShape::Cylinder;
                o.radius = 0.8f;
                o.height = 3;
                t.SetActive(on);
                trees.push_back(&t);
            }
            scene.Tick(kFrame);
        }
        NavigationWorld& nav() { return *scene.Service<NavigationWorld>(); }
        std::vector<float> Shape() {
            std::vector<float> out;
            for (float x = -29; x <= 29; x += 0.5f)
                for (float z = -29; z <= 29; z += 0.5f) {
                    Vec3 q;
                    if (nav().SamplePosition({x, 0, z}, 0.4f, q)) out.insert(out.end(), {x, z, q.x, q.y, q.z});
                }
            return out;
        }
    };
    Field atOnce(true), spread(false);
    for (GameObject* t : spread.trees) t->SetActive(true);
    spread.scene.Tick(kFrame);
    EXPECT_TRUE(spread.nav().RebuildPending());  // more tiles than one frame's share
    int frames = 1;
    for (; frames < 40 && spread.nav().RebuildPending(); ++frames) spread.scene.Tick(kFrame);
    EXPECT_GE(frames, 25 / NavigationWorld::kCarveTilesPerFrame);
    EXPECT_LT(frames, 40);
    EXPECT_EQ(spread.Shape(), atOnce.Shape());
    Vec3 q;
    EXPECT_FALSE(spread.nav().SamplePosition({-25, 0, -25}, 0.5f, q));
}

TEST(NavigationRebuild, AFullBuildIsPreparedOnAWorkerYetEndsAsABuildInTheSettleFrame) {
    auto sample = [](NavigationWorld& nav) {
        std::vector<float> out;
        for (float x = -7; x <= 77; x += 0.5f)
            for (float z = -7; z <= 7; z += 1.0f) {
                Vec3 q;
                if (nav.SamplePosition({x, 0, z}, 0.4f, q)) out.insert(out.end(), {x, z, q.x, q.y, q.z});
            }
        return out;
    };
    // Far ground reaching deeper than the grid (a full build) revealed and left alone; revealed,
    // then resized in a way that moves no transform; and revealed, then the carved tree moved.
    // The build prepared (and carved) on the first still frame fits only the first.
    enum Change { kNone, kResized, kTreeMoved };
    for (Change change : {kNone, kResized, kTreeMoved}) {
        World w(true), fresh(true);
        GameObject& far = Ground(w.scene, "Far", {70, -10.5f, 0}, {12, 21, 12});
        for (int i = 0; i < 3; ++i) w.scene.Tick(kFrame);
        if (change == kResized) far.GetComponent<BoxCollider>()->SetSize({8, 21, 8});
        if (change == kTreeMoved) {
            w.tree->transform().SetPosition({29, 1.5f, -2});
            fresh.tree->transform().SetPosition({29, 1.5f, -2});
        }
        Ground(fresh.scene, "Far", {70, -10.5f, 0}, change == kResized ? Vec3{8, 21, 8} : Vec3{12, 21, 12});
        fresh.nav().Build();
        int builds = w.nav().BuildCount();
        w.Settle();
        EXPECT_EQ(w.nav().BuildCount(), builds + 1) << change;
        EXPECT_EQ(sample(w.nav()), sample(fresh.nav())) << change;
        ExpectSameTiles(w.nav(), fresh.nav(), "prepared");
        Vec3 q;
        EXPECT_FALSE(w.nav().SamplePosition(w.tree->transform().position() - Vec3{0, 1.5f, 0}, 0.5f, q)) << change;
    }
}

TEST(NavigationRebuild, ARevealThatCannotBeBuiltSaysWhyOnce) {
    World w(true);
    LogCapture log;
    // Kilometres of ground: more tiles than a navmesh holds, found by the build prepared ahead.
    Ground(w.scene, "Continent", {0, -0.5f, 0}, {2000, 1, 2000});
    w.Settle();
    int lines = 0;
    for (const LogLine& l : log.Lines()) {
        EXPECT_NE(l.text.find("needs more tiles than a navmesh holds"), std::string::npos) << l.text;
        ++lines;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(w.nav().HasNavMesh());
}

// The worker rasterizes and carves from copies made on the scene's thread and never reads a
// transform, so world positions kept under moving parents stay the scene's own while it works
// (the thread sanitizer build runs this file): an agent under a raft and a carved tree under a
// grove that moves while the bridge's tiles and the tree's carving are built on the worker.
TEST(NavigationRebuild, ObjectsUnderMovingParentsWhileTilesAreBuiltOnTheWorker) {
    World w(false);
    Transform& raft = w.scene.CreateObject("Raft").transform();
    raft.SetPosition({-1, 0, -1});
    GameObject& walker = w.scene.CreateObject("Walker", &raft);
    walker.transform().SetLocalPosition({-3, 0, -3});
    auto& agent = walker.AddComponent<NavMeshAgent>();
    agent.radius = 0.4f;
    Transform& grove = w.scene.CreateObject("Grove").transform();
    GameObject& tree = w.scene.CreateObject("Tree", &grove);
    tree.transform().SetLocalPosition({2, 1.5f, -3});
    auto& carved = tree.AddComponent<NavMeshObstacle>();
    carved.shape = ObstacleShape::Cylinder;
    carved.radius = 1;
    carved.height = 3;
    w.scene.Tick(kFrame);
    w.bridge->SetActive(true);
    int pendingFrames = 0;
    for (int i = 0; i < 120; ++i) {
        agent.SetDestination({4, 0, 4});
        if (i == 5) grove.SetPosition({1, 0, 5});  // the tree to (3, 1.5, 2)
        pendingFrames += w.nav().RebuildPending();
        w.scene.Tick(kFrame);
        const Transform& t = walker.transform();
        ASSERT_EQ(t.position(), raft.TransformPoint(t.localPosition())) << "frame " << i;
    }
    EXPECT_GT(pendingFrames, NavigationWorld::kSettleFrames);
    w.Settle();
    Vec3 q;
    EXPECT_FALSE(w.nav().SamplePosition({3, 0, 2}, 0.5f, q));  // carved where the grove took it
    EXPECT_TRUE(w.nav().SamplePosition({2, 0, -3}, 0.5f, q));  // open where it stood
    for (int i = 0; i < 60 * 10; ++i) {
        agent.SetDestination({4, 0, 4});
        w.scene.Tick(kFrame);
    }
    EXPECT_LT(Distance(walker.transform().position(), {4, 0, 4}), 0.5f);
}
