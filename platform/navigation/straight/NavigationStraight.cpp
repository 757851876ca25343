// Navigation for builds that have no navmesh library (the browser build: the library's sources are
// not available to its toolchain). Same services and components as the navmesh version, but agents
// walk straight at their destination over the walkable triangles of the surfaces, stopping where
// the ground ends; they do not plan around holes, obstacles or each other. Enough for enemies that
// chase the player across an island; the desktop builds never compile this file.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"
#include "platform/navigation/AgentTurn.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/util/PortableMath.h"

namespace isles {

namespace nav_detail {

// One per registered agent, owned by Impl::agents. The agent keeps a plain pointer to it in
// state_, so the pointer must be cleared whenever the record goes. Holding the records through
// unique_ptr keeps their addresses fixed while the vector grows.
struct AgentState {
    NavMeshAgent* agent = nullptr;
    Vec3 velocity{};
    // Set once Move has put the agent on ground, and left set when the ground is rebuilt.
    bool placed = false;
};

struct ObstacleState {};

}  // namespace nav_detail

using nav_detail::AgentState;

namespace {

constexpr float kArriveDistance = 0.05f;
constexpr float kStepUp = 0.4f;    // how far above the agent ground may be and still carry it
constexpr float kStepDown = 1.0f;  // how far below

struct Triangle {
    Vec3 a, b, c;
};

// Twice the signed area of the triangle o, p, q seen from above; the sign tells on which side of
// the line o-p the point q lies. Heights play no part.
float Cross2(Vec3 o, Vec3 p, Vec3 q) { return (p.x - o.x) * (q.z - o.z) - (p.z - o.z) * (q.x - o.x); }

// The height of the triangle's plane at (x, z), when (x, z) lies inside it seen from above.
bool HeightAt(const Triangle& t, float x, float z, float& y) {
    Vec3 p{x, 0, z};
    float d1 = Cross2(t.a, t.b, p), d2 = Cross2(t.b, t.c, p), d3 = Cross2(t.c, t.a, p);
    // Only mixed signs mean outside, so either winding works and a point exactly on an edge counts
    // as inside.
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (neg && pos) return false;
    float area = Cross2(t.a, t.b, t.c);
    // A vertical or collapsed triangle has almost no area from above; leaving here avoids dividing
    // by it.
    if (std::fabs(area) < 1e-9f) return false;
    // Barycentric weights from the sub-areas.
    float wa = Cross2(t.b, t.c, p) / area, wb = Cross2(t.c, t.a, p) / area, wc = 1 - wa - wb;
    // With corners at (0,0), (1,0), (0,1) in x, z and heights 0, 2, 4, the point (0.25, 0.25) gets
    // weights 0.5, 0.25, 0.25 and height 1.5.
    y = wa * t.a.y + wb * t.b.y + wc * t.c.y;
    return true;
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = ab.SqrLength();
    // The clamp keeps the result between the ends; an edge of zero length gives a.
    float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

}  // namespace

struct NavigationWorld::Impl {
    explicit Impl(SceneContext& s) : scene(s) {}
    // Agents and surfaces are not owned here. Clearing their links lets an agent that is still
    // around answer its queries with zero velocity and "not on the navmesh" instead of reading a
    // freed record.
    ~Impl() {
        for (NavMeshSurface* s : surfaces) s->registered_ = false;
        for (auto& a : agents) a->agent->state_ = nullptr;
    }

    SceneContext& scene;
    NavMeshSettings settings;
    GeometrySource geometry;
    std::vector<Triangle> ground;
    std::vector<std::unique_ptr<AgentState>> agents;
    std::vector<NavMeshSurface*> surfaces;
    // buildAttempted keeps Tick from building again every frame when there is no ground; dirty
    // asks for one more build after the surfaces change.
    bool built = false, buildAttempted = false, dirty = false;

