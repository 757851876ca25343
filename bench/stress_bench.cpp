// The peer stress world on our engine: the workload of /work/shared/peers/godot3-stress, built
// from the same parameters and seed, with the very same placement (that project draws from a
// PCG32 generator with its own float conversion, reproduced below and checked against its first
// draws), and the same JSON line with the same work counts, so tools/bench.sh can set the two side
// by side.
//
//     build/bench_stress_bench nodes=1000 enemies=50 finders=1 hubs=20 tweens=200 frames=600 seed=1
//
// Per frame exactly 1/60 s of game time and one physics step, nothing sleeps:
//  - resource nodes: static 0.5 m spheres on layer 1 (every 10th depleted, on layer 0), uniform
//    over a square of side max(sqrt(nodes)·4, 20) m, each with a component that picks its layer
//    from its health (writing it only on a change) and walks an empty list of tokens;
//  - walls: 8 boxes 4 × 3 × 0.5 m on layer 2, alternately 4 m inside and outside the finders'
//    circle, facing its centre;
//  - finders walk the circle (radius side/4) at 5 m/s; every 0.1 s a 10 m sphere overlap on the
//    resource layer, and for every candidate a direction, the angle to the forward vector against
//    a 120° cone and one ray on the wall layer, keeping the nearest visible candidate;
//  - enemies: kinematic 0.5 m spheres on layer 3, in a ±8 m band around the circle; each frame
//    the horizontal distance to its finder, a stand/chase state (chase under 10 m), a turn
//    towards it and, farther than 1.5 m, a collide-and-slide move against the walls at 3.5 m/s;
//    an own 0.1 s timer (staggered 0–0.1 s) samples the animation state;
//  - hubs: four printf-style texts with floats per frame into hidden labels;
//  - tweens: yoyo tweens forever on a UI element's scale (even) or alpha (odd), 0.25–0.75 s.
// Times are steady-clock marks around each frame; the figures match the peer's frame_ms_*.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/routines/RoutineRunner.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"

using namespace isles;

namespace {

constexpr double kTau = 6.28318530717958647692;
constexpr int kLayerDepleted = 0, kLayerResource = 1, kLayerObstacle = 2, kLayerEnemy = 3;

// The peer's generator: PCG32 (XSH RR), seeded with the default stream, and floats made from two
// draws (the first one's leading zeros give the exponent, the second one the mantissa).
class PeerRandom {
public:
    explicit PeerRandom(uint64_t seed) {
        const uint64_t stream = 1442695040888963407ULL;
        state_ = 0;
        inc_ = (stream << 1u) | 1u;
        Next();
        state_ += seed;
        Next();
    }
    uint32_t Next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    }
    float Unit() {
        uint32_t exponentBits = Next();
        if (exponentBits == 0) return 0;
        return std::ldexp(static_cast<float>(Next() | 0x80000001u), -32 - __builtin_clz(exponentBits));
    }
    // The bounds arrive as single precision, as the peer's scripting layer passes them.
    float Range(double from, double to) {
        float f = static_cast<float>(from), t = static_cast<float>(to);
        return Unit() * (t - f) + f;
    }

private:
    uint64_t state_ = 0, inc_ = 0;
};

struct Counts {
    int64_t scans = 0, candidates = 0, rays = 0, found = 0, enemyMoveFrames = 0, animSamples = 0;
};
Counts g_counts;

class ResourceNode final : public Behaviour {
    ISLES_COMPONENT(ResourceNode)
public:
    float health = 100;
    std::vector<Transform*> tokensInFlight;
    void Update() override {
        int alive = health > 0 ? 1 : 0;
        if (alive != alive_) {
            alive_ = alive;
            gameObject().layer = alive ? kLayerResource : kLayerDepleted;
        }
        for (Transform* t : tokensInFlight) t->Translate(Vec3{0, 0.01f, 0});
    }

private:
    int alive_ = -1;
};

