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
    std::vector<float> triMinX, triMaxX, triMinZ, triMaxZ;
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

bool BuildNavMesh(const NavMeshSettings& s, const TriangleSoup& soup, NavMeshData& out) {
    out = NavMeshData{};
    if (soup.indices.empty()) return false;
    TileBuilder b(s, soup);
    // Bounds of everything, with room above for the agents.
    b.bmin[0] = b.bmin[1] = b.bmin[2] = 1e30f;
    b.bmax[0] = b.bmax[1] = b.bmax[2] = -1e30f;
    for (size_t i = 0; i < soup.vertices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            b.bmin[k] = std::min(b.bmin[k], soup.vertices[i + static_cast<size_t>(k)]);
            b.bmax[k] = std::max(b.bmax[k], soup.vertices[i + static_cast<size_t>(k)]);
        }
    b.bmin[0] -= 1;
    b.bmin[1] -= 1;
    b.bmin[2] -= 1;
    b.bmax[0] += 1;
    b.bmax[1] += s.agentHeight + 1;
    b.bmax[2] += 1;
    size_t nt = soup.indices.size() / 3;
    b.triMinX.resize(nt);
    b.triMaxX.resize(nt);
    b.triMinZ.resize(nt);
    b.triMaxZ.resize(nt);
    for (size_t i = 0; i < nt; ++i) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            size_t v = static_cast<size_t>(soup.indices[3 * i + static_cast<size_t>(k)]) * 3;
            x0 = std::min(x0, soup.vertices[v]);
            x1 = std::max(x1, soup.vertices[v]);
            z0 = std::min(z0, soup.vertices[v + 2]);
            z1 = std::max(z1, soup.vertices[v + 2]);
        }
        b.triMinX[i] = x0;
        b.triMaxX[i] = x1;
        b.triMinZ[i] = z0;
        b.triMaxZ[i] = z1;
    }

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
    if (cfg.width > 255) return false;
    rcVcopy(cfg.bmin, b.bmin);
    rcVcopy(cfg.bmax, b.bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(b.bmin, b.bmax, cfg.cs, &gw, &gh);
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;

    out.alloc = std::make_unique<dtTileCacheAlloc>();
    out.compressor = std::make_unique<CopyCompressor>();
    out.meshProcess = std::make_unique<FlagPolys>();
    b.comp = out.compressor.get();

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

    std::vector<std::pair<unsigned char*, int>> layers;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            layers.clear();
            if (b.Rasterize(x, y, layers) < 0) {
                for (auto& l : layers) dtFree(l.first);
                Log::Error("Navigation: building tile " + std::to_string(x) + "," + std::to_string(y) + " failed");
                return false;
            }
            for (auto& l : layers)
                if (dtStatusFailed(out.tileCache->addTile(l.first, l.second, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                    dtFree(l.first);
        }
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) out.tileCache->buildNavMeshTilesAt(x, y, out.navMesh.get());
    return true;
}

}  // namespace isles::nav_detail