    bool Build() {
        buildAttempted = true;
        dirty = false;
        ground.clear();
        std::vector<Vec3> verts;
        std::vector<int> idx;
        for (NavMeshSurface* s : surfaces) {
            if (!s->walkable || s->IsDestroying()) continue;
            // The indices count from the start of one surface's vertices, so both lists start
            // empty for each surface.
            verts.clear();
            idx.clear();
            if (geometry) geometry(s->gameObject(), s->includeChildren, verts, idx);
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                Triangle t{verts[idx[i]], verts[idx[i + 1]], verts[idx[i + 2]]};
                // The normal's y over its length is the cosine of the slope. With a limit of 45
                // degrees the cutoff is about 0.707: a 30 degree face (0.866) stays, a 60 degree
                // one (0.5) goes. Taking the absolute value makes winding irrelevant.
                Vec3 n = Cross(t.b - t.a, t.c - t.a);
                float len = n.Length();
                // Only faces that look up enough to stand on.
                if (len > 0 && std::fabs(n.y) / len >= Cos(settings.agentMaxSlope * kDeg2Rad)) ground.push_back(t);
            }
        }
        built = !ground.empty();
        return built;
    }

    // Picks the highest ground within the step window around p.y. For p.y = 2 the window is 1.0 to
    // 2.4, so of floors at 1.5, 2.3 and 5 it returns 2.3. y means something only when the result
    // is true.
    bool Ground(Vec3 p, float& y) const {
        bool found = false;
        for (const Triangle& t : ground) {
            float h;
            if (!HeightAt(t, p.x, p.z, h) || h > p.y + kStepUp || h < p.y - kStepDown) continue;
            if (!found || h > y) y = h, found = true;
        }
        return found;
    }

    // Ground straight above or below within the step window wins at once, even if another triangle
    // is closer; otherwise every triangle is compared. out is left alone on failure.
    bool Nearest(Vec3 p, float maxDistance, Vec3& out) const {
        float y;
        if (Ground(p, y) && std::fabs(y - p.y) <= maxDistance) {
            out = {p.x, y, p.z};
            return true;
        }
        // Starting from the limit makes the search radius and the best distance so far one test; a
        // point exactly at maxDistance still counts.
        float best = maxDistance;
        bool found = false;
        for (const Triangle& t : ground) {
            float h;
            Vec3 q;
            if (HeightAt(t, p.x, p.z, h)) {
                q = {p.x, h, p.z};
            } else {
                Vec3 e[3] = {ClosestOnSegment(p, t.a, t.b), ClosestOnSegment(p, t.b, t.c), ClosestOnSegment(p, t.c, t.a)};
                q = e[0];
                for (Vec3 c : e)
                    if (Distance(c, p) < Distance(q, p)) q = c;
            }
            float d = Distance(q, p);
            if (d <= best) best = d, out = q, found = true;
        }
        return found;
    }

