// Recast's tiled build into a Detour tile cache, after the library's temporary-obstacles sample:
// each tile's heightfield layers are stored in the cache (uncompressed: our "compressor" copies),
// and the cache builds the navmesh tiles, re-building the ones an obstacle touches.
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/navigation/NavInternal.h"

namespace isles::nav_detail {

namespace {

constexpr int kMaxLayers = 32;
constexpr int kExpectedLayersPerTile = 4;
constexpr unsigned short kWalkFlag = 1;

struct CopyCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Polys need non-zero flags or the default query filter rejects them.
struct FlagPolys final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] != DT_TILECACHE_NULL_AREA ? kWalkFlag : 0;
    }
};

struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

struct TileBuilder {
    TileBuilder(const NavMeshSettings& settings, const TriangleSoup& triangles) : s(settings), soup(triangles) {}
    const NavMeshSettings& s;
    const TriangleSoup& soup;
    rcConfig cfg{};
    float ymin = 0, ymax = 0;
    const std::vector<float>& triMinX = soup.minX;
    const std::vector<float>& triMaxX = soup.maxX;
    const std::vector<float>& triMinZ = soup.minZ;
    const std::vector<float>& triMaxZ = soup.maxZ;
    dtTileCacheCompressor* comp = nullptr;
    TileScratch* scratch = nullptr;
    rcContext ctx{false};

    // The heightfield layers of one tile, each as tile-cache data (owned by the caller).
    int Rasterize(int tx, int ty, std::vector<std::pair<unsigned char*, int>>& out) {
        rcConfig tcfg = cfg;
        const float tileWorld = cfg.tileSize * cfg.cs, border = cfg.borderSize * cfg.cs;
        // From the tile's own place on the lattice only, so a tile comes out the same whatever
        // else the grid covers.
        tcfg.bmin[0] = static_cast<float>(tx) * tileWorld - border;
        tcfg.bmin[1] = ymin;
        tcfg.bmin[2] = static_cast<float>(ty) * tileWorld - border;
        tcfg.bmax[0] = static_cast<float>(tx + 1) * tileWorld + border;
        tcfg.bmax[1] = ymax;
        tcfg.bmax[2] = static_cast<float>(ty + 1) * tileWorld + border;

        // The caller's, or kept per thread (the frame's or the worker's), so a tile's build
        // reuses their storage.
        thread_local TileScratch own;
        TileScratch& kept = scratch ? *scratch : own;
        std::vector<int>& tris = kept.tris;
        std::vector<unsigned char>& walk = kept.walk;
        std::vector<unsigned char>& areas = kept.areas;
        tris.clear();
        walk.clear();
        size_t nt = soup.indices.size() / 3;
        for (size_t i = 0; i < nt; ++i) {
            if (triMaxX[i] < tcfg.bmin[0] || triMinX[i] > tcfg.bmax[0] || triMaxZ[i] < tcfg.bmin[2] ||
                triMinZ[i] > tcfg.bmax[2])
                continue;
            tris.insert(tris.end(), soup.indices.begin() + 3 * i, soup.indices.begin() + 3 * i + 3);
            walk.push_back(soup.walkable[i]);
        }
        if (tris.empty()) return 0;
        std::unique_ptr<rcHeightfield, RecastFree> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax, tcfg.cs, tcfg.ch))
            return -1;
        int count = static_cast<int>(walk.size());
        int nv = static_cast<int>(soup.vertices.size() / 3);
        // Areas start at zero; only walkable surfaces may be marked walkable.
        areas.assign(static_cast<size_t>(count), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, tcfg.walkableSlopeAngle, soup.vertices.data(), nv, tris.data(), count, areas.data());
        for (int i = 0; i < count; ++i)
            if (!walk[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
        if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), nv, tris.data(), areas.data(), count, *solid,
                                  tcfg.walkableClimb))
            return -1;
        rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);
        std::unique_ptr<rcCompactHeightfield, RecastFree> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *chf)) return -1;
        solid.reset();
        if (!rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf)) return -1;
        std::unique_ptr<rcHeightfieldLayerSet, RecastFree> lset(rcAllocHeightfieldLayerSet());
        if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset)) return -1;
        int n = std::min(lset->nlayers, kMaxLayers);
        for (int i = 0; i < n; ++i) {
            const rcHeightfieldLayer& layer = lset->layers[i];
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tx = tx;
            header.ty = ty;
            header.tlayer = i;
            dtVcopy(header.bmin, layer.bmin);
            dtVcopy(header.bmax, layer.bmax);
            header.width = static_cast<unsigned char>(layer.width);
            header.height = static_cast<unsigned char>(layer.height);
            header.minx = static_cast<unsigned char>(layer.minx);
            header.maxx = static_cast<unsigned char>(layer.maxx);
            header.miny = static_cast<unsigned char>(layer.miny);
            header.maxy = static_cast<unsigned char>(layer.maxy);
            header.hmin = static_cast<unsigned short>(layer.hmin);
            header.hmax = static_cast<unsigned short>(layer.hmax);
            unsigned char* data = nullptr;
            int size = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(comp, &header, layer.heights, layer.areas, layer.cons, &data, &size)))
                return -1;
            out.emplace_back(data, size);
        }
        return n;
    }
};

}  // namespace

