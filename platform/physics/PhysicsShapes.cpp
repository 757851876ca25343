// Building Bullet shapes from collider fields, the exact sphere tests of OverlapSphere, and the
// world triangles of a collider (for the navmesh). Scale is baked into every shape: a scale change
// rebuilds it, which keeps the exact tests simple.
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <typeinfo>

#include "platform/physics/PhysicsInternal.h"
#include "platform/util/PortableMath.h"
#include "platform/util/ScratchList.h"

namespace isles::physics_detail {

namespace {

// Floor for a scale factor, half-size or radius, so a collider flattened to zero on an axis still
// has a little thickness and a volume above zero.
constexpr float kMinDim = 1e-4f;

// Ericson, Real-Time Collision Detection 5.1.5.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // Sorts p by region: the six dot products place it against a corner, then an edge, then the
    // face. With a (0,0,0), b (2,0,0), c (0,2,0) and p (1,-1,0), d1 is 2, d3 is -2 and vc is -8,
    // so edge ab answers with a + ab * (2 / 4) = (1,0,0).
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Past the corner and edge tests p projects inside the triangle; va, vb and vc are its corner
    // weights before scaling, and dividing by their sum makes them add up to one.
    float denom = 1.0f / (va + vb + vc);
    float v = vb * denom, w = vc * denom;
    return a + ab * v + ac * w;
}

// Takes the triangles Bullet's tree offers and tests them exactly. Bullet gives a callback no way
// to stop the walk, so once `hit` is set the remaining triangles return at once.
struct SphereTriangleCallback final : btTriangleCallback {
    btVector3 center;
    float r2 = 0;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        if (hit) return;
        if ((ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= r2) hit = true;
    }
};

// A shape of class `Shape` built afresh, in the memory of `old` when that is the same class (a
// rescaled collider rebuilds its shape every time its scale moves). A constructor sets every field,
// so the result is the very shape a new allocation would give.
template <class Shape, class... Args>
std::unique_ptr<btCollisionShape> Renew(std::unique_ptr<btCollisionShape>& old, Args&&... args) {
    const btCollisionShape* was = old.get();
    // Compares the exact class, not a base: the X and Z capsules derive from btCapsuleShape, so a
    // cast would accept the wrong one.
    if (was && typeid(*was) == typeid(Shape)) {
        // Released before the destructor runs, so the old owner can't destroy the object a second
        // time; the new pointer then owns the same memory.
        auto* p = static_cast<Shape*>(old.release());
        p->~Shape();
        return std::unique_ptr<btCollisionShape>(::new (p) Shape(std::forward<Args>(args)...));
    }
    // A different class can't reuse the memory, so the old shape goes before the new one is
    // allocated.
    old.reset();
    return std::make_unique<Shape>(std::forward<Args>(args)...);
}

// Drops the sign and keeps the size: a scale of (-2, 0, 1) builds as (2, 1e-4, 1).
btVector3 AbsScale(const btVector3& s) {
    return {std::max(std::fabs(s.x()), kMinDim), std::max(std::fabs(s.y()), kMinDim),
            std::max(std::fabs(s.z()), kMinDim)};
}

void BuildMesh(const ColliderShape& d, const btVector3& scale, bool convex, BuiltShape& out) {
    out.vertices.clear();
    out.indices.clear();
    if (!d.mesh || d.mesh->vertices.empty()) return;
    // The collider frame sits at the (scaled) centre, so `center` shifts the whole mesh.
    ScratchList<btVector3>::Lease lease(ScratchList<btVector3>::ForThread());
    std::vector<btVector3>& pts = *lease;
    for (Vec3 v : d.mesh->vertices) pts.push_back(ToBt(v) * scale);
    btVector3 lo = pts[0], hi = pts[0];
    for (auto& p : pts) {
        lo.setMin(p);
        hi.setMax(p);
    }
    btVector3 ext = hi - lo;
    // The volume of the bounding box, not of the mesh itself. RebuildBody weighs a collider's part
    // in the centre of mass by it, and the floor gives a flat mesh some weight: extents 2, 0, 3
    // give 2 * 1e-4 * 3 = 6e-4.
    out.volume = std::max(ext.x(), kMinDim) * std::max(ext.y(), kMinDim) * std::max(ext.z(), kMinDim);
    if (convex) {
        // Keep the hull's faces as triangles (for the exact test and the navmesh) and its planes.
        btConvexHullComputer hull;
        // The hull code reads raw floats, stepping by a whole btVector3 because that type carries
        // a fourth, padding float. The two zeros ask for no shrinking.
        hull.compute(&pts[0].x(), sizeof(btVector3), static_cast<int>(pts.size()), 0, 0);
        if (hull.vertices.size() < 4) {
            // Flat or degenerate: a thin box around the points stands in for the hull.
            auto box = std::make_unique<btBoxShape>(btVector3(std::max(ext.x() * 0.5f, kMinDim),
                                                              std::max(ext.y() * 0.5f, kMinDim),
                                                              std::max(ext.z() * 0.5f, kMinDim)));
            // The kind changes from Mesh to Box, so the sphere, ray and triangle code below takes
            // its box branch and reads `halfExtents`; the vertex and index lists stay empty.
            out.kind = ShapeKind::Box;
            out.halfExtents = box->getHalfExtentsWithMargin();
            // Bullet takes a box's margin out of its inside, so the margin must stay below the
            // smallest half-size. Half extents of 1 get 0.04, while a smallest one of 0.02 gets
            // 0.01.
            box->setMargin(std::min(0.04f, std::min({out.halfExtents.x(), out.halfExtents.y(), out.halfExtents.z()}) * 0.5f));
            out.shape = std::move(box);
            // A hull off-centre is not supported in this fallback; the box sits at the centre.
            return;
        }
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, so one recalcLocalAabb after the loop does it
        // for all points.
        for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
        shape->recalcLocalAabb();
        // Bullet adds a hull's margin outside its points. A small one keeps the surface bodies
        // collide with close to the faces our own tests use.
        shape->setMargin(0.005f);
        for (int i = 0; i < hull.vertices.size(); ++i) {
            const btVector3& v = hull.vertices[i];
            out.vertices.insert(out.vertices.end(), {v.x(), v.y(), v.z()});
        }
        // The average of a hull's corners lies within it, which gives the winding test below an
        // inner point to face away from.
        btVector3 mid(0, 0, 0);
        for (int i = 0; i < hull.vertices.size(); ++i) mid += hull.vertices[i];
        mid /= static_cast<btScalar>(hull.vertices.size());
        for (int f = 0; f < hull.faces.size(); ++f) {
            const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
            const btConvexHullComputer::Edge* e = start->getNextEdgeOfFace();
            int first = start->getSourceVertex();
            // Cuts the face into a fan from its first corner. Corners 0, 1, 2, 3 give (0,1,2) and
            // (0,2,3), and the walk ends when the next edge is the starting one.
            while (e->getNextEdgeOfFace() != start) {
                int b = e->getSourceVertex();
                int c = e->getNextEdgeOfFace()->getSourceVertex();
                // Wind every triangle outwards (away from the hull's middle).
                const btVector3 &va = hull.vertices[first], &vb = hull.vertices[b], &vc = hull.vertices[c];
                // A negative product means the normal points at the middle. SphereTouches and
                // RayTest read the side of a face from this winding, so a triangle left inward
                // would turn inside into outside. The swap touches local copies, not the walk
                // along the edges.
                if ((vb - va).cross(vc - va).dot(va - mid) < 0) std::swap(b, c);
                out.indices.insert(out.indices.end(), {first, b, c});
                e = e->getNextEdgeOfFace();
            }
        }
        out.convexMesh = true;
        out.shape = std::move(shape);
        return;
    }
    // Packs the points as three floats apiece, matching the vertex stride given to Bullet below.
    for (auto& p : pts) out.vertices.insert(out.vertices.end(), {p.x(), p.y(), p.z()});
    const auto& idx = d.mesh->indices;
    int n = static_cast<int>(pts.size());
    // Whole triples are read, so leftover indices are dropped: 7 indices make 2 triangles.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        // Bullet doesn't check indices against the vertex count, so a triangle with a bad one is
        // left out here.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        out.indices.insert(out.indices.end(), {a, b, c});
    }
    if (out.indices.empty()) return;
    btIndexedMesh m;
    m.m_numTriangles = static_cast<int>(out.indices.size() / 3);
    // Bullet keeps these pointers and copies nothing: `out.indices` and `out.vertices` must not
    // grow, shrink or be refilled while the shape is in use. Moving the vectors is fine, as their
    // storage stays put.
    m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.indices.data());
    m.m_triangleIndexStride = 3 * sizeof(int);
    m.m_numVertices = n;
    m.m_vertexBase = reinterpret_cast<const unsigned char*>(out.vertices.data());
    m.m_vertexStride = 3 * sizeof(btScalar);
    m.m_indexType = PHY_INTEGER;
    m.m_vertexType = PHY_FLOAT;
    out.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    out.meshArray->addIndexedMesh(m, PHY_INTEGER);
    // The shape holds a plain pointer to `meshArray`, which therefore has to stay alive for as
    // long as the shape is queried.
    auto bvh = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true, true);
    // The shape Bullet uses and the tree the exact test walks are the same object.
    out.shape = std::move(bvh);
}

}  // namespace

