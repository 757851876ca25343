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
#include "platform/util/Log.h"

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

int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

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
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    const std::vector<float>& triMinX = soup.minX;
    const std::vector<float>& triMaxX = soup.maxX;
    const std::vector<float>& triMinZ = soup.minZ;
    const std::vector<float>& triMaxZ = soup.maxZ;
    dtTileCacheCompressor* comp = nullptr;
    rcContext ctx{false};

    // The heightfield layers of one tile, each as tile-cache data (owned by the caller).
    int Rasterize(int tx, int ty, std::vector<std::pair<unsigned char*, int>>& out) {
        rcConfig tcfg = cfg;
        const float tileWorld = cfg.tileSize * cfg.cs, border = cfg.borderSize * cfg.cs;
        tcfg.bmin[0] = bmin[0] + tx * tileWorld - border;
        tcfg.bmin[1] = bmin[1];
        tcfg.bmin[2] = bmin[2] + ty * tileWorld - border;
        tcfg.bmax[0] = bmin[0] + (tx + 1) * tileWorld + border;
        tcfg.bmax[1] = bmax[1];
        tcfg.bmax[2] = bmin[2] + (ty + 1) * tileWorld + border;

        std::vector<int> tris;
        std::vector<unsigned char> walk;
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
        std::vector<unsigned char> areas(static_cast<size_t>(count), RC_NULL_AREA);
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

void Configure(TileBuilder& b, const float* bmin, const float* bmax) {
    const NavMeshSettings& s = b.s;
    rcVcopy(b.bmin, bmin);
    rcVcopy(b.bmax, bmax);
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
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
}

// Replaces what the cache and the navmesh hold at (tx, ty) by `layers` (taken).
void PutLayers(NavMeshData& out, int tx, int ty, TileLayers& layers) {
    dtCompressedTileRef old[kMaxLayers];
    int n = out.tileCache->getTilesAt(tx, ty, old, kMaxLayers);
    for (int i = 0; i < n; ++i) out.tileCache->removeTile(old[i], nullptr, nullptr);
    const dtMeshTile* meshTiles[kMaxLayers];
    int nm = out.navMesh->getTilesAt(tx, ty, meshTiles, kMaxLayers);
    std::vector<dtTileRef> meshRefs;
    for (int i = 0; i < nm; ++i) meshRefs.push_back(out.navMesh->getTileRef(meshTiles[i]));
    for (dtTileRef r : meshRefs) out.navMesh->removeTile(r, nullptr, nullptr);
    for (auto& l : layers)
        if (dtStatusFailed(out.tileCache->addTile(l.first, l.second, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
            dtFree(l.first);
    layers.clear();
}

bool RasterizeWith(TileBuilder& b, int tx, int ty, TileLayers& layers) {
    if (b.Rasterize(tx, ty, layers) >= 0) return true;
    FreeLayers(layers);
    Log::Error("Navigation: building tile " + std::to_string(tx) + "," + std::to_string(ty) + " failed");
    return false;
}

// Rasterizes tile (tx, ty) into the cache, replacing what was there.
bool BuildTile(TileBuilder& b, NavMeshData& out, int tx, int ty) {
    TileLayers layers;
    if (!RasterizeWith(b, tx, ty, layers)) return false;
    PutLayers(out, tx, ty, layers);
    return true;
}

}  // namespace

bool BuildNavMesh(const NavMeshSettings& s, TriangleSoup& soup, NavMeshData& out) {
    out = NavMeshData{};
    if (soup.indices.empty()) return false;
    ComputeTriangleBounds(soup);
    TileBuilder b(s, soup);
    float bmin[3], bmax[3];
    SoupBounds(s, soup, bmin, bmax);
    Configure(b, bmin, bmax);
    rcConfig& cfg = b.cfg;
    if (cfg.width > 255) return false;
    // Cells are counted in ints: a walkable area too wide for that cannot be built at all.
    for (int axis : {0, 2})
        if (!(static_cast<double>(b.bmax[axis]) - b.bmin[axis] < 1e6 * cfg.cs)) {
            Log::Error("Navigation: the walkable area is too wide for a navmesh");
            return false;
        }
    int gw = 0, gh = 0;
    rcCalcGridSize(b.bmin, b.bmax, cfg.cs, &gw, &gh);
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    // The mesh holds at most 2^14 tiles; a walkable area that needs more (a collider kilometres
    // wide) would otherwise rasterise millions of tiles and keep none of the later ones.
    const int64_t tiles = static_cast<int64_t>(tw) * th * kExpectedLayersPerTile;
    if (gw <= 0 || gh <= 0 || tiles > (int64_t{1} << 14)) {
        Log::Error("Navigation: the walkable area of " + std::to_string(gw) + " x " + std::to_string(gh) +
                   " cells needs more tiles than a navmesh holds");
        return false;
    }

    out.alloc = std::make_unique<dtTileCacheAlloc>();
    out.compressor = std::make_unique<CopyCompressor>();
    out.meshProcess = std::make_unique<FlagPolys>();
    b.comp = out.compressor.get();
    rcVcopy(out.bmin, bmin);
    rcVcopy(out.bmax, bmax);
    out.tilesX = tw;
    out.tilesZ = th;
    out.tileWorld = cfg.tileSize * cfg.cs;
    out.border = cfg.borderSize * cfg.cs;

    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, b.bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tw * th * kExpectedLayersPerTile;
    tcp.maxObstacles = s.maxObstacles;
    out.tileCache.reset(dtAllocTileCache());
    if (!out.tileCache ||
        dtStatusFailed(out.tileCache->init(&tcp, out.alloc.get(), out.compressor.get(), out.meshProcess.get())))
        return false;

    dtNavMeshParams params{};
    rcVcopy(params.orig, b.bmin);
    params.tileWidth = cfg.tileSize * cfg.cs;
    params.tileHeight = cfg.tileSize * cfg.cs;
    int tileBits = std::min(Log2(NextPow2(tw * th * kExpectedLayersPerTile)), 14);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    out.navMesh.reset(dtAllocNavMesh());
    if (!out.navMesh || dtStatusFailed(out.navMesh->init(&params))) return false;
    out.query.reset(dtAllocNavMeshQuery());
    if (!out.query || dtStatusFailed(out.query->init(out.navMesh.get(), 4096))) return false;

    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if (!BuildTile(b, out, x, y)) return false;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) out.tileCache->buildNavMeshTilesAt(x, y, out.navMesh.get());
    return true;
}

bool FitsBuiltGrid(const NavMeshSettings& s, const TriangleSoup& soup, const NavMeshData& mesh) {
    if (!mesh.navMesh || soup.indices.empty()) return false;
    float bmin[3], bmax[3];
    SoupBounds(s, soup, bmin, bmax);
    // The tiles and heights are laid out from the bounds: a full build matches single tiles
    // rebuilt only while they stay exactly where they were.
    for (int k = 0; k < 3; ++k)
        if (bmin[k] != mesh.bmin[k] || bmax[k] != mesh.bmax[k]) return false;
    return true;
}

void TilesTouching(const NavMeshData& mesh, Vec3 lo, Vec3 hi, std::vector<std::pair<int, int>>& out) {
    if (!mesh.navMesh || mesh.tileWorld <= 0) return;
    // A triangle within the border of a tile is rasterized into it too.
    auto first = [&](float v, float orig) { return static_cast<int>(std::floor((v - mesh.border - orig) / mesh.tileWorld)); };
    auto last = [&](float v, float orig) { return static_cast<int>(std::floor((v + mesh.border - orig) / mesh.tileWorld)); };
    int x0 = std::max(first(lo.x, mesh.bmin[0]), 0), x1 = std::min(last(hi.x, mesh.bmin[0]), mesh.tilesX - 1);
    int z0 = std::max(first(lo.z, mesh.bmin[2]), 0), z1 = std::min(last(hi.z, mesh.bmin[2]), mesh.tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            if (std::find(out.begin(), out.end(), std::make_pair(x, z)) == out.end()) out.emplace_back(x, z);
}

void FreeLayers(TileLayers& layers) {
    for (auto& l : layers) dtFree(l.first);
    layers.clear();
}

bool RasterizeTile(const NavMeshSettings& s, const TriangleSoup& soup, const NavMeshData& mesh, int tx, int tz,
                   TileLayers& out) {
    TileBuilder b(s, soup);
    Configure(b, mesh.bmin, mesh.bmax);
    b.comp = mesh.compressor.get();
    return RasterizeWith(b, tx, tz, out);
}

// The cache's obstacles keep the refs of the tiles they touch, and a replaced tile's layers come
// with new refs: point every obstacle over the tile at them, as adding it now would, so the
// tile's build carves them at once (instead of carving them again, which rebuilds this tile and
// every other one they touch).
void RetouchObstacles(NavMeshData& mesh, int tx, int tz) {
    dtTileCache& cache = *mesh.tileCache;
    float x0 = mesh.bmin[0] + tx * mesh.tileWorld - mesh.border, x1 = x0 + mesh.tileWorld + 2 * mesh.border;
    float z0 = mesh.bmin[2] + tz * mesh.tileWorld - mesh.border, z1 = z0 + mesh.tileWorld + 2 * mesh.border;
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