void ComputeTriangleBounds(TriangleSoup& soup) {
    size_t nt = soup.indices.size() / 3;
    soup.minX.resize(nt);
    soup.maxX.resize(nt);
    soup.minZ.resize(nt);
    soup.maxZ.resize(nt);
    for (size_t i = 0; i < nt; ++i) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            size_t v = static_cast<size_t>(soup.indices[3 * i + static_cast<size_t>(k)]) * 3;
            x0 = std::min(x0, soup.vertices[v]);
            x1 = std::max(x1, soup.vertices[v]);
            z0 = std::min(z0, soup.vertices[v + 2]);
            z1 = std::max(z1, soup.vertices[v + 2]);
        }
        soup.minX[i] = x0;
        soup.maxX[i] = x1;
        soup.minZ[i] = z0;
        soup.maxZ[i] = z1;
    }
}

namespace {

// Bounds of everything, with room around and above for the agents.
void SoupBounds(const NavMeshSettings& s, const TriangleSoup& soup, float* bmin, float* bmax) {
    bmin[0] = bmin[1] = bmin[2] = 1e30f;
    bmax[0] = bmax[1] = bmax[2] = -1e30f;
    for (size_t i = 0; i < soup.vertices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], soup.vertices[i + static_cast<size_t>(k)]);
            bmax[k] = std::max(bmax[k], soup.vertices[i + static_cast<size_t>(k)]);
        }
    bmin[0] -= 1;
    bmin[1] -= 1;
    bmin[2] -= 1;
    bmax[0] += 1;
    bmax[1] += s.agentHeight + 1;
    bmax[2] += 1;
}

void Configure(TileBuilder& b, float ymin, float ymax) {
    const NavMeshSettings& s = b.s;
    b.ymin = ymin;
    b.ymax = ymax;
    rcConfig& cfg = b.cfg;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = std::clamp(s.tileSize, 8, 200);
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
}

float TileWorld(const NavMeshSettings& s) { return static_cast<float>(std::clamp(s.tileSize, 8, 200)) * s.cellSize; }

// The grid a full build from `soup` covers: the lattice tiles over its bounds, and heights
// rounded out to whole steps.
void GridOf(const NavMeshSettings& s, const TriangleSoup& soup, TileGrid& g) {
    float bmin[3], bmax[3];
    SoupBounds(s, soup, bmin, bmax);
    const double tw = TileWorld(s);
    g.x0 = static_cast<int>(std::floor(bmin[0] / tw));
    g.z0 = static_cast<int>(std::floor(bmin[2] / tw));
    g.x1 = std::max(g.x0, static_cast<int>(std::ceil(bmax[0] / tw)) - 1);
    g.z1 = std::max(g.z0, static_cast<int>(std::ceil(bmax[2] / tw)) - 1);
    const float step = s.cellHeight * kHeightStepCells;
    g.ymin = static_cast<float>(std::floor(bmin[1] / step)) * step;
    g.ymax = static_cast<float>(std::ceil(bmax[1] / step)) * step;
}

