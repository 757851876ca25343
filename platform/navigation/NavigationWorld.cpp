#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/navigation/AgentTurn.h"
#include "platform/navigation/NavInternal.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMemory.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavWorker.h"
#include "platform/util/Log.h"

namespace isles {

using namespace nav_detail;

namespace {

// Recast's and Detour's hooks are set before main, ahead of any of their allocations.
const bool kNavMemoryInstalled = (InstallNavMemory(), true);

constexpr float kDestinationExtents[3] = {2, 4, 2};  // destination to nearest poly
constexpr float kSnapExtents[3] = {5, 10, 5};        // an agent off the mesh to nearest poly
constexpr float kArriveDistance = 0.05f;             // with a stopping distance of 0
constexpr float kRetargetDistance = 0.25f;           // a destination that moved less keeps its path
constexpr float kMoveThreshold = 0.05f;              // an obstacle that moved less stays carved

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

struct NavigationWorld::Impl {
    Impl(SceneContext& s, std::function<NavMeshSettings()> fn) : scene(s), settingsFn(std::move(fn)) {}
    ~Impl() {
        DropTiles();
        buildJob.reset();
        staleJobs.clear();
        for (NavMeshSurface* s : surfaces) s->registered_ = false;
        for (auto& a : agents) a->agent->state_ = nullptr;
        for (auto& o : obstacles) o->obstacle->state_ = nullptr;
    }

    SceneContext& scene;
    std::function<NavMeshSettings()> settingsFn;
    bool settingsApplied = false;
    NavMeshSettings settings;
    GeometrySource geometry;
    GeometrySource geometryRoom;  // the most each surface can give, for the lists' room at load
    NavMeshData mesh;
    std::unique_ptr<dtCrowd, DetourDeleter> crowd;
    dtQueryFilter filter;
    bool built = false;
    bool buildAttempted = false;
    int builds = 0;
    double buildMs = 0;
    std::vector<std::unique_ptr<AgentState>> agents;
    std::vector<std::unique_ptr<ObstacleState>> obstacles;
    std::vector<dtObstacleRef> pendingRemovals;
    bool carvePending = false;  // the tile cache has tiles left to rebuild for obstacle changes
    std::vector<NavMeshSurface*> surfaces;  // registered (active) surfaces, in creation order
    bool surfacesChanged = false;
    int64_t lastSurfaceChange = 0;  // frame

    // What each surface gave at its last collection, so a change rebuilds only the tiles it
    // touches: those under its old and its new geometry.
    struct SurfaceGeometry {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        bool walkable = true;
        Vec3 lo{}, hi{};
    };
    std::unordered_map<const NavMeshSurface*, SurfaceGeometry> collected;
    std::vector<const NavMeshSurface*> changedSurfaces;  // to collect again at the next rebuild
    std::vector<std::pair<Vec3, Vec3>> dirtyBoxes;       // geometry bounds that went away or moved
    TriangleSoup soup;                                   // everything, as last assembled
    std::vector<std::pair<int, int>> pendingTiles;       // in the order they were touched
    // Tiles being rasterized on a worker, in the order they go in place: the first in the next
    // frame, the second (started a frame ahead, so the worker has two frames for it) in the one
    // after.
    struct TileJob {
        Impl* world = nullptr;
        int tx = 0, tz = 0;
        TileLayers layers;
        TileScratch scratch;
        bool ok = false;
    };
    std::array<TileJob, NavWorker::kMaxTasks> tileJobs;
    int firstJob = 0, jobsOnTheWay = 0;
    TileJob& JobOnTheWay(int i) { return tileJobs[static_cast<size_t>((firstJob + i) % NavWorker::kMaxTasks)]; }
    NavWorker worker;  // after what its tasks read, so it stops first
    // What carving an obstacle adds to the tile cache, worked out from where it stands: a
    // cylinder, or boxes (min, max). Pure data, so a build on a worker can carve the same.
    struct CarvePlan {
        bool cylinder = false;
        float pos[3] = {0, 0, 0};
        float radius = 0, height = 0;
        std::vector<std::array<float, 6>> boxes;
        Vec3 center{};
        float yaw = 0;
        bool operator==(const CarvePlan& o) const {
            return cylinder == o.cylinder && std::equal(pos, pos + 3, o.pos) && radius == o.radius &&
                   height == o.height && boxes == o.boxes && center == o.center && yaw == o.yaw;
        }
    };

    // A full build prepared on a worker from the geometry of the first still frame after a change
    // that needs one (new ground beyond the grid), with the obstacles carved as they stood; the
    // settle frame takes it when the geometry and the obstacles are still the same, so the navmesh
    // is the one a build in that frame makes.
    struct BuildJob {
        int64_t frame = 0;  // of the geometry it was started from
        NavMeshSettings settings;
        TriangleSoup soup;
        std::vector<const ObstacleState*> obstacles;
        std::vector<CarvePlan> plans;
        NavMeshData mesh;   // carved
        NavMeshData plain;  // the same, not carved: for obstacles that changed meanwhile
        std::vector<std::vector<dtObstacleRef>> refs;  // what each plan got, as Carve would
        std::vector<dtObstacleRef> removals;
        bool carvePending = false;
        std::string error;       // why the build failed, logged by the frame that takes it
        std::future<bool> done;  // last: joined before the rest goes
    };
    std::unique_ptr<BuildJob> buildJob;
    mutable CarvePlan scratchPlan;  // the plan being worked out, its storage kept
    TriangleSoup probe;             // the geometry as it stands, to see whether it needs a full build
    std::vector<Vec3> scratchVertices;
    std::vector<int> scratchIndices;
    // States of obstacles switched off, kept for the next one switched on (nodes depleting and
    // growing back come and go all the time).
    std::vector<std::unique_ptr<ObstacleState>> spareObstacles;
    int64_t noBuildNeededFrame = -1;  // the geometry of this frame needed no full build
    std::vector<std::unique_ptr<BuildJob>> staleJobs;  // from geometry that changed, left to finish