// Bullet pairs two objects when each one's mask holds the other's group, so the table is
// symmetric: a group added to one row must be added to its partner's row too. Static and kinematic
// never pair with themselves or each other. Group 0, which a body without solid colliders gets,
// falls to the default and meets nothing.
int MaskFor(int group) {
    switch (group) {
        case kStatic: return kDynamic | kMovingTrigger;
        case kStaticTrigger: return kDynamic | kKinematic | kMovingTrigger;
        case kDynamic: return kStatic | kStaticTrigger | kDynamic | kKinematic | kMovingTrigger;
        case kKinematic: return kStaticTrigger | kDynamic | kMovingTrigger;
        case kMovingTrigger: return kStatic | kStaticTrigger | kDynamic | kKinematic | kMovingTrigger;
        default: return 0;
    }
}

// Rebuilds `out` from the collider's fields. AddCollider calls it ahead of time and Attach calls
// it again, so for the same primitive class the second build lands in the first one's memory.
void BuildShape(const ColliderShape& d, const btVector3& scaleIn, bool attachedToBody, BuiltShape& out) {
    // Taken out first, so `out.shape` is null unless a branch below sets it, and so Renew can be
    // offered the old memory.
    std::unique_ptr<btCollisionShape> old = std::move(out.shape);
    out.bvh.reset();
    out.meshArray.reset();
    out.convexMesh = false;
    out.kind = d.kind;
    // The scale as given, not the clamped one: UpdateCollider compares it with the transform's
    // scale, and a clamped copy would never match a zero or negative scale, causing a rebuild at
    // each move.
    out.scale = scaleIn;
    out.attachedToBody = attachedToBody;
    btVector3 s = AbsScale(scaleIn);
    switch (d.kind) {
        case ShapeKind::Box: {
            // `size` is the full edge length: size 2 at scale 3 gives a half extent of 3.
            btVector3 he(std::max(std::fabs(d.size.x) * s.x() * 0.5f, kMinDim),
                         std::max(std::fabs(d.size.y) * s.y() * 0.5f, kMinDim),
                         std::max(std::fabs(d.size.z) * s.z() * 0.5f, kMinDim));
            out.halfExtents = he;
            out.volume = 8 * he.x() * he.y() * he.z();
            out.shape = Renew<btBoxShape>(old, he);
            out.shape->setMargin(std::min(0.04f, std::min({he.x(), he.y(), he.z()}) * 0.5f));
            break;
        }
        case ShapeKind::Sphere: {
            // A sphere can't stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2,
            // 3) becomes 1.5.
            out.radius = std::max(std::fabs(d.radius) * std::max({s.x(), s.y(), s.z()}), kMinDim);
            out.volume = 4.18879f * out.radius * out.radius * out.radius;
            out.shape = Renew<btSphereShape>(old, out.radius);
            break;
        }
        case ShapeKind::Capsule: {
            int a = static_cast<int>(d.direction);
            out.axis = a;
            // The length follows the scale along the capsule's own axis, the radius the larger of
            // the other two.
            float sa = s[a], so = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            out.radius = std::max(std::fabs(d.radius) * so, kMinDim);
            float h = std::fabs(d.height) * sa;
            // `height` counts the caps. Height 2 with radius 0.5 leaves a half segment of 0.5;
            // height 1 with radius 1 would leave -0.5, so it is held at 0 and the capsule is a
            // sphere.
            out.halfSegment = std::max(0.0f, h * 0.5f - out.radius);
            out.volume = 4.18879f * out.radius * out.radius * out.radius +
                         kPi * out.radius * out.radius * 2 * out.halfSegment;
            // Bullet's capsule height runs between the cap centres, without the caps.
            float seg = 2 * out.halfSegment;
            if (a == 0) out.shape = Renew<btCapsuleShapeX>(old, out.radius, seg);
            else if (a == 2) out.shape = Renew<btCapsuleShapeZ>(old, out.radius, seg);
            else out.shape = Renew<btCapsuleShape>(old, out.radius, seg);
            break;
        }
        case ShapeKind::Mesh:
            old.reset();
            // Bullet's triangle tree is for objects that don't move, so a mesh belonging to a body
            // is built as a hull even when `convex` is off.
            BuildMesh(d, s, d.convex || attachedToBody, out);
            break;
    }
}

