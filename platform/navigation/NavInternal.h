#pragma once
// Internal to platform/navigation: the Recast/Detour side. Never include this from a public header.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <memory>
#include <string>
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

// The tile grid. Tiles lie on a lattice from the world's origin (tile (x, z) covers
// [x, x + 1) × [z, z + 1) tile sides), so new ground beyond the grid only adds tiles and never
// moves the ones built. Heights run from ymin to ymax, each a multiple of kHeightStepCells cells,
// so the grid keeps them while the ground stays within a step.
struct TileGrid {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // tiles a full build covers, inclusive
    float ymin = 0, ymax = 0;
    bool Contains(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    int64_t Count() const { return x1 < x0 || z1 < z0 ? 0 : int64_t{x1 - x0 + 1} * (z1 - z0 + 1); }
};
constexpr int kHeightStepCells = 64;

// The built navmesh and the tile cache that carves obstacles into it.
struct NavMeshData {
    std::unique_ptr<dtTileCacheAlloc> alloc;
    std::unique_ptr<dtTileCacheCompressor> compressor;
    std::unique_ptr<dtTileCacheMeshProcess> meshProcess;
    std::unique_ptr<dtTileCache, DetourDeleter> tileCache;
    std::unique_ptr<dtNavMesh, DetourDeleter> navMesh;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
    TileGrid grid;     // of the geometry the tiles were last built from
    int capacity = 0;  // tile-cache tiles (one a layer) the mesh has room for
    float tileWorld = 0;  // a tile's side in metres
    float border = 0;     // how far outside its tile a triangle still counts for it
};

// Builds a tiled navmesh with a tile cache (NavMeshBuilder.cpp). False when there is nothing to
// build from or a library call fails; `error` then says why when it can (it may run on a worker,
// so it logs nothing itself).
bool BuildNavMesh(const NavMeshSettings& settings, TriangleSoup& soup, NavMeshData& out, std::string& error);
void ComputeTriangleBounds(TriangleSoup& soup);
// Whether the tiles of `mesh` can follow `soup` one by one: a full build from it would lay out
// the same heights and fit its grid in the mesh's room. Then `grid` is the grid it would cover,
// and rebuilding the touched tiles gives the navmesh a full build gives.
bool FitsBuiltGrid(const NavMeshSettings& settings, const TriangleSoup& soup, const NavMeshData& mesh, TileGrid& grid);
// Adds the tiles within `within` whose rasterization sees geometry in [lo, hi] (x–z), each once.
void TilesTouching(const NavMeshData& mesh, const TileGrid& within, Vec3 lo, Vec3 hi,
                   std::vector<std::pair<int, int>>& out);
// Adds the tiles a change of grid from `old` to `grown` touches, each once: those it gains that
// see any triangle of `soup` (bounds computed; ground already there may reach into them) and
// those it loses that still hold layers.
void TilesOfGridChange(const NavMeshData& mesh, const TriangleSoup& soup, const TileGrid& old, const TileGrid& grown,
                 std::vector<std::pair<int, int>>& out);
// One tile's heightfield layers as tile-cache data.
using TileLayers = std::vector<std::pair<unsigned char*, int>>;

// The triangles of one tile while it is rasterized (their indices, walkable flags and areas), kept
// by whoever rasterizes so their storage is reused: room for the whole soup never grows.
struct TileScratch {
    std::vector<int> tris;
    std::vector<unsigned char> walk, areas;
    void Reserve(size_t triangles) {
        tris.reserve(3 * triangles);
        walk.reserve(triangles);
        areas.reserve(triangles);
    }
};
void FreeLayers(TileLayers& layers);
// Rasterizes one tile of the built grid from `soup` (with bounds computed); a tile outside the
// grid gets no layers. It reads only the soup and the grid, so it may run on a worker while the
// navmesh is in use; it logs nothing.
bool RasterizeTile(const NavMeshSettings& settings, const TriangleSoup& soup, const NavMeshData& mesh, int tx, int tz,
                   TileLayers& out, TileScratch& scratch);
// Puts a rasterized tile in place of the old one (taking the layers) and builds its navmesh
// tiles, carving the obstacles over it (their tile lists are brought up to date first).
void InstallTile(NavMeshData& mesh, int tx, int tz, TileLayers& layers);

}  // namespace isles::nav_detail