    void ApplySettings() {
        if (settingsApplied) return;
        settingsApplied = true;
        if (!settingsFn) return;
        settings = settingsFn();
    }

    SurfaceGeometry& Collect(NavMeshSurface& surface) {
        surface.builtVersion_ = surface.transform().Version();
        SurfaceGeometry& g = collected[&surface];
        g.vertices.clear();
        g.indices.clear();
        g.walkable = surface.walkable;
        if (!surface.IsDestroying() && geometry)
            geometry(surface.gameObject(), surface.includeChildren, g.vertices, g.indices);
        g.lo = g.hi = g.vertices.empty() ? Vec3{} : g.vertices[0];
        for (Vec3 v : g.vertices) {
            g.lo = {std::min(g.lo.x, v.x), std::min(g.lo.y, v.y), std::min(g.lo.z, v.z)};
            g.hi = {std::max(g.hi.x, v.x), std::max(g.hi.y, v.y), std::max(g.hi.z, v.z)};
        }
        return g;
    }

    static void Append(TriangleSoup& out, const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                       bool walkable) {
        int base = static_cast<int>(out.vertices.size() / 3);
        for (Vec3 v : vertices) out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
        for (int i : indices) out.indices.push_back(base + i);
        out.walkable.insert(out.walkable.end(), indices.size() / 3, walkable ? 1 : 0);
    }

    // The soup from every surface's collected geometry, in surface order.
    // Cleared, not replaced: the storage is kept for the next time.
    static void Clear(TriangleSoup& s) {
        for (auto* v : {&s.vertices, &s.minX, &s.maxX, &s.minZ, &s.maxZ}) v->clear();
        s.indices.clear();
        s.walkable.clear();
    }

    void AssembleSoup() {
        Clear(soup);
        for (NavMeshSurface* surface : surfaces) {
            auto it = collected.find(surface);
            if (it == collected.end()) continue;
            Append(soup, it->second.vertices, it->second.indices, it->second.walkable);
        }
    }

    // The soup a full build would collect now, leaving the kept geometry alone.
    void CollectInto(TriangleSoup& out) {
        std::vector<Vec3>& vertices = scratchVertices;
        std::vector<int>& indices = scratchIndices;
        for (NavMeshSurface* surface : surfaces) {
            vertices.clear();
            indices.clear();
            if (!surface->IsDestroying() && geometry)
                geometry(surface->gameObject(), surface->includeChildren, vertices, indices);
            Append(out, vertices, indices, surface->walkable);
        }
    }

    static bool SameSettings(const NavMeshSettings& a, const NavMeshSettings& b) {
        return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight &&
               a.agentMaxSlope == b.agentMaxSlope && a.agentMaxClimb == b.agentMaxClimb &&
               a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.tileSize == b.tileSize &&
               a.maxAgents == b.maxAgents && a.maxObstacles == b.maxObstacles;
    }