bool SphereTouches(const BuiltShape& shape, const btTransform& pose, const btVector3& center, float radius) {
    // A sphere exactly on the surface counts: allow for the rounding of single precision.
    radius = radius * (1.0f + 2e-6f) + 1e-6f;
    // The pose only turns and moves, scale being baked in, so distances are the same in the
    // shape's frame.
    btVector3 p = pose.invXform(center);
    switch (shape.kind) {
        case ShapeKind::Box: {
            const btVector3& he = shape.halfExtents;
            // Clamping gives the box's nearest point. With half extents of 1 and a centre at
            // (3,0,0) that is (1,0,0), at distance 2. A centre inside clamps to itself, at
            // distance 0.
            btVector3 q(btClamped(p.x(), -he.x(), he.x()), btClamped(p.y(), -he.y(), he.y()),
                        btClamped(p.z(), -he.z(), he.z()));
            return (p - q).length2() <= radius * radius;
        }
        case ShapeKind::Sphere: {
            float r = radius + shape.radius;
            return p.length2() <= r * r;
        }
        case ShapeKind::Capsule: {
            btVector3 q(0, 0, 0);
            // A capsule is all points within its radius of a segment, so the nearest point on the
            // segment decides.
            q[shape.axis] = btClamped(p[shape.axis], -shape.halfSegment, shape.halfSegment);
            float r = radius + shape.radius;
            return (p - q).length2() <= r * r;
        }
        case ShapeKind::Mesh: {
            const btScalar* v = shape.vertices.data();
            auto vert = [v](int i) { return btVector3(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };
            if (shape.convexMesh) {
                // Inside the hull touches; otherwise the nearest face decides.
                bool inside = true;
                float r2 = radius * radius;
                for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
                    btVector3 a = vert(shape.indices[i]), b = vert(shape.indices[i + 1]),
                              c = vert(shape.indices[i + 2]);
                    btVector3 n = (b - a).cross(c - a);
                    // Only the sign matters here, so the normal isn't normalised. Faces with the
                    // centre behind them are skipped: the nearest point of a hull to an outside
                    // centre lies on a face it is in front of.
                    if (n.dot(p - a) > 0) {
                        inside = false;
                        if ((ClosestOnTriangle(p, a, b, c) - p).length2() <= r2) return true;
                    }
                }
                return inside;
            }
            // A concave mesh counts as a surface, not a solid: a sphere floating within a closed
            // one without reaching a triangle doesn't touch it.
            auto* tri = dynamic_cast<btBvhTriangleMeshShape*>(shape.shape.get());
            if (!tri) return false;
            SphereTriangleCallback cb;
            cb.center = p;
            cb.r2 = radius * radius;
            btVector3 ext(radius, radius, radius);
            // The box around the sphere merely picks candidates from the tree; the callback makes
            // the exact test.
            tri->processAllTriangles(&cb, p - ext, p + ext);
            return cb.hit;
        }
    }
    return false;
}