// Finders scan from a routine: the peer's timers run in its physics phase, ours after the updates;
// the work per scan is the same.
class Finder final : public Behaviour {
    ISLES_COMPONENT(Finder)
public:
    float circleRadius = 20, speed = 5, phase = 0;
    Vec3 forward{0, 0, 1};
    Collider* target = nullptr;
    std::vector<Collider*> hits;

    void Setup(float radius, float startPhase, float startDelay) {
        circleRadius = radius;
        phase = startPhase;
        Place();
        StartRoutine(*this, ScanLoop(startDelay));
    }
    void Update() override {
        phase += speed / circleRadius * scene().GetTime().deltaTime;
        Place();
    }

private:
    void Place() {
        Vec3 pos{circleRadius * std::cos(phase), 1, circleRadius * std::sin(phase)};
        forward = Vec3{-std::sin(phase), 0, std::cos(phase)};
        transform().SetPosition(pos);
        transform().LookAt(pos + forward);
    }
    Routine ScanLoop(float startDelay) {
        co_await WaitForSeconds(startDelay);
        for (;;) {
            co_await WaitForSeconds(0.1f);
            Scan();
        }
    }
    void Scan() {
        auto& physics = *scene().Service<PhysicsWorld>();
        Vec3 origin = transform().position();
        physics.OverlapSphere(origin, 10, hits, LayerMask::Layer(kLayerResource));
        Collider* best = nullptr;
        float bestD = INFINITY;
        for (Collider* c : hits) {
            Vec3 at = c->transform().position();
            Vec3 to = at - origin;
            float d = to.Length();
            if (d < 0.0001f) continue;
            Vec3 dir = to / d;
            float angle = std::atan2(Cross(forward, dir).Length(), Dot(forward, dir));
            bool inCone = angle * 57.2957795f <= 60;
            RaycastHit blocked;
            bool hit = physics.Raycast(origin, dir, d, LayerMask::Layer(kLayerObstacle), blocked);
            ++g_counts.rays;
            if (inCone && !hit && d < bestD) {
                bestD = d;
                best = c;
            }
        }
        target = best;
        ++g_counts.scans;
        g_counts.candidates += static_cast<int64_t>(hits.size());
        g_counts.found += best != nullptr;
    }
};

class Enemy final : public Behaviour {
    ISLES_COMPONENT(Enemy)
public:
    Transform* finder = nullptr;
    bool chasing = false, moving = false;
    const char* animName = "idle";
    float animSpeed = 0;

    void Setup(Transform& f, float startDelay) {
        finder = &f;
        StartRoutine(*this, SampleLoop(startDelay));
    }
    void Update() override {
        Vec3 here = transform().position();
        Vec3 to = finder->position() - here;
        to.y = 0;
        float d = to.Length();
        if (!chasing && d < 10) chasing = true;
        else if (chasing && d >= 10) chasing = false;
        moving = false;
        if (chasing && d > 0.001f) {
            transform().LookAt(here + to);
            if (d > 1.5f) {
                MoveSettings move;
                move.mask = LayerMask::Layer(kLayerObstacle);
                move.ignore = &transform();
                Vec3 motion = to / d * (3.5f * scene().GetTime().deltaTime);
                MoveResult r = scene().Service<PhysicsWorld>()->MoveAndSlide(here, CastShape{0.5f, 0}, motion, move);
                transform().SetPosition(r.position);
                moving = true;
                ++g_counts.enemyMoveFrames;
            }
        }
    }

private:
    Routine SampleLoop(float startDelay) {
        co_await WaitForSeconds(startDelay);
        for (;;) {
            co_await WaitForSeconds(0.1f);
            if (moving) animName = "run", animSpeed = 3.5f;
            else if (chasing) animName = "aim", animSpeed = 0;
            else animName = "idle", animSpeed = 0;
            ++g_counts.animSamples;
        }
    }
};