    // Starts a full build on a worker when the geometry as it stands will need one. A job from
    // geometry or obstacles that changed since is left to finish on its own (never waited for
    // here); two such at most, then the next still frame tries again.
    void PrepareBuild() {
        int64_t frame = scene.GetTime().frameCount;
        if (buildJob && buildJob->frame > lastSurfaceChange && SameObstacles(*buildJob)) return;  // still current
        if (!buildJob && noBuildNeededFrame > lastSurfaceChange) return;  // seen to need none
        std::erase_if(staleJobs, [](const std::unique_ptr<BuildJob>& j) {
            return j->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        if (buildJob) {
            if (staleJobs.size() >= 2) return;
            staleJobs.push_back(std::move(buildJob));
        }
        Clear(probe);
        CollectInto(probe);
        TileGrid grid;
        if (probe.indices.empty() || (built && FitsBuiltGrid(settings, probe, mesh, grid))) {
            noBuildNeededFrame = frame;  // single tiles will do
            return;
        }
        auto job = std::make_unique<BuildJob>();
        job->frame = frame;
        job->soup = probe;
        job->settings = settings;
        for (auto& o : obstacles) {
            job->obstacles.push_back(o.get());
            PlanCarve(*o, job->plans.emplace_back());
        }
        BuildJob* j = job.get();
        // The same steps as a build in the frame: the mesh, then every obstacle carved in order.
        job->done = std::async(std::launch::async, [j] {
            if (!BuildNavMesh(j->settings, j->soup, j->plain, j->error) ||
                !BuildNavMesh(j->settings, j->soup, j->mesh, j->error))
                return false;
            j->refs.resize(j->plans.size());
            for (size_t i = 0; i < j->plans.size(); ++i)
                ApplyCarve(*j->mesh.tileCache, j->plans[i], j->refs[i], j->removals);
            j->carvePending = UpdateCache(*j->mesh.tileCache, *j->mesh.navMesh, 4096);
            return true;
        });
        buildJob = std::move(job);
    }

    // Whether the obstacles are those the job carves, each where it was.
    bool SameObstacles(const BuildJob& job) const {
        if (job.obstacles.size() != obstacles.size()) return false;
        for (size_t i = 0; i < obstacles.size(); ++i)
            if (job.obstacles[i] != obstacles[i].get() || !(PlanCarve(*obstacles[i], scratchPlan) == job.plans[i]))
                return false;
        return true;
    }

    // The prepared build, when it was made from exactly the soup just collected (else kNone):
    // carved, when the obstacles stand as they did (they take the refs it gave them, as carving
    // now would; `carved` is set), else not carved yet. A build that failed on that soup fails
    // again in the frame: kFailed, with its reason in `error`.
    enum class Prepared { kNone, kTaken, kFailed };
    Prepared TakePreparedBuild(bool& carved, std::string& error) {
        carved = false;
        if (!buildJob) return Prepared::kNone;
        std::unique_ptr<BuildJob> job = std::move(buildJob);
        bool ok = job->done.get();
        if (!SameSettings(job->settings, settings) || job->soup.vertices != soup.vertices ||
            job->soup.indices != soup.indices || job->soup.walkable != soup.walkable)
            return Prepared::kNone;
        if (!ok) {
            error = std::move(job->error);
            return Prepared::kFailed;
        }
        soup = std::move(job->soup);  // the same, with its triangle bounds computed
        if (!SameObstacles(*job)) {
            mesh = std::move(job->plain);
            return Prepared::kTaken;
        }
        mesh = std::move(job->mesh);
        carved = true;
        for (size_t i = 0; i < obstacles.size(); ++i) {
            ObstacleState& o = *obstacles[i];
            o.refs = std::move(job->refs[i]);
            if (o.refs.empty()) continue;
            o.carvedAt = job->plans[i].center;
            o.carvedYaw = job->plans[i].yaw;
            o.seenVersion = o.obstacle->transform().Version();
        }
        pendingRemovals = std::move(job->removals);
        carvePending = job->carvePending;
        return Prepared::kTaken;
    }

    void CollectGeometry() {
        collected.clear();
        for (NavMeshSurface* surface : surfaces) Collect(*surface);
        AssembleSoup();
    }

    bool Build() {
        ApplySettings();
        DropTiles();
        buildAttempted = true;
        ++builds;
        auto t0 = std::chrono::steady_clock::now();
        // Agents and obstacles go back in once the new mesh stands.
        for (auto& a : agents) a->crowdIndex = -1, a->hasRequest = false;
        for (auto& o : obstacles) o->refs.clear();
        pendingRemovals.clear();
        carvePending = false;
        crowd.reset();
        built = false;
        surfacesChanged = false;
        changedSurfaces.clear();
        dirtyBoxes.clear();
        pendingTiles.clear();
        CollectGeometry();
        if (soup.indices.empty()) {
            buildJob.reset();
            mesh = NavMeshData{};
            return false;
        }
        bool carved = false;
        std::string error;
        Prepared prepared = TakePreparedBuild(carved, error);
        if (prepared == Prepared::kFailed ||
            (prepared == Prepared::kNone && !BuildNavMesh(settings, soup, mesh, error))) {
            Log::Error(error.empty() ? "Navigation: the navmesh could not be built"
                                     : "Navigation: the navmesh could not be built: " + error);
            mesh = NavMeshData{};
            return false;
        }
        crowd.reset(dtAllocCrowd());
        if (!crowd->init(settings.maxAgents, std::max(2.0f, settings.agentRadius * 2), mesh.navMesh.get())) {
            Log::Error("Navigation: the crowd could not be set up");
            crowd.reset();
            return false;
        }
        // Low-quality avoidance: about half the cost of the default, good enough for enemies.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = 5;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &p);
        built = true;
        if (!carved) UpdateObstacles(0);
        buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return true;
    }

    // Surfaces that moved, came or went since the build: once they are still, the tiles they
    // touched are rebuilt, a few a frame.
    void WatchSurfaces() {
        if (!buildAttempted) return;
        int64_t frame = scene.GetTime().frameCount;
        for (NavMeshSurface* s : surfaces)
            if (s->transform().Version() != s->builtVersion_) {
                s->builtVersion_ = s->transform().Version();
                SurfaceChanged(s);
            }
        if (surfacesChanged && frame - lastSurfaceChange >= kSettleFrames) Refresh();
        else if (surfacesChanged && frame > lastSurfaceChange) PrepareBuild();
    }

    void SurfaceChanged(const NavMeshSurface* s) {
        if (!buildAttempted) return;
        surfacesChanged = true;
        lastSurfaceChange = scene.GetTime().frameCount;
        if (s && std::find(changedSurfaces.begin(), changedSurfaces.end(), s) == changedSurfaces.end())
            changedSurfaces.push_back(s);
    }

    // A surface shown after the first build (a reveal) is collected at a later rebuild. Its
    // geometry is looked at now, in the frame that shows it, to give its kept lists (and the probe
    // every surface goes into) the room it will need, so that rebuild grows them not. The soup is
    // left alone: the navigation thread may be reading it.
    void MakeRoom(NavMeshSurface& s) {
        if (!geometry) return;
        std::vector<Vec3>& vertices = scratchVertices;
        std::vector<int>& indices = scratchIndices;
        vertices.clear();
        indices.clear();
        geometry(s.gameObject(), s.includeChildren, vertices, indices);
        SurfaceGeometry& g = collected[&s];
        g.vertices.reserve(vertices.size());
        g.indices.reserve(indices.size());
        size_t allVertices = 0, allIndices = 0;
        for (const auto& [surface, kept] : collected) {
            allVertices += kept.vertices.capacity();
            allIndices += kept.indices.capacity();
        }
        probe.vertices.reserve(3 * allVertices);
        probe.indices.reserve(allIndices);
        probe.walkable.reserve(allIndices / 3);
    }

    // Every surface the scene can show is there at load, hidden or not. Their kept lists, the
    // soup, the probe and the tile jobs' triangle lists get room for all of them at their fullest, so a reveal in
    // play grows none of them (the soup could not be given room later anyway: the navigation
    // thread reads it while tiles are on their way).
    void MakeRoomForScene() {
        if (!geometryRoom) return;
        std::vector<Vec3>& vertices = scratchVertices;
        std::vector<int>& indices = scratchIndices;
        size_t allVertices = 0, allIndices = 0, count = 0;
        for (Component* c : scene.AllComponents()) {
            auto* s = dynamic_cast<NavMeshSurface*>(c);
            if (!s) continue;
            vertices.clear();
            indices.clear();
            geometryRoom(s->gameObject(), s->includeChildren, vertices, indices);
            allVertices += vertices.size();
            allIndices += indices.size();
            ++count;
            // Its kept lists too (a hidden one's entry stays empty until a rebuild collects it).
            SurfaceGeometry& g = collected[s];
            g.vertices.reserve(vertices.size());
            g.indices.reserve(indices.size());
        }
        surfaces.reserve(count);
        changedSurfaces.reserve(count);
        const size_t triangles = allIndices / 3;
        for (TriangleSoup* t : {&soup, &probe}) {
            t->vertices.reserve(3 * allVertices);
            t->indices.reserve(allIndices);
            t->walkable.reserve(triangles);
            for (auto* v : {&t->minX, &t->maxX, &t->minZ, &t->maxZ}) v->reserve(triangles);
        }
        for (TileJob& job : tileJobs) job.scratch.Reserve(triangles);
    }

    void SurfaceGone(const NavMeshSurface& s) {
        std::erase(changedSurfaces, &s);
        auto it = collected.find(&s);
        if (it != collected.end()) {
            if (!it->second.vertices.empty()) dirtyBoxes.emplace_back(it->second.lo, it->second.hi);
            collected.erase(it);
        }
        SurfaceChanged(nullptr);
    }

    // Collects the changed surfaces again and queues the tiles under their old and new geometry;
    // a change that moves the grid's bounds (or the first walkable ground) needs a full build.
    void Refresh() {
        if (!built) {
            Build();
            return;
        }
        surfacesChanged = false;
        FinishTile(true);  // it was rasterized from the soup about to change; a tile touched again comes again
        TakeBackTiles();
        for (const NavMeshSurface* s : changedSurfaces) {
            auto it = std::find(surfaces.begin(), surfaces.end(), s);
            if (it == surfaces.end()) continue;
            auto old = collected.find(s);
            if (old != collected.end() && !old->second.vertices.empty())
                dirtyBoxes.emplace_back(old->second.lo, old->second.hi);
            SurfaceGeometry& g = Collect(**it);
            if (!g.vertices.empty()) dirtyBoxes.emplace_back(g.lo, g.hi);
        }
        changedSurfaces.clear();
        AssembleSoup();
        TileGrid grid;
        if (!FitsBuiltGrid(settings, soup, mesh, grid)) {
            Build();
            return;
        }
        ComputeTriangleBounds(soup);
        // Tiles the grid loses are emptied (a full build has none there), tiles it gains are built.
        TileGrid both{std::min(grid.x0, mesh.grid.x0), std::min(grid.z0, mesh.grid.z0),
                      std::max(grid.x1, mesh.grid.x1), std::max(grid.z1, mesh.grid.z1), grid.ymin, grid.ymax};
        for (auto& [lo, hi] : dirtyBoxes) TilesTouching(mesh, both, lo, hi, pendingTiles);
        dirtyBoxes.clear();
        TilesOfGridChange(mesh, soup, mesh.grid, grid, pendingTiles);
        mesh.grid = grid;
    }

    // One tile a frame: the one rasterized on a worker since the last frames is put in place (the
    // only part on the frame, a few tenths of a millisecond with the obstacles over it carved in
    // the same build), and the queued ones start, two on their way. Each goes in place in its
    // frame whether the worker is done or not, so the result does not depend on its speed.
    void ProcessTiles() {
        FinishTile(true);
        while (jobsOnTheWay < NavWorker::kMaxTasks && !pendingTiles.empty()) {
            TileJob& job = JobOnTheWay(jobsOnTheWay++);
            job.world = this;
            std::tie(job.tx, job.tz) = pendingTiles.front();
            pendingTiles.erase(pendingTiles.begin());
            worker.Start(
                [](void* context) {
                    TileJob& j = *static_cast<TileJob*>(context);
                    const Impl& m = *j.world;
                    j.ok = RasterizeTile(m.settings, m.soup, m.mesh, j.tx, j.tz, j.layers, j.scratch);
                },
                &job);
        }
    }

    // The tile due in this frame: put in place (when `install`) or dropped.
    void FinishTile(bool install) {
        if (jobsOnTheWay == 0) return;
        TileJob& job = JobOnTheWay(0);
        worker.Finish(&job);
        bool ok = job.ok;
        if (!ok) Log::Error("Navigation: building tile " + std::to_string(job.tx) + "," + std::to_string(job.tz) + " failed");
        if (install && ok && built) InstallTile(mesh, job.tx, job.tz, job.layers);
        FreeLayers(job.layers);
        firstJob = (firstJob + 1) % NavWorker::kMaxTasks;
        --jobsOnTheWay;
    }

    // Every tile on its way, dropped (a full build replaces them all).
    void DropTiles() {
        for (int i = 0; i < jobsOnTheWay; ++i) {
            TileJob& job = JobOnTheWay(i);
            worker.Cancel(&job);
            FreeLayers(job.layers);
        }
        jobsOnTheWay = 0;
    }

    // The tiles started ahead go back to the front of the queue, to be rasterized again when
    // their turn comes (the geometry is about to change under them).
    void TakeBackTiles() {
        for (int i = jobsOnTheWay - 1; i >= 0; --i) {
            TileJob& job = JobOnTheWay(i);
            worker.Cancel(&job);
            FreeLayers(job.layers);
            pendingTiles.insert(pendingTiles.begin(), {job.tx, job.tz});
        }
        jobsOnTheWay = 0;
    }

    // ---- obstacles ----------------------------------------------------------------------------
    // Fills `p` (its storage kept) and returns it.
    CarvePlan& PlanCarve(const ObstacleState& s, CarvePlan& p) const {
        const NavMeshObstacle& o = *s.obstacle;
        const Transform& t = o.transform();
        p.cylinder = false;
        p.pos[0] = p.pos[1] = p.pos[2] = 0;
        p.radius = p.height = 0;
        p.boxes.clear();
        Vec3 scale = t.lossyScale();
        Vec3 c = t.TransformPoint(o.center);
        Vec3 f = t.forward();
        float yaw = (f.x * f.x + f.z * f.z) > 1e-8f ? YawDegrees(f) : 0.0f;
        p.center = c;
        p.yaw = yaw;
        auto box = [&p](Vec3 at, float ex, float ey, float ez) {
            p.boxes.push_back({at.x - ex, at.y - ey, at.z - ez, at.x + ex, at.y + ey, at.z + ez});
        };
        if (o.shape == ObstacleShape::Cylinder) {
            // Carved holes are not eroded like the rest of the mesh: widen them by the agent radius.
            p.cylinder = true;
            p.radius = std::fabs(o.radius) * std::max(std::fabs(scale.x), std::fabs(scale.z)) + settings.agentRadius;
            p.height = std::fabs(o.height) * std::fabs(scale.y);
            p.pos[0] = c.x;
            p.pos[1] = c.y - p.height * 0.5f;
            p.pos[2] = c.z;
        } else {
            Vec3 he = {std::fabs(o.size.x * scale.x) * 0.5f + settings.agentRadius, std::fabs(o.size.y * scale.y) * 0.5f,
                       std::fabs(o.size.z * scale.z) * 0.5f + settings.agentRadius};
            float quarter = std::fmod(std::fabs(yaw), 90.0f);
            if (quarter < 0.01f || quarter > 89.99f) {
                // A quarter turn (or none): one axis-aligned box, extents swapped when turned.
                bool swapped = std::fmod(std::fabs(yaw) + 45.0f, 180.0f) > 90.0f;
                box(c, swapped ? he.z : he.x, he.y, swapped ? he.x : he.z);
            } else {
                // The library's turned boxes carve nothing in this version: cover the box with
                // slices along its long side, each carved as its axis-aligned bounds.
                Vec3 along = he.z >= he.x ? Vec3{f.x, 0, f.z}.Normalized() : Vec3{f.z, 0, -f.x}.Normalized();
                Vec3 across{along.z, 0, -along.x};
                float hl = std::max(he.x, he.z), hs = std::min(he.x, he.z);
                int n = std::clamp(static_cast<int>(std::ceil(hl / std::max(hs, 0.05f))), 1, 16);
                float sl = hl / n;
                float ex = std::fabs(along.x) * sl + std::fabs(across.x) * hs;
                float ez = std::fabs(along.z) * sl + std::fabs(across.z) * hs;
                for (int i = 0; i < n; ++i) box(c + along * (-hl + (2 * i + 1) * sl), ex, he.y, ez);
            }
        }
        return p;
    }

    // Adds the plan's obstacles to `cache`. When its request queue is full, takes back what went
    // in (a removal that does not fit either goes to `removals`) and returns false.
    static bool ApplyCarve(dtTileCache& cache, const CarvePlan& p, std::vector<dtObstacleRef>& refs,
                           std::vector<dtObstacleRef>& removals) {
        bool ok = true;
        if (p.cylinder) {
            dtObstacleRef ref = 0;
            ok = dtStatusSucceed(cache.addObstacle(p.pos, p.radius, p.height, &ref));
            if (ok) refs.push_back(ref);
        } else {
            for (size_t i = 0; i < p.boxes.size() && ok; ++i) {
                dtObstacleRef ref = 0;
                ok = dtStatusSucceed(cache.addBoxObstacle(p.boxes[i].data(), p.boxes[i].data() + 3, &ref));
                if (ok) refs.push_back(ref);
            }
        }
        if (!ok) {
            for (dtObstacleRef r : refs)
                if (dtStatusFailed(cache.removeObstacle(r))) removals.push_back(r);
            refs.clear();
        }
        return ok;
    }

    // Each update rebuilds a tile at most; true when the cache is not up to date after `limit`.
    static bool UpdateCache(dtTileCache& cache, dtNavMesh& navMesh, int limit) {
        for (int i = 0; i < limit; ++i) {
            bool upToDate = false;
            cache.update(0, &navMesh, &upToDate);
            if (upToDate) return false;
        }
        return true;
    }

    bool Carve(ObstacleState& s) {
        // The request queue is full when this fails: it is tried again next frame.
        const CarvePlan& p = PlanCarve(s, scratchPlan);
        if (!ApplyCarve(*mesh.tileCache, p, s.refs, pendingRemovals)) return false;
        s.carvedAt = p.center;
        s.carvedYaw = p.yaw;
        s.seenVersion = s.obstacle->transform().Version();
        return true;
    }

    void Uncarve(ObstacleState& s) {
        for (dtObstacleRef r : s.refs)
            if (dtStatusFailed(mesh.tileCache->removeObstacle(r))) pendingRemovals.push_back(r);
        s.refs.clear();
    }

    // Carves what changed; each tile-cache update rebuilds one tile at most, so `maxTiles` caps
    // the frame's share (0: until the mesh is up to date).
    void UpdateObstacles(int maxTiles) {
        if (!built) return;
        // Tried in order; the ones that fail again stay, in order.
        size_t kept = 0;
        for (dtObstacleRef r : pendingRemovals)
            if (dtStatusFailed(mesh.tileCache->removeObstacle(r))) pendingRemovals[kept++] = r;
        pendingRemovals.resize(kept);
        for (auto& s : obstacles) {
            const Transform& t = s->obstacle->transform();
            if (!s->refs.empty() && t.Version() != s->seenVersion) {
                s->seenVersion = t.Version();
                Vec3 c = t.TransformPoint(s->obstacle->center);
                Vec3 f = t.forward();
                float yaw = (f.x * f.x + f.z * f.z) > 1e-8f ? YawDegrees(f) : 0.0f;
                if (Distance(c, s->carvedAt) > kMoveThreshold || std::fabs(WrapDegrees(yaw - s->carvedYaw)) > 1.0f)
                    Uncarve(*s);
            }
            if (s->refs.empty()) Carve(*s);
        }
        carvePending = UpdateCache(*mesh.tileCache, *mesh.navMesh, maxTiles > 0 ? maxTiles : 4096);
    }

    // ---- agents -------------------------------------------------------------------------------
    dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, AgentState& s) const {
        dtCrowdAgentParams p{};
        p.radius = std::max(a.radius, 0.01f);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.0f);
        p.maxSpeed = std::max(a.speed, 0.0f);
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 0;
        p.separationWeight = 2;
        p.queryFilterType = 0;
        p.userData = &s;
        return p;
    }