namespace {

// PhysicsWorld.cpp applies the same distance, as kRayStartEpsilon, to hits Bullet reports for
// concave meshes, so a change here belongs there too.
constexpr float kStartSkip = 1e-4f;  // a hit this close to the start means the ray starts on it

// Ray against a sphere at the origin; false when it starts inside or misses.
bool RaySphere(const btVector3& o, const btVector3& d, float r, float& t) {
    // Solves t² + 2bt + c = 0, which holds only for a unit `d`. From (0,0,-5) along +z at radius
    // 1, b is -5, c is 24 and disc is 1, so t is 4. A positive b means the ray is heading away.
    float b = o.dot(d), c = o.length2() - r * r;
    if (c <= 0) return false;
    float disc = b * b - c;
    if (disc < 0 || b > 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool InsideCapsule(const btVector3& p, int axis, float hs, float r) {
    btVector3 q(0, 0, 0);
    q[axis] = btClamped(p[axis], -hs, hs);
    return (p - q).length2() <= r * r;
}

}  // namespace

// `dir` must be of unit length, so `t` is a distance along the ray. Use `t` and `normal` only
// after Hit: a miss may already have written `t`. A ray starting inside a box, sphere, capsule or
// hull misses it.
RayAnswer RayTest(const BuiltShape& shape, const btTransform& pose, const btVector3& from, const btVector3& dir,
                  float length, float& t, btVector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    btVector3 o = pose.invXform(from);
    // A direction is turned but not shifted, and the transpose of a rotation is its inverse.
    btVector3 d = basis.transpose() * dir;
    switch (shape.kind) {
        case ShapeKind::Box: {
            const btVector3& h = shape.halfExtents;
            // The ray is inside the box between its last entry into a pair of faces (t0) and its
            // first exit from one (t1). With half extents of 1, from (-5,0,0) along +x, x gives 4
            // and 6, y and z are parallel and within bounds, and the hit is at 4 with normal -x.
            float t0 = -1e30f, t1 = 1e30f;
            int axis = -1;
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                inside &= std::fabs(o[k]) < h[k];
                // Parallel to this pair of faces: dividing would blow up, and a start beyond them
                // can never come between them.
                if (std::fabs(d[k]) < 1e-12f) {
                    if (std::fabs(o[k]) > h[k]) return RayAnswer::Miss;
                    continue;
                }
                float a = (-h[k] - o[k]) / d[k], b = (h[k] - o[k]) / d[k];
                if (a > b) std::swap(a, b);
                if (a > t0) {
                    t0 = a;
                    axis = k;
                }
                t1 = std::min(t1, b);
            }
            if (inside || axis < 0 || t0 > t1 || t1 < 0 || t0 < kStartSkip || t0 > length) return RayAnswer::Miss;
            t = t0;
            btVector3 n(0, 0, 0);
            n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
            normal = basis * n;
            return RayAnswer::Hit;
        }
        case ShapeKind::Sphere: {
            if (!RaySphere(o, d, shape.radius, t) || t < kStartSkip || t > length) return RayAnswer::Miss;
            normal = basis * (o + d * t).normalized();
            return RayAnswer::Hit;
        }
        case ShapeKind::Capsule: {
            int a = shape.axis;
            float hs = shape.halfSegment, r = shape.radius;
            // Checked first, because from inside the side and cap tests below could still report a
            // far surface.
            if (InsideCapsule(o, a, hs, r)) return RayAnswer::Miss;
            float best = 1e30f;
            btVector3 bestN(0, 0, 0);
            // The side: an infinite cylinder about the axis, kept between the cap centres.
            btVector3 oo = o, dd = d;
            // Without the axis component this is a ray against a circle. `dd` is no longer of unit
            // length, so A stays in the quadratic.
            oo[a] = 0;
            dd[a] = 0;
            float A = dd.length2(), B = oo.dot(dd), C = oo.length2() - r * r;
            // A ray running along the axis can't meet the side, which leaves the caps.
            if (A > 1e-12f) {
                float disc = B * B - A * C;
                if (disc >= 0) {
                    float tc = (-B - std::sqrt(disc)) / A;
                    float along = o[a] + d[a] * tc;
                    if (tc >= 0 && along >= -hs && along <= hs) {
                        best = tc;
                        bestN = (oo + dd * tc).normalized();
                    }
                }
            }
            // The caps.
            for (float sgn : {-1.0f, 1.0f}) {
                btVector3 c(0, 0, 0);
                c[a] = sgn * hs;
                float tc;
                // Full spheres are tested, yet the half hidden within the capsule can't win: a ray
                // from outside crosses the outer surface first, and the smallest distance is kept.
                if (RaySphere(o - c, d, r, tc) && tc < best) {
                    best = tc;
                    bestN = (o + d * tc - c).normalized();
                }
            }
            // With nothing hit, `best` is still 1e30 and fails the length test.
            if (best > length || best < kStartSkip) return RayAnswer::Miss;
            t = best;
            normal = basis * bestN;
            return RayAnswer::Hit;
        }
        case ShapeKind::Mesh: {
            // A body's meshes are built as hulls, so this answer comes from colliders without a
            // body; RayCollector's loop over a body's solids relies on that and ignores it.
            if (!shape.convexMesh) return RayAnswer::AskBullet;
            // Clip the ray by every face plane of the hull.
            const btScalar* v = shape.vertices.data();
            auto vert = [v](int i) { return btVector3(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };
            float t0 = -1e30f, t1 = 1e30f;
            btVector3 n0(0, 0, 0);
            for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
                btVector3 p0 = vert(shape.indices[i]);
                btVector3 n = (vert(shape.indices[i + 1]) - p0).cross(vert(shape.indices[i + 2]) - p0);
                float len = n.length();
                // A triangle without area has no usable normal, and its plane would clip at
                // random.
                if (len < 1e-12f) continue;
                n /= len;
                float dist = n.dot(o - p0), den = n.dot(d);
                if (std::fabs(den) < 1e-12f) {
                    if (dist > 0) return RayAnswer::Miss;
                    continue;
                }
                float tc = -dist / den;
                // Against the normal the ray enters the plane's inner side, along it the ray
                // leaves. For a cube with faces at ±1 and a start at x = -5 along +x, the near
                // face gives -4 / -1 = 4 and the far one 6 / 1 = 6.
                if (den < 0) {
                    if (tc > t0) {
                        t0 = tc;
                        n0 = n;
                    }
                } else {
                    t1 = std::min(t1, tc);
                }
            }
            // A start inside has its entry planes behind it, so t0 is negative and the ray misses.
            if (t0 > t1 || t0 < kStartSkip || t0 > length) return RayAnswer::Miss;
            t = t0;
            normal = basis * n0;
            return RayAnswer::Hit;
        }
    }
    return RayAnswer::AskBullet;
}

namespace {

void AddBoxTriangles(const btTransform& pose, const btVector3& he, std::vector<Vec3>& verts,
                     std::vector<int>& indices) {
    // Each face: normal n and tangents u, v with u × v = n, so triangles wind outwards.
    static const int faces[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (auto& f : faces) {
        btVector3 n(f[0][0], f[0][1], f[0][2]), u(f[1][0], f[1][1], f[1][2]), v(f[2][0], f[2][1], f[2][2]);
        btVector3 c = n * he, du = u * he, dv = v * he;
        // Faces share no corners, so a box adds 24 vertices and 36 indices, offset by what the
        // lists already hold.
        int base = static_cast<int>(verts.size());
        btVector3 corners[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
        for (auto& k : corners) verts.push_back(FromBt(pose * k));
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void AddRoundTriangles(const btTransform& pose, float radius, float halfSegment, int axis,
                       std::vector<Vec3>& verts, std::vector<int>& indices) {
    // A UV sphere split at the equator and stretched by the capsule's segment.
    const int slices = 12, stacks = 8;
    int base = static_cast<int>(verts.size());
    int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    for (int i = 0; i <= stacks; ++i) {
        float phi = kPi * i / stacks;  // 0 at the +axis pole
        float ca = Cos(phi), sa = Sin(phi);
        // Rings 0 to 4 move towards the + end and 5 to 8 towards the other, so the band between
        // rings 4 and 5 spans the segment.
        float shift = (i <= stacks / 2 ? halfSegment : -halfSegment);
        for (int j = 0; j < slices; ++j) {
            float th = 2 * kPi * j / slices;
            btVector3 p(0, 0, 0);
            p[axis] = radius * ca + shift;
            // Cosine on `a2` and sine on `a1` make the triangles below wind outwards; swapping
            // them would turn the surface inside out.
            p[a2] = radius * sa * Cos(th);
            p[a1] = radius * sa * Sin(th);
            verts.push_back(FromBt(pose * p));
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // The last slice wraps round to the first, so no ring needs a doubled seam vertex.
            int a = base + i * slices + j, b = base + i * slices + (j + 1) % slices;
            int c = a + slices, d = b + slices;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
}

}  // namespace

// Appends world-space triangles after whatever the lists hold, so several colliders can share one
// pair of lists.
void AppendTriangles(const BuiltShape& shape, const btTransform& pose, std::vector<Vec3>& verts,
                     std::vector<int>& indices) {
    switch (shape.kind) {
        case ShapeKind::Box: AddBoxTriangles(pose, shape.halfExtents, verts, indices); break;
        // A sphere is drawn as a capsule with no segment.
        case ShapeKind::Sphere: AddRoundTriangles(pose, shape.radius, 0, 1, verts, indices); break;
        case ShapeKind::Capsule:
            AddRoundTriangles(pose, shape.radius, shape.halfSegment, shape.axis, verts, indices);
            break;
        case ShapeKind::Mesh: {
            // The mesh's indices count from its own first vertex, so they are shifted by the
            // vertices already there.
            int base = static_cast<int>(verts.size());
            for (size_t i = 0; i + 2 < shape.vertices.size(); i += 3)
                verts.push_back(FromBt(pose * btVector3(shape.vertices[i], shape.vertices[i + 1],
                                                        shape.vertices[i + 2])));
            for (int i : shape.indices) indices.push_back(base + i);
            break;
        }
    }
}

}  // namespace isles::physics_detail