    void Move(AgentState& s, float dt) {
        NavMeshAgent& a = *s.agent;
        Transform& t = a.transform();
        Vec3 at = t.position();
        if (!s.placed) {
            Vec3 p;
            // Without ground within 5 units the agent stays where it is and tries again next
            // frame.
            if (!Nearest(at, 5, p)) return;
            t.SetPosition(p);
            at = p;
            s.placed = true;
            s.velocity = {};
        }
        Vec3 want{};
        if (a.hasDestination()) {
            Vec3 to = a.destination() - at;
            // Arrival and steering are judged on the flat; height comes from the ground alone.
            to.y = 0;
            float d = to.Length();
            // The threshold is above zero, so d is safe to divide by. An offset of (3, 0, 4) at
            // speed 2 gives (1.2, 0, 1.6).
            if (d > std::max(a.stoppingDistance, kArriveDistance)) want = to * (std::max(a.speed, 0.0f) / d);
        }
        Vec3 change = want - s.velocity;
        // Caps the change in velocity for this frame, braking included. Acceleration 8 over 0.05 s
        // allows 0.4, so a wanted change of 2 is scaled by 0.2.
        float most = std::max(a.acceleration, 0.0f) * dt;
        if (change.Length() > most && change.Length() > 0) change = change * (most / change.Length());
        s.velocity = s.velocity + change;
        Vec3 next = at + s.velocity * dt;
        float y;
        // next still has the old height here, so the step limits apply to each frame's move.
        if (Ground(next, y)) {
            next.y = y;
        } else {
            // Slide along the edge of the ground on whichever axis still has ground under it.
            Vec3 alongX{next.x, at.y, at.z}, alongZ{at.x, at.y, next.z};
            // x is tried before z, and the blocked axis loses its speed so it does not build up
            // against the edge.
            if (Ground(alongX, y)) next = {alongX.x, y, alongX.z}, s.velocity.z = 0;
            else if (Ground(alongZ, y)) next = {alongZ.x, y, alongZ.z}, s.velocity.x = 0;
            else next = at, s.velocity = {};
        }
        t.SetPosition(next);
        // Runs after the slide, so the agent turns towards the way it really moves.
        nav_detail::TurnTowards(t, s.velocity, a.angularSpeed, dt);
    }
};

NavigationWorld::NavigationWorld(SceneContext& scene, std::function<NavMeshSettings()>)
    : impl_(std::make_unique<Impl>(scene)) {}

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::SetGeometrySource(GeometrySource source) { impl_->geometry = std::move(source); }
void NavigationWorld::SetGeometryRoomSource(GeometrySource) {}  // nothing kept to give room to
NavMeshSettings& NavigationWorld::Settings() { return impl_->settings; }
void NavigationWorld::OnSceneLoaded() { impl_->Build(); }

void NavigationWorld::Tick() {
    Impl& m = *impl_;
    // However many surfaces came or went since the last tick, they cost one build, done before any
    // agent moves.
    if (!m.buildAttempted || m.dirty) m.Build();
    float dt = m.scene.GetTime().deltaTime;
    // While game time stands still agents stay put, though a due rebuild has already been done.
    if (!(dt > 0) || !m.built) return;
    for (auto& s : m.agents) m.Move(*s, dt);
}

bool NavigationWorld::Build() { return impl_->Build(); }
bool NavigationWorld::HasNavMesh() const { return impl_->built; }
double NavigationWorld::LastBuildMilliseconds() const { return 0; }
void NavigationWorld::UpdateObstacles() {}
std::vector<std::vector<float>> NavigationWorld::TileContents() const { return {}; }

bool NavigationWorld::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
    return impl_->built && impl_->Nearest(p, maxDistance, out);
}

// True means only that both ends have ground within 4 units; the two corners are those ends put on
// the ground, and nothing between them is checked. corners is emptied even on failure.
bool NavigationWorld::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    Vec3 a, b;
    if (!impl_->Nearest(from, 4, a) || !impl_->Nearest(to, 4, b)) return false;
    corners = {a, b};
    return true;
}

// A second call does nothing. The agent is put on the ground by its first Move, not here.
void NavigationWorld::AddAgent(NavMeshAgent& a) {
    if (a.state_) return;
    auto s = std::make_unique<AgentState>();
    s->agent = &a;
    a.state_ = s.get();
    impl_->agents.push_back(std::move(s));
}

void NavigationWorld::RemoveAgent(NavMeshAgent& a) {
    AgentState* s = a.state_;
    if (!s) return;
    a.state_ = nullptr;
    // Destroys the record, which is why the agent's pointer is cleared first.
    std::erase_if(impl_->agents, [s](const std::unique_ptr<AgentState>& p) { return p.get() == s; });
}

void NavigationWorld::AddObstacle(NavMeshObstacle&) {}
void NavigationWorld::RemoveObstacle(NavMeshObstacle&) {}
bool NavigationWorld::IsCarved(const NavMeshObstacle&) const { return false; }

// registered_ keeps a surface from being listed twice. The ground changes at the next build, not
// in this call.
void NavigationWorld::AddSurface(NavMeshSurface& s) {
    if (s.registered_) return;
    s.registered_ = true;
    impl_->surfaces.push_back(&s);
    impl_->dirty = true;
}

void NavigationWorld::RemoveSurface(NavMeshSurface& s) {
    if (!s.registered_) return;
    s.registered_ = false;
    std::erase(impl_->surfaces, &s);
    impl_->dirty = true;
}

// The agent's queries of this backend's state.
Vec3 NavMeshAgent::velocity() const { return state_ ? state_->velocity : Vec3{}; }
bool NavMeshAgent::isOnNavMesh() const { return state_ && state_->placed; }

}  // namespace isles