    bool Nearest(Vec3 p, const float* ext, dtPolyRef& ref, float* out) const {
        if (!built) return false;
        float pos[3] = {p.x, p.y, p.z};
        ref = 0;
        mesh.query->findNearestPoly(pos, ext, &filter, &ref, out);
        return ref != 0;
    }

    void Place(AgentState& s) {
        NavMeshAgent& a = *s.agent;
        dtPolyRef ref;
        float p[3];
        if (!Nearest(a.transform().position(), kSnapExtents, ref, p)) {
            // An agent that comes with new ground (an enemy spawned on an island that was just
            // revealed) waits for the rebuild, which places it; only one left off it is a fault.
            if (surfacesChanged || !pendingTiles.empty() || jobsOnTheWay > 0) return;
            if (!s.warnedOff) Log::Warning("NavMeshAgent on '" + a.gameObject().name + "' is not near the navmesh");
            s.warnedOff = true;
            return;
        }
        dtCrowdAgentParams params = ParamsOf(a, s);
        int idx = crowd->addAgent(p, &params);
        if (idx < 0) {
            if (!s.warnedOff) Log::Warning("Navigation: the crowd is full (maxAgents)");
            s.warnedOff = true;
            return;
        }
        s.crowdIndex = idx;
        s.hasRequest = false;
        s.velocity = {};
        a.transform().SetPosition(V(p));
        s.lastWritten = a.transform().position();
    }