// Whether the bounds are beyond what ints of cells (and tile coordinates) hold.
bool TooWide(const NavMeshSettings& s, const TriangleSoup& soup) {
    float bmin[3], bmax[3];
    SoupBounds(s, soup, bmin, bmax);
    for (int axis : {0, 2})
        if (!(std::fabs(static_cast<double>(bmin[axis])) < 1e6 * s.cellSize &&
              std::fabs(static_cast<double>(bmax[axis])) < 1e6 * s.cellSize))
            return true;
    return false;
}

// Tile-cache tiles to make room for: a layer or so per tile of the grid, with room for it to grow
// by a few times its size before a full build has to make more.
int CapacityFor(const TileGrid& g) {
    int64_t need = g.Count() * kExpectedLayersPerTile;
    int64_t room = 1 << 12;
    while (room < need * 4 && room < (1 << 14)) room <<= 1;
    return static_cast<int>(room);
}

// Replaces what the cache and the navmesh hold at (tx, ty) by `layers` (taken).
void PutLayers(NavMeshData& out, int tx, int ty, TileLayers& layers) {
    dtCompressedTileRef old[kMaxLayers];
    int n = out.tileCache->getTilesAt(tx, ty, old, kMaxLayers);
    for (int i = 0; i < n; ++i) out.tileCache->removeTile(old[i], nullptr, nullptr);
    const dtMeshTile* meshTiles[kMaxLayers];
    int nm = out.navMesh->getTilesAt(tx, ty, meshTiles, kMaxLayers);
    dtTileRef meshRefs[kMaxLayers];
    for (int i = 0; i < nm; ++i) meshRefs[i] = out.navMesh->getTileRef(meshTiles[i]);
    for (int i = 0; i < nm; ++i) out.navMesh->removeTile(meshRefs[i], nullptr, nullptr);
    for (auto& l : layers)
        if (dtStatusFailed(out.tileCache->addTile(l.first, l.second, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
            dtFree(l.first);
    layers.clear();
}

bool RasterizeWith(TileBuilder& b, int tx, int ty, TileLayers& layers) {
    if (b.Rasterize(tx, ty, layers) >= 0) return true;
    FreeLayers(layers);
    return false;
}

// Rasterizes tile (tx, ty) into the cache, replacing what was there.
bool BuildTile(TileBuilder& b, NavMeshData& out, int tx, int ty, std::string& error) {
    TileLayers layers;
    if (!RasterizeWith(b, tx, ty, layers)) {
        error = "building tile " + std::to_string(tx) + "," + std::to_string(ty) + " failed";
        return false;
    }
    PutLayers(out, tx, ty, layers);
    return true;
}

}  // namespace

bool BuildNavMesh(const NavMeshSettings& s, TriangleSoup& soup, NavMeshData& out, std::string& error) {
    error.clear();
    out = NavMeshData{};
    if (soup.indices.empty()) return false;
    ComputeTriangleBounds(soup);
    TileBuilder b(s, soup);
    TileGrid grid;
    GridOf(s, soup, grid);
    Configure(b, grid.ymin, grid.ymax);
    rcConfig& cfg = b.cfg;
    if (cfg.width > 255) return false;
    // Cells are counted in ints: a walkable area too wide for that cannot be built at all.
    if (TooWide(s, soup)) {
        error = "the walkable area is too wide for a navmesh";
        return false;
    }
    // The mesh holds at most 2^14 tiles; a walkable area that needs more (a collider kilometres
    // wide) would otherwise rasterise millions of tiles and keep none of the later ones.
    const int64_t tiles = grid.Count() * kExpectedLayersPerTile;
    if (tiles > (int64_t{1} << 14)) {
        error = "the walkable area of " + std::to_string(grid.x1 - grid.x0 + 1) + " x " +
                std::to_string(grid.z1 - grid.z0 + 1) + " tiles needs more tiles than a navmesh holds";
        return false;
    }

    out.alloc = std::make_unique<dtTileCacheAlloc>();
    out.compressor = std::make_unique<CopyCompressor>();
    out.meshProcess = std::make_unique<FlagPolys>();
    b.comp = out.compressor.get();
    out.grid = grid;
    out.capacity = CapacityFor(grid);
    out.tileWorld = cfg.tileSize * cfg.cs;
    out.border = cfg.borderSize * cfg.cs;

    // The lattice starts at the world's origin; heights at the grid's floor.
    const float orig[3] = {0, grid.ymin, 0};
    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, orig);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = out.capacity;
    tcp.maxObstacles = s.maxObstacles;
    out.tileCache.reset(dtAllocTileCache());
    if (!out.tileCache ||
        dtStatusFailed(out.tileCache->init(&tcp, out.alloc.get(), out.compressor.get(), out.meshProcess.get())))
        return false;

    dtNavMeshParams params{};
    rcVcopy(params.orig, orig);
    params.tileWidth = out.tileWorld;
    params.tileHeight = out.tileWorld;
    int tileBits = Log2(out.capacity);
    params.maxTiles = out.capacity;
    params.maxPolys = 1 << (22 - tileBits);
    out.navMesh.reset(dtAllocNavMesh());
    if (!out.navMesh || dtStatusFailed(out.navMesh->init(&params))) return false;
    out.query.reset(dtAllocNavMeshQuery());
    if (!out.query || dtStatusFailed(out.query->init(out.navMesh.get(), 4096))) return false;

    for (int z = grid.z0; z <= grid.z1; ++z)
        for (int x = grid.x0; x <= grid.x1; ++x)
            if (!BuildTile(b, out, x, z, error)) return false;
    for (int z = grid.z0; z <= grid.z1; ++z)
        for (int x = grid.x0; x <= grid.x1; ++x) out.tileCache->buildNavMeshTilesAt(x, z, out.navMesh.get());
    return true;
}

bool FitsBuiltGrid(const NavMeshSettings& s, const TriangleSoup& soup, const NavMeshData& mesh, TileGrid& grid) {
    if (!mesh.navMesh || soup.indices.empty() || TooWide(s, soup)) return false;
    GridOf(s, soup, grid);
    // Heights are quantized from the floor: tiles built on another one differ from a full build's.
    return grid.ymin == mesh.grid.ymin && grid.ymax == mesh.grid.ymax &&
           grid.Count() * kExpectedLayersPerTile <= mesh.capacity;
}

namespace {

void AddOnce(std::vector<std::pair<int, int>>& out, int x, int z) {
    if (std::find(out.begin(), out.end(), std::make_pair(x, z)) == out.end()) out.emplace_back(x, z);
}

// The tiles whose rasterization sees x–z bounds [x0, x1] × [z0, z1], clamped to `g`.
bool TileSpan(const NavMeshData& mesh, const TileGrid& g, float x0, float x1, float z0, float z1, int* span) {
    // A triangle within the border of a tile is rasterized into it too.
    auto first = [&](float v) { return static_cast<int>(std::floor((v - mesh.border) / mesh.tileWorld)); };
    auto last = [&](float v) { return static_cast<int>(std::floor((v + mesh.border) / mesh.tileWorld)); };
    span[0] = std::max(first(x0), g.x0);
    span[1] = std::min(last(x1), g.x1);
    span[2] = std::max(first(z0), g.z0);
    span[3] = std::min(last(z1), g.z1);
    return span[0] <= span[1] && span[2] <= span[3];
}

}  // namespace

void TilesTouching(const NavMeshData& mesh, const TileGrid& within, Vec3 lo, Vec3 hi,
                   std::vector<std::pair<int, int>>& out) {
    if (!mesh.navMesh || mesh.tileWorld <= 0) return;
    int span[4];
    if (!TileSpan(mesh, within, lo.x, hi.x, lo.z, hi.z, span)) return;
    for (int z = span[2]; z <= span[3]; ++z)
        for (int x = span[0]; x <= span[1]; ++x) AddOnce(out, x, z);
}

void TilesOfGridChange(const NavMeshData& mesh, const TriangleSoup& soup, const TileGrid& old, const TileGrid& grown,
                 std::vector<std::pair<int, int>>& out) {
    if (!mesh.navMesh || mesh.tileWorld <= 0) return;
    // Tiles left outside keep only what ground gone left there; a full build has nothing there.
    for (int z = old.z0; z <= old.z1; ++z)
        for (int x = old.x0; x <= old.x1; ++x) {
            dtCompressedTileRef refs[1];
            if (!grown.Contains(x, z) && mesh.tileCache->getTilesAt(x, z, refs, 1) > 0) AddOnce(out, x, z);
        }
    if (grown.x0 >= old.x0 && grown.x1 <= old.x1 && grown.z0 >= old.z0 && grown.z1 <= old.z1) return;
    int span[4];
    for (size_t i = 0; i < soup.minX.size(); ++i) {
        if (!TileSpan(mesh, grown, soup.minX[i], soup.maxX[i], soup.minZ[i], soup.maxZ[i], span)) continue;
        for (int z = span[2]; z <= span[3]; ++z)
            for (int x = span[0]; x <= span[1]; ++x)
                if (!old.Contains(x, z)) AddOnce(out, x, z);
    }
}

void FreeLayers(TileLayers& layers) {
    for (auto& l : layers) dtFree(l.first);
    layers.clear();
}

bool RasterizeTile(const NavMeshSettings& s, const TriangleSoup& soup, const NavMeshData& mesh, int tx, int tz,
                   TileLayers& out, TileScratch& scratch) {
    if (!mesh.grid.Contains(tx, tz)) return true;  // a full build has no tile there
    TileBuilder b(s, soup);
    Configure(b, mesh.grid.ymin, mesh.grid.ymax);
    b.comp = mesh.compressor.get();
    b.scratch = &scratch;
    return RasterizeWith(b, tx, tz, out);
}

// The cache's obstacles keep the refs of the tiles they touch, and a replaced tile's layers come
// with new refs: point every obstacle over the tile at them, as adding it now would, so the
// tile's build carves them at once (instead of carving them again, which rebuilds this tile and
// every other one they touch).
void RetouchObstacles(NavMeshData& mesh, int tx, int tz) {
    dtTileCache& cache = *mesh.tileCache;
    float x0 = static_cast<float>(tx) * mesh.tileWorld - mesh.border, x1 = x0 + mesh.tileWorld + 2 * mesh.border;
    float z0 = static_cast<float>(tz) * mesh.tileWorld - mesh.border, z1 = z0 + mesh.tileWorld + 2 * mesh.border;
    for (int i = 0; i < cache.getObstacleCount(); ++i) {
        // The cache hands out its own (mutable) obstacles as const.
        auto* ob = const_cast<dtTileCacheObstacle*>(cache.getObstacle(i));
        if (ob->state != DT_OBSTACLE_PROCESSED && ob->state != DT_OBSTACLE_PROCESSING) continue;
        float lo[3], hi[3];
        cache.getObstacleBounds(ob, lo, hi);
        if (hi[0] < x0 || lo[0] > x1 || hi[2] < z0 || lo[2] > z1) continue;
        int n = 0;
        cache.queryTiles(lo, hi, ob->touched, &n, DT_MAX_TOUCHED_TILES);
        ob->ntouched = static_cast<unsigned char>(n);
    }
}

void InstallTile(NavMeshData& mesh, int tx, int tz, TileLayers& layers) {
    PutLayers(mesh, tx, tz, layers);
    RetouchObstacles(mesh, tx, tz);
    mesh.tileCache->buildNavMeshTilesAt(tx, tz, mesh.navMesh.get());
}

}  // namespace isles::nav_detail