// Writes q / 10^digits with `digits` (0..3) decimals (at least one digit before the point),
// straight into place from the last digit back, the whole part two digits at a time.
[[gnu::always_inline]] inline char* WriteDigits(char* at, uint64_t q, int digits) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr uint64_t kPow10[] = {1,         10,         100,         1000,         10000,
                                          100000,    1000000,    10000000,    100000000,    1000000000,
                                          10000000000, 100000000000, 1000000000000, 10000000000000,
                                          100000000000000, 1000000000000000, 10000000000000000,
                                          100000000000000000, 1000000000000000000, 10000000000000000000u};
    // The whole part has k digits or more when q >= 10^(k + digits): no division needed.
    int wholeDigits = 1;
    while (wholeDigits + digits < 20 && q >= kPow10[wholeDigits + digits]) ++wholeDigits;
    char* end = at + wholeDigits + (digits > 0 ? digits + 1 : 0);
    char* p = end;
    for (int i = 0; i < digits; ++i) {
        *--p = static_cast<char>('0' + q % 10);
        q /= 10;
    }
    if (digits > 0) *--p = '.';
    while (q >= 100) {
        const char* pair = kPairs + 2 * (q % 100);
        q /= 100;
        *--p = pair[1];
        *--p = pair[0];
    }
    if (q >= 10) {
        *--p = kPairs[2 * q + 1];
        *--p = kPairs[2 * q];
    } else {
        *--p = static_cast<char>('0' + q);
    }
    return end;
}

// Writes v with `digits` (0..3) decimals exactly as printf's "%.Nf" (and to_chars) do: the exact
// binary value rounded half to even, here in integer arithmetic, which costs a fraction of either.
// Anything outside the plain range goes to to_chars.
inline char* WriteFixed(char* at, char* end, double v, int digits) {
    static constexpr uint32_t kPow10[] = {1, 10, 100, 1000};
    if (!(std::fabs(v) < 1e15) || digits < 0 || digits > 3 || end - at < 40)
        return std::to_chars(at, end, v, std::chars_format::fixed, digits).ptr;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >> 63) *at++ = '-';
    int biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    if (biased) m |= uint64_t{1} << 52;
    int e = (biased ? biased : 1) - 1075;  // |v| = m * 2^e
    unsigned __int128 n = static_cast<unsigned __int128>(m) * kPow10[digits];
    uint64_t q;
    if (e >= 0) {
        q = static_cast<uint64_t>(n << e);  // below 1e15 · 1000: fits
    } else if (e <= -120) {
        q = 0;
    } else {
        int k = -e;
        unsigned __int128 whole = n >> k;
        unsigned __int128 rem = n - (whole << k), half = static_cast<unsigned __int128>(1) << (k - 1);
        q = static_cast<uint64_t>(whole);
        if (rem > half || (rem == half && (q & 1))) ++q;
    }
    return WriteDigits(at, q, digits);
}

// The same for a float: it has 24 significant bits and 10^3 < 2^10, so v·10^digits is exact in a
// double, and rounding that to an integer, ties to even (adding and taking away 2^52 does it in
// the default rounding mode), is exactly the rounding of v that WriteFixed works out.
[[gnu::always_inline]] inline char* WriteFixedFloat(char* at, char* end, float f, int digits) {
    static constexpr double kScale[] = {1, 10, 100, 1000};
    double v = f;
    if (!(std::fabs(v) < 1e9) || digits < 0 || digits > 3 || end - at < 40) return WriteFixed(at, end, v, digits);
    if (std::signbit(v)) *at++ = '-';
    double shifted = std::fabs(v) * kScale[digits] + 4503599627370496.0;
    return WriteDigits(at, static_cast<uint64_t>(shifted - 4503599627370496.0), digits);
}