    void Unplace(AgentState& s) {
        if (s.crowdIndex >= 0 && crowd) crowd->removeAgent(s.crowdIndex);
        s.crowdIndex = -1;
        s.hasRequest = false;
        s.velocity = {};
    }

    void Steer(AgentState& s) {
        NavMeshAgent& a = *s.agent;
        const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
        // Designer fields may change at run time.
        const dtCrowdAgentParams& cur = ag->params;
        if (cur.maxSpeed != std::max(a.speed, 0.0f) || cur.maxAcceleration != std::max(a.acceleration, 0.0f) ||
            cur.radius != std::max(a.radius, 0.01f) || cur.height != std::max(a.height, 0.01f)) {
            dtCrowdAgentParams p = ParamsOf(a, s);
            crowd->updateAgentParameters(s.crowdIndex, &p);
        }
        dtPolyRef ref;
        float target[3];
        if (!a.hasDestination_ || !Nearest(a.destination_, kDestinationExtents, ref, target)) {
            if (s.hasRequest) crowd->resetMoveTarget(s.crowdIndex);
            s.hasRequest = false;
            return;
        }
        Vec3 goal = V(target), at = V(ag->npos);
        if (Distance(at, goal) <= std::max(a.stoppingDistance, kArriveDistance)) {
            if (s.hasRequest) crowd->resetMoveTarget(s.crowdIndex);
            s.hasRequest = false;
            return;
        }
        // Enemies set their destination every frame: keep the path unless the goal really moved,
        // or the agent is nearly at the point it was sent to.
        float moved = Distance(goal, s.requested);
        bool nearRequested = Distance(at, s.requested) < 1.0f;
        if (!s.hasRequest || moved > kRetargetDistance || (nearRequested && moved > 0.01f)) {
            crowd->requestMoveTarget(s.crowdIndex, ref, target);
            s.requested = goal;
            s.hasRequest = true;
        }
    }

