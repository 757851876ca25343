#pragma once
// The scene's navigation (Recast/Detour underneath; no library type is visible here). A service
// and a system: at scene load (OnSceneLoaded) it builds a tiled navmesh from the objects marked
// with NavMeshSurface; each frame (navigation phase, game time) it carves enabled obstacles into
// the tile cache, then moves the crowd of agents and writes their positions to their transforms.
// When surfaces come, go or move after the build, the tiles under their old and new geometry are
// rebuilt once they have been still for kSettleFrames frames, one tile a frame (rasterized on a
// worker a frame or two ahead, put in place in its own frame), while agents walk on. Tiles lie on a lattice fixed to
// the world's origin, so new ground beyond the built tiles only adds tiles; the result is the
// navmesh a full build gives. Ground that takes the heights beyond their step (much higher or
// lower), or a grid outgrowing the room the mesh was made with, builds everything again at once.
//
// Settings: a NavMeshSettings record ("navigation" in the scene's settings), read once before the
// first build.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/util/Math.h"

namespace isles {

class GameObject;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
class SceneContext;

class NavigationWorld final : public SceneSystem {
public:
    static constexpr int kSettleFrames = 10;

    // Appends the world triangles of the solid colliders on `object` (and below it, when asked,
    // skipping objects that carry their own NavMeshSurface). The scene installs one that reads the
    // physics colliders.
    using GeometrySource = std::function<void(GameObject& object, bool includeChildren,
                                              std::vector<Vec3>& vertices, std::vector<int>& indices)>;

    explicit NavigationWorld(SceneContext& scene, std::function<NavMeshSettings()> settings = {});
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    void SetGeometrySource(GeometrySource source);
    // The most an object can ever give: as the source, but as if everything below it were shown
    // and every collider on. When the scene has loaded, the lists the navmesh is built from get
    // room for that much of every surface, shown or not, so no reveal grows them in play.
    void SetGeometryRoomSource(GeometrySource source);
    NavMeshSettings& Settings();

    void OnSceneLoaded() override;  // builds the navmesh
    void Tick() override;

    // Builds the navmesh from the active surfaces now (agents are put back on it). False when
    // there is no walkable geometry.
    bool Build();
    bool HasNavMesh() const;
    // Surfaces changed and their tiles are not all rebuilt yet, or obstacle changes are not all
    // carved yet.
    bool RebuildPending() const;
    // Full builds so far (the first one, Build calls, and changes beyond the built bounds).
    int BuildCount() const;
    double LastBuildMilliseconds() const;
    // The nearest navmesh point within `maxDistance` of `p`.
    bool SamplePosition(Vec3 p, float maxDistance, Vec3& out) const;
    // The corners of the shortest path over the navmesh (first = start, last = end); false when
    // there is no complete path.
    bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    // The navmesh's tiles as plain numbers, one list a tile in lattice order: x, z, layer, then its
    // vertices, polys (vertices, neighbours, flags, area) and detail meshes. Two navmeshes with the
    // same tiles give the same lists, whatever order the tiles were built in.
    std::vector<std::vector<float>> TileContents() const;
    // Carves pending obstacle changes at once (the tick does it too, a few tiles a frame).
    void UpdateObstacles();
    // Tiles the tick rebuilds for obstacle changes in one frame at most; the rest follow in the
    // next frames.
    static constexpr int kCarveTilesPerFrame = 4;

    // Called by agents and obstacles.
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    bool IsCarved(const NavMeshObstacle& o) const;
    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace isles