class Hub final : public Behaviour {
    ISLES_COMPONENT(Hub)
public:
    Transform* finder = nullptr;
    std::vector<TextLabel*> labels;
    int level = 1;
    float damage = 12.5f, rate = 0.75f, cost = 150;
    bool inRange = false;

    void Setup(Transform& f, std::vector<TextLabel*> l, int lvl) {
        finder = &f;
        labels = std::move(l);
        level = lvl;
        damage = 10 + 2.5f * static_cast<float>(level);
        rate = 0.5f + 0.25f * static_cast<float>(level);
        cost = 100 * std::pow(1.5f, static_cast<float>(level));
    }
    void Update() override {
        float d = Distance(transform().position(), finder->position());
        inRange = d < 6;
        // The same texts as "LVL %d >> %d", "DMG %.1f >> %.1f", "RATE %.2f/s >> %.2f/s" and
        // "COST %.0f  (%.1f m)" (floats widened to double as printf does), character for
        // character, without parsing a format each time.
        Text(0).Put("LVL ").Int(level).Put(" >> ").Int(level + 1).Done();
        Text(1).Put("DMG ").Fixed(damage, 1).Put(" >> ").Fixed(damage * 1.2f, 1).Done();
        Text(2).Put("RATE ").Fixed(rate, 2).Put("/s >> ").Fixed(rate * 1.25f, 2).Put("/s").Done();
        Text(3).Put("COST ").Fixed(cost, 0).Put("  (").Fixed(d, 1).Put(" m)").Done();
    }

private:
    struct Writer {
        Hub& hub;
        TextLabel& label;
        char* at;
        Writer& Put(std::string_view s) {
            at = std::copy(s.begin(), s.end(), at);
            return *this;
        }
        Writer& Int(int v) {
            at = std::to_chars(at, hub.buf_ + sizeof hub.buf_, v).ptr;
            return *this;
        }
        // Inlined where it is called, so the digit count is a constant there and the digit loops
        // unroll.
        [[gnu::always_inline]] Writer& Fixed(float v, int digits) {
            at = WriteFixedFloat(at, hub.buf_ + sizeof hub.buf_, v, digits);
            return *this;
        }
        // Same length as last frame's text (nearly always): straight over it, without the
        // string's general replace.
        void Done() {
            std::string& text = label.text;
            const size_t n = static_cast<size_t>(at - hub.buf_);
            if (text.size() == n) std::memcpy(text.data(), hub.buf_, n);
            else text.assign(hub.buf_, n);
        }
    };
    Writer Text(size_t i) { return Writer{*this, *labels[i], buf_}; }
    char buf_[128];
};

struct Params {
    std::map<std::string, int64_t> v{{"nodes", 1000}, {"enemies", 50}, {"finders", 1}, {"hubs", 20},
                                     {"tweens", 200}, {"frames", 600}, {"warmup", 60}, {"seed", 1},
                                     {"walls", 8}};
    int64_t operator[](const char* k) const { return v.at(k); }
};

bool ParseArgs(int argc, char** argv, Params& p) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        size_t eq = a.find('=');
        if (eq == std::string::npos) continue;
        std::string key = a.substr(0, eq), value = a.substr(eq + 1);
        while (!key.empty() && key[0] == '-') key.erase(0, 1);
        char* end = nullptr;
        long long n = std::strtoll(value.c_str(), &end, 10);
        if (!p.v.count(key)) {
            std::fprintf(stderr, "stress: unknown parameter '%s'\n", key.c_str());
            ok = false;
        } else if (value.empty() || *end || n < 0) {
            std::fprintf(stderr, "stress: %s must be a non-negative integer, got '%s'\n", key.c_str(), value.c_str());
            ok = false;
        } else {
            p.v[key] = n;
        }
    }
    if (ok && p["frames"] < 1) {
        std::fprintf(stderr, "stress: frames must be >= 1\n");
        ok = false;
    }
    return ok;
}

struct World {
    std::vector<Finder*> finders;
    std::vector<Enemy*> enemies;
    double side = 0;
};