    void WriteBack(AgentState& s, float dt) {
        NavMeshAgent& a = *s.agent;
        const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
        if (!ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) return;
        Transform& t = a.transform();
        t.SetPosition(V(ag->npos));
        s.lastWritten = t.position();
        s.velocity = V(ag->vel);
        TurnTowards(t, s.velocity, a.angularSpeed, dt);
    }

    void TickAgents(float dt) {
        if (!built || !crowd) return;
        for (auto& sp : agents) {
            AgentState& s = *sp;
            if (s.crowdIndex >= 0 && (s.agent->transform().position() - s.lastWritten).SqrLength() > 1e-6f)
                Unplace(s);  // moved by someone else: it goes where it was put
            // A rebuilt tile took its ground and the crowd found none near: place it again.
            if (s.crowdIndex >= 0 && crowd->getAgent(s.crowdIndex)->state == DT_CROWDAGENT_STATE_INVALID) Unplace(s);
            if (s.crowdIndex < 0) Place(s);
            if (s.crowdIndex >= 0) Steer(s);
        }
        crowd->update(dt, nullptr);
        for (auto& sp : agents)
            if (sp->crowdIndex >= 0) WriteBack(*sp, dt);
    }
};

NavigationWorld::NavigationWorld(SceneContext& scene, std::function<NavMeshSettings()> settings)
    : impl_(std::make_unique<Impl>(scene, std::move(settings))) {}

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::SetGeometrySource(GeometrySource source) { impl_->geometry = std::move(source); }
void NavigationWorld::SetGeometryRoomSource(GeometrySource source) { impl_->geometryRoom = std::move(source); }

NavMeshSettings& NavigationWorld::Settings() {
    impl_->ApplySettings();
    return impl_->settings;
}

void NavigationWorld::OnSceneLoaded() {
    impl_->Build();
    impl_->MakeRoomForScene();
    nav_detail::WarmNavMemory();
    // Obstacles on objects not shown yet join when a reveal shows them: their states, and room in
    // the list, are made with the scene.
    Impl& m = *impl_;
    size_t hidden = 0;
    for (Component* c : m.scene.AllComponents())
        if (auto* o = dynamic_cast<NavMeshObstacle*>(c); o && !o->state_) ++hidden;
    m.obstacles.reserve(m.obstacles.size() + hidden);
    while (m.spareObstacles.size() < hidden) {
        m.spareObstacles.push_back(std::make_unique<ObstacleState>());
        m.spareObstacles.back()->refs.reserve(4);  // a turned box is carved as a few
    }
}

void NavigationWorld::Tick() {
    Impl& m = *impl_;
    // A scene put together in code (no load) builds on its first frame.
    if (!m.buildAttempted) m.Build();
    m.WatchSurfaces();
    if (m.built) m.ProcessTiles();
    m.UpdateObstacles(kCarveTilesPerFrame);
    float dt = m.scene.GetTime().deltaTime;
    if (!(dt > 0)) return;
    m.TickAgents(dt);
}

bool NavigationWorld::Build() { return impl_->Build(); }
bool NavigationWorld::HasNavMesh() const { return impl_->built; }
int NavigationWorld::BuildCount() const { return impl_->builds; }
bool NavigationWorld::RebuildPending() const {
    return impl_->surfacesChanged || !impl_->pendingTiles.empty() || impl_->jobsOnTheWay > 0 || impl_->carvePending;
}
double NavigationWorld::LastBuildMilliseconds() const { return impl_->buildMs; }
void NavigationWorld::UpdateObstacles() { impl_->UpdateObstacles(0); }

std::vector<std::vector<float>> NavigationWorld::TileContents() const {
    std::vector<std::vector<float>> out;
    const Impl& m = *impl_;
    if (!m.built) return out;
    const dtNavMesh& nm = *m.mesh.navMesh;
    for (int i = 0; i < nm.getMaxTiles(); ++i) {
        const dtMeshTile* t = nm.getTile(i);
        if (!t || !t->header) continue;
        const dtMeshHeader& h = *t->header;
        std::vector<float> d{static_cast<float>(h.x), static_cast<float>(h.y), static_cast<float>(h.layer)};
        d.insert(d.end(), t->verts, t->verts + 3 * h.vertCount);
        for (int p = 0; p < h.polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            for (int k = 0; k < poly.vertCount; ++k) d.insert(d.end(), {static_cast<float>(poly.verts[k]), static_cast<float>(poly.neis[k])});
            d.insert(d.end(), {static_cast<float>(poly.flags), static_cast<float>(poly.getArea())});
        }
        d.insert(d.end(), t->detailVerts, t->detailVerts + 3 * h.detailVertCount);
        for (int k = 0; k < 4 * h.detailTriCount; ++k) d.push_back(t->detailTris[k]);
        out.push_back(std::move(d));
    }
    std::sort(out.begin(), out.end(), [](const std::vector<float>& a, const std::vector<float>& b) {
        return std::lexicographical_compare(a.begin(), a.begin() + 3, b.begin(), b.begin() + 3);
    });
    return out;
}

bool NavigationWorld::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref;
    float q[3];
    if (!impl_->Nearest(p, ext, ref, q)) return false;
    // The query box finds polys whose bounds come near; the point itself must be near too.
    if (Distance(V(q), p) > maxDistance) return false;
    out = V(q);
    return true;
}

bool NavigationWorld::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    Impl& m = *impl_;
    corners.clear();
    dtPolyRef a, b;
    float pa[3], pb[3];
    if (!m.Nearest(from, kDestinationExtents, a, pa) || !m.Nearest(to, kDestinationExtents, b, pb)) return false;
    constexpr int kMax = 512;
    dtPolyRef path[kMax];
    int n = 0;
    dtStatus st = m.mesh.query->findPath(a, b, pa, pb, &m.filter, path, &n, kMax);
    if (dtStatusFailed(st) || n == 0 || path[n - 1] != b) return false;
    float straight[kMax * 3];
    int ns = 0;
    m.mesh.query->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, kMax);
    for (int i = 0; i < ns; ++i) corners.push_back(V(straight + 3 * i));
    return ns > 0;
}

