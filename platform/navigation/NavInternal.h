#pragma once
// Internal to platform/navigation: the Recast/Detour side. Never include this from a public header.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/util/Math.h"

namespace isles {
class NavMeshAgent;
class NavMeshObstacle;
}

namespace isles::nav_detail {

struct AgentState {
    NavMeshAgent* agent = nullptr;
    uint64_t sequence = 0;
    int crowdIndex = -1;
    Vec3 velocity{};
    Vec3 lastWritten{};
    Vec3 requested{};
    bool hasRequest = false;
    bool warnedOff = false;
};

struct ObstacleState {
    NavMeshObstacle* obstacle = nullptr;
    std::vector<dtObstacleRef> refs;  // a turned box is carved as several boxes
    uint64_t seenVersion = 0;
    Vec3 carvedAt{};
    float carvedYaw = 0;
};

// Triangles to build from, each walkable or only blocking.
struct TriangleSoup {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> indices;     // three a triangle
    std::vector<unsigned char> walkable;  // one a triangle
    std::vector<float> minX, maxX, minZ, maxZ;  // x–z bounds a triangle (ComputeTriangleBounds)
};

struct DetourDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// The built navmesh and the tile cache that carves obstacles into it.
struct NavMeshData {
    std::unique_ptr<dtTileCacheAlloc> alloc;
    std::unique_ptr<dtTileCacheCompressor> compressor;
    std::unique_ptr<dtTileCacheMeshProcess> meshProcess;
    std::unique_ptr<dtTileCache, DetourDeleter> tileCache;
    std::unique_ptr<dtNavMesh, DetourDeleter> navMesh;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
    // The tile grid, fixed at the build: a later change rebuilds single tiles of it.
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0;  // a tile's side in metres
    float border = 0;     // how far outside its tile a triangle still counts for it
};

// Builds a tiled navmesh with a tile cache (NavMeshBuilder.cpp). False when there is nothing to
// build from or a library call fails.
bool BuildNavMesh(const NavMeshSettings& settings, TriangleSoup& soup, NavMeshData& out);
void ComputeTriangleBounds(TriangleSoup& soup);
// Whether a full build from `soup` would lay out the same tile grid as `mesh` has (then
// rebuilding the touched tiles gives the same navmesh as a full build).
bool FitsBuiltGrid(const NavMeshSettings& settings, const TriangleSoup& soup, const NavMeshData& mesh);
// Adds the tiles whose rasterization sees geometry within [lo, hi] (x–z), each once.
void TilesTouching(const NavMeshData& mesh, Vec3 lo, Vec3 hi, std::vector<std::pair<int, int>>& out);
// One tile's heightfield layers as tile-cache data.
using TileLayers = std::vector<std::pair<unsigned char*, int>>;
void FreeLayers(TileLayers& layers);
// Rasterizes one tile of the built grid from `soup` (with bounds computed). It reads only the
// soup and the grid, so it may run on a worker while the navmesh is in use.
bool RasterizeTile(const NavMeshSettings& settings, const TriangleSoup& soup, const NavMeshData& mesh, int tx, int tz,
                   TileLayers& out);
// Puts a rasterized tile in place of the old one (taking the layers) and builds its navmesh
// tiles, carving the obstacles over it (their tile lists are brought up to date first).
void InstallTile(NavMeshData& mesh, int tx, int tz, TileLayers& layers);

}  // namespace isles::nav_detail