World Build(Scene& scene, const Params& P) {
    World w;
    PeerRandom rng(static_cast<uint64_t>(P["seed"]));
    w.side = std::max(std::sqrt(static_cast<double>(P["nodes"])) * 4.0, 20.0);
    const double half = w.side * 0.5, circleR = w.side * 0.25;
    Transform& world = scene.CreateObject("World").transform();

    for (int64_t i = 0; i < P["nodes"]; ++i) {
        GameObject& go = scene.CreateObject("Node", &world);
        go.layer = kLayerResource;
        auto& node = go.AddComponent<ResourceNode>();
        if (i % 10 == 9) node.health = 0;
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        float x = rng.Range(-half, half);
        float z = rng.Range(-half, half);
        go.transform().SetPosition({x, 0.5f, z});
    }
    const int64_t walls = P["walls"];
    for (int64_t i = 0; i < walls; ++i) {
        double a = kTau * (static_cast<double>(i) + 0.5) / static_cast<double>(std::max<int64_t>(walls, 1));
        double r = circleR + (i % 2 == 0 ? 4.0 : -4.0);
        GameObject& go = scene.CreateObject("Wall", &world);
        go.layer = kLayerObstacle;
        go.AddComponent<BoxCollider>().SetSize({4, 3, 0.5f});
        go.transform().SetPosition({static_cast<float>(r * std::cos(a)), 1.5f, static_cast<float>(r * std::sin(a))});
        go.transform().LookAt({0, 1.5f, 0});
    }
    const int64_t nf = P["finders"];
    for (int64_t i = 0; i < nf; ++i) {
        auto& f = scene.CreateObject("Finder", &world).AddComponent<Finder>();
        f.Setup(static_cast<float>(circleR), static_cast<float>(kTau * static_cast<double>(i) / static_cast<double>(std::max<int64_t>(nf, 1))),
                static_cast<float>(0.1 * static_cast<double>(i + 1) / static_cast<double>(nf + 1)));
        w.finders.push_back(&f);
    }
    Transform* anchor = nullptr;
    if (w.finders.empty()) {
        anchor = &scene.CreateObject("Anchor", &world).transform();
        anchor->SetPosition({static_cast<float>(circleR), 1, 0});
    }
    auto finderFor = [&](int64_t i) -> Transform& {
        return anchor ? *anchor : w.finders[static_cast<size_t>(i) % w.finders.size()]->transform();
    };
    for (int64_t i = 0; i < P["enemies"]; ++i) {
        GameObject& go = scene.CreateObject("Enemy", &world);
        go.layer = kLayerEnemy;
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        auto& body = go.AddComponent<Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        double a = rng.Range(0.0, kTau);
        double r = circleR + rng.Range(-8.0, 8.0);
        go.transform().SetPosition({static_cast<float>(r * std::cos(a)), 0.5f, static_cast<float>(r * std::sin(a))});
        auto& e = go.AddComponent<Enemy>();
        e.Setup(finderFor(i), rng.Range(0.0, 0.1));
        w.enemies.push_back(&e);
    }
    GameObject& ui = scene.CreateObject("UI");
    ui.AddComponent<Canvas>();
    GameObject& hubLabels = scene.CreateObject("HubLabels", &ui.transform());
    hubLabels.AddComponent<UiRect>();
    hubLabels.SetActive(false);
    for (int64_t i = 0; i < P["hubs"]; ++i) {
        GameObject& go = scene.CreateObject("Hub", &world);
        float x = rng.Range(-half, half);
        float z = rng.Range(-half, half);
        go.transform().SetPosition({x, 0, z});
        std::vector<TextLabel*> labels;
        for (int k = 0; k < 4; ++k) {
            GameObject& l = scene.CreateObject("Label", &hubLabels.transform());
            l.AddComponent<UiRect>();
            labels.push_back(&l.AddComponent<TextLabel>());
        }
        go.AddComponent<Hub>().Setup(finderFor(i), std::move(labels), static_cast<int>(1 + i % 5));
    }
    auto& tweens = *scene.Service<TweenManager>();
    for (int64_t i = 0; i < P["tweens"]; ++i) {
        GameObject& go = scene.CreateObject("Rect", &ui.transform());
        auto& rect = go.AddComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = {0, 1};
        rect.anchoredPosition = {static_cast<float>(i % 64) * 12, -static_cast<float>(i / 64) * 12};
        rect.size = {10, 10};
        go.AddComponent<Image>();
        float d = rng.Range(0.25, 0.75);
        if (i % 2 == 0) {
            tweens.Scale(go.transform(), 1.25f, d).SetEase(Ease::InOutSine).SetLoops(-1, true);
        } else {
            auto& group = go.AddComponent<OpacityGroup>();
            tweens.Fade(group, 0.2f, d).SetEase(Ease::InOutSine).SetLoops(-1, true);
        }
    }
    return w;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
double Rank(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t k = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(k, 1, v.size()) - 1];
}
double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    Params P;
    if (!ParseArgs(argc, argv, P)) return 2;
    Log::SetEcho(false);
    using Clock = std::chrono::steady_clock;
    Scene scene(static_cast<uint64_t>(P["seed"]));
    scene.Settings().physics.fixedTimestep = 1 / 60.f;
    scene.GetTime().fixedDeltaTime = 1 / 60.f;
    auto t0 = Clock::now();
    World w = Build(scene, P);
    double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

    const float dt = 1 / 60.f;
    auto* physics = scene.Service<PhysicsWorld>();
    for (int64_t f = 0; f < P["warmup"]; ++f) scene.Tick(dt);
    Counts start = g_counts;
    int64_t steps0 = physics->StepCount();
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(P["frames"]));
    auto w0 = Clock::now();
    auto prev = w0;
    for (int64_t f = 0; f < P["frames"]; ++f) {
        scene.Tick(dt);
        auto now = Clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(now - prev).count());
        prev = now;
    }
    double wall = std::chrono::duration<double>(prev - w0).count();
    int64_t steps = physics->StepCount() - steps0;

    std::printf("{\"bench\": \"isles-stress\", \"params\": {");
    bool first = true;
    for (auto& [k, v] : P.v) {
        std::printf("%s\"%s\": %lld", first ? "" : ", ", k.c_str(), static_cast<long long>(v));
        first = false;
    }
    auto ms = [](double us) { return us / 1000.0; };
    std::printf("}, \"world_side_m\": %.2f, \"physics_steps_per_frame\": %.3f, \"frame_ms_median\": %.4f, "
                "\"frame_ms_p99\": %.4f, \"frame_ms_mean\": %.4f, \"wall_s\": %.4f, \"fps_wall\": %.2f, "
                "\"counts\": {\"scans\": %lld, \"candidates\": %lld, \"rays\": %lld, \"found\": %lld, "
                "\"enemy_move_frames\": %lld, \"anim_samples\": %lld, \"label_sets\": %lld}, \"build_ms\": %.1f}\n",
                w.side, static_cast<double>(steps) / static_cast<double>(P["frames"]), ms(Median(frames)),
                ms(Rank(frames, 99)), ms(Mean(frames)), wall, static_cast<double>(P["frames"]) / wall,
                static_cast<long long>(g_counts.scans - start.scans),
                static_cast<long long>(g_counts.candidates - start.candidates),
                static_cast<long long>(g_counts.rays - start.rays), static_cast<long long>(g_counts.found - start.found),
                static_cast<long long>(g_counts.enemyMoveFrames - start.enemyMoveFrames),
                static_cast<long long>(g_counts.animSamples - start.animSamples),
                static_cast<long long>(P["hubs"] * 4 * P["frames"]), buildMs);
    return 0;
}