void NavigationWorld::AddAgent(NavMeshAgent& a) {
    if (a.state_) return;
    auto s = std::make_unique<AgentState>();
    s->agent = &a;
    s->sequence = a.Life().sequence;
    a.state_ = s.get();
    auto& list = impl_->agents;
    auto pos = std::upper_bound(list.begin(), list.end(), s->sequence,
                                [](uint64_t q, const std::unique_ptr<AgentState>& x) { return q < x->sequence; });
    list.insert(pos, std::move(s));
}

void NavigationWorld::RemoveAgent(NavMeshAgent& a) {
    AgentState* s = a.state_;
    if (!s) return;
    impl_->Unplace(*s);
    a.state_ = nullptr;
    std::erase_if(impl_->agents, [s](const std::unique_ptr<AgentState>& p) { return p.get() == s; });
}

void NavigationWorld::AddObstacle(NavMeshObstacle& o) {
    if (o.state_) return;
    Impl& m = *impl_;
    std::unique_ptr<ObstacleState> s;
    if (m.spareObstacles.empty()) {
        s = std::make_unique<ObstacleState>();
    } else {
        s = std::move(m.spareObstacles.back());
        m.spareObstacles.pop_back();
        s->refs.clear();
        s->seenVersion = 0;
        s->carvedAt = {};
        s->carvedYaw = 0;
    }
    s->obstacle = &o;
    o.state_ = s.get();
    m.obstacles.push_back(std::move(s));
}

void NavigationWorld::RemoveObstacle(NavMeshObstacle& o) {
    ObstacleState* s = o.state_;
    if (!s) return;
    Impl& m = *impl_;
    if (m.built) m.Uncarve(*s);
    o.state_ = nullptr;
    auto it = std::find_if(m.obstacles.begin(), m.obstacles.end(),
                           [s](const std::unique_ptr<ObstacleState>& p) { return p.get() == s; });
    if (it == m.obstacles.end()) return;
    s->obstacle = nullptr;
    m.spareObstacles.push_back(std::move(*it));
    m.obstacles.erase(it);
}

bool NavigationWorld::IsCarved(const NavMeshObstacle& o) const {
    const Impl& m = *impl_;
    if (!o.state_ || o.state_->refs.empty() || !m.built) return false;
    for (dtObstacleRef r : o.state_->refs) {
        const dtTileCacheObstacle* ob = m.mesh.tileCache->getObstacleByRef(r);
        if (!ob || ob->state != DT_OBSTACLE_PROCESSED) return false;
    }
    return true;
}

void NavigationWorld::AddSurface(NavMeshSurface& s) {
    if (s.registered_) return;
    s.registered_ = true;
    auto& list = impl_->surfaces;
    auto pos = std::upper_bound(list.begin(), list.end(), &s, [](NavMeshSurface* a, NavMeshSurface* b) {
        return a->Life().sequence < b->Life().sequence;
    });
    list.insert(pos, &s);
    impl_->SurfaceChanged(&s);
    if (impl_->buildAttempted) impl_->MakeRoom(s);
}

void NavigationWorld::RemoveSurface(NavMeshSurface& s) {
    if (!s.registered_) return;
    s.registered_ = false;
    std::erase(impl_->surfaces, &s);
    impl_->SurfaceGone(s);
}

// The agent's queries of its crowd state.
Vec3 NavMeshAgent::velocity() const { return state_ ? state_->velocity : Vec3{}; }
bool NavMeshAgent::isOnNavMesh() const { return state_ && state_->crowdIndex >= 0; }

}  // namespace isles
