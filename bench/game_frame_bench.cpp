// Frames of the real game scene, as the command line plays it (`isles --scene 1 --autoplay`):
//  - BM_GameSceneFrame: an idle scene after a minute with nobody at the controls (the floor);
//  - BM_GamePlayedFrame: a played frame, the autoplay bot at the controls, after a minute of play;
//    the time is the game's tick alone (the bot's step before it is not timed);
//  - BM_GameHour/1 and /10: an hour of game time with the bot, the second with ten times the trees
//    and rocks (each one copied on a ring around itself); the iteration time is the whole hour's
//    wall time, bot included, and the counters give the tick's median, p99 and worst frame.
// An allocation counter replaces the global operator new of this binary. A tick in which a
// component is created or destroyed is a spawn (spawns and their clean-up allocate by nature). A
// reveal brings to life objects that were in the scene but never ran: the tick that wakes them
// (Awake) and the next one when it runs their Start are their spawn too, and are counted apart as
// `waking frames` (with `allocs in waking frames`). `allocs/steady frame` is the mean number of
// heap allocations of the other ticks; `allocs/steady frame, waking included` counts every tick
// that created and destroyed nothing, the waking ones with them. Bullet's memory comes from the
// physics layer's pool, which asks operator new when it runs dry, so Bullet's heap allocations
// count too; so do Recast's and Detour's, from the navigation layer's pool in the same way (on the
// navigation thread as well, while the frame runs).
// ISLES_SLOW_FRAMES=1 prints each tick of an hour over 2 ms with its CLOCK_MONOTONIC start and end
// (nanoseconds), to pick those frames out of a `perf record -k mono` of the run.
// ISLES_ALLOC_TRACE=1 also prints where the steady frames of the played frame and of each hour
// allocate (the hour's after its first minute): the call stacks (as binary offsets, for `addr2line -Cfipe`), most frequent first, those of waking
// frames marked.
// Goals (printed after the table): tick median <= 15 us, p99 <= 100 us, no frame over 2 ms in the
// hour, the hour <= 10 s of wall time (10x nodes <= 30 s), 0 allocations per steady frame. The
// wall times are twice those of a five-island scene: the game scene is the whole nine-island world.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>

#include <nlohmann/json.hpp>

#include "BenchGoals.h"
#include "app/AutoPlay.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneList.h"
#include "platform/util/Log.h"

// ---- Allocation counter ----

namespace {
std::atomic<uint64_t> g_allocations{0};

// Call stacks of allocations, kept in fixed storage (the tracer must not allocate itself).
struct AllocTrace {
    static constexpr int kDepth = 22;
    static constexpr int kMax = 50000;
    struct Stack {
        int depth;
        bool woke;  // in a frame that woke components
        std::size_t size;
        void* frames[kDepth];
    };
    // The navigation thread allocates too, while the frame runs: taking a place is atomic.
    std::atomic<bool> armed{false};
    std::atomic<int> count{0};
    Stack stacks[kMax];

    int Count() const { return std::min(count.load(), kMax); }
    void Record(std::size_t size) {
        thread_local bool inside = false;  // backtrace itself must not recurse into here
        if (!armed.load(std::memory_order_relaxed) || inside) return;
        const int i = count.fetch_add(1);
        if (i >= kMax) return;
        inside = true;
        Stack& s = stacks[i];
        s.woke = false;
        s.size = size;
        s.depth = backtrace(s.frames, kDepth);
        inside = false;
    }
};
AllocTrace* g_trace = nullptr;

void* Allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trace) g_trace->Record(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace isles;

namespace {

constexpr float kDt = 1 / 60.f;
constexpr int kWarmupFrames = 3600;   // a minute of play before anything is measured
constexpr int kHourFrames = 216000;
constexpr uint64_t kSeed = 7;

std::string SourcePath(const char* rel) { return std::string(ISLES_SOURCE_DIR) + "/" + rel; }

// ---- Ten times the trees and rocks ----

bool IsNode(const nlohmann::json& o) {
    if (!o.contains("components")) return false;
    for (const auto& c : o["components"]) {
        std::string t = c.value("type", "");
        if (t == "Tree" || t == "Rock") return true;
    }
    return false;
}

void CollectIds(const nlohmann::json& o, std::vector<std::string>& ids) {
    if (o.contains("id") && o["id"].is_string()) ids.push_back(o["id"]);
    if (o.contains("children"))
        for (const auto& ch : o["children"]) CollectIds(ch, ids);
}

// Every string naming one of the copied ids is renamed, so the copy's references stay inside it.
void Rename(nlohmann::json& v, const std::vector<std::string>& ids, const std::string& suffix) {
    if (v.is_string()) {
        if (std::find(ids.begin(), ids.end(), v.get<std::string>()) != ids.end()) v = v.get<std::string>() + suffix;
    } else if (v.is_array() || v.is_object()) {
        for (auto& e : v) Rename(e, ids, suffix);
    }
}

void MultiplyNodes(nlohmann::json& parent, int factor) {
    if (!parent.contains("children")) return;
    nlohmann::json& children = parent["children"];
    nlohmann::json added = nlohmann::json::array();
    float halfSide = 11;  // islands are 24 m squares; keep a metre off the edge
    for (const auto& c : parent["components"])
        if (c.value("type", "") == "BoxCollider" && c.contains("size"))
            halfSide = c["size"][0].get<float>() * 0.5f - 1;
    for (const auto& child : children) {
        if (!IsNode(child)) continue;
        std::vector<std::string> ids;
        CollectIds(child, ids);
        for (int k = 1; k < factor; ++k) {
            nlohmann::json copy = child;
            Rename(copy, ids, "_x" + std::to_string(k));
            float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(factor - 1);
            auto pos = child.value("position", std::vector<float>{0, 0, 0});
            pos[0] = std::clamp(pos[0] + 2.0f * std::cos(a), -halfSide, halfSide);
            pos[2] = std::clamp(pos[2] + 2.0f * std::sin(a), -halfSide, halfSide);
            copy["position"] = pos;
            added.push_back(std::move(copy));
        }
    }
    for (auto& a : added) children.push_back(std::move(a));
}

// The game scene with `factor` times its trees and rocks, written beside the build.
std::string DenseGameScene(int factor) {
    std::ifstream in(SourcePath("Assets/Scenes/Game.json"));
    nlohmann::json doc = nlohmann::json::parse(in);
    for (auto& o : doc["objects"])
        if (o.value("tag", "") == "Island") MultiplyNodes(o, factor);
    std::string path = "game_nodes_x" + std::to_string(factor) + ".json";
    std::ofstream(path) << doc.dump();
    return path;
}

// ---- A played game ----

struct PlayedGame {
    SceneHost host;
    AutoPlay bot{kSeed};
    std::string error;
    bool lastWoke = false;  // the last frame woke revealed objects

    explicit PlayedGame(int nodeFactor) : host(List(), kSeed) {
        Log::SetEcho(false);
        host.SetDeterministicLoads(true);
        auto errors = nodeFactor == 1 ? host.OpenIndex(1) : host.Open(DenseGameScene(nodeFactor), 1);
        if (!errors.empty()) error = errors.front();
    }
    static SceneList List() {
        SceneList list;
        list.Load(SourcePath("Assets/Scenes/SceneList.json"));
        return list;
    }
    Scene& scene() { return *host.Current(); }

    // One frame: the bot's step, then the timed tick. Returns the tick's seconds.
    double Frame(uint64_t& allocations, bool& steady, bool& woke) {
        bot.Step(scene());
        // New components are appended to the scene's list: a frame that keeps its size and its
        // last entry created nothing (and destroyed nothing) that outlived it.
        const Scene* was = &scene();
        const auto& all = scene().AllComponents();
        size_t before = all.size();
        const Component* last = all.empty() ? nullptr : all.back();
        const uint64_t awakenings = scene().Awakenings(), starts = scene().Starts();
        uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        if (g_trace) g_trace->armed = true;
        auto t0 = std::chrono::steady_clock::now();
        host.Tick(kDt);
        auto t1 = std::chrono::steady_clock::now();
        if (g_trace) g_trace->armed = false;
        allocations = g_allocations.load(std::memory_order_relaxed) - a0;
        const auto& after = scene().AllComponents();
        steady = &scene() == was && after.size() == before && (after.empty() ? nullptr : after.back()) == last;
        // A reveal's two frames: the one that wakes, and the next when it runs their Start.
        const bool wakes = scene().Awakenings() != awakenings;
        woke = steady && (wakes || (lastWoke && scene().Starts() != starts));
        lastWoke = steady && wakes;
        return std::chrono::duration<double>(t1 - t0).count();
    }
};

// Median, p99 (nearest rank) and worst of frame times, and the allocation figure.
struct FrameStats {
    std::vector<double> seconds;
    uint64_t steadyFrames = 0, steadyAllocations = 0, framesAllocating = 0;
    uint64_t wakingFrames = 0, wakingAllocations = 0;

    void Add(double s, uint64_t allocations, bool steady, bool woke) {
        seconds.push_back(s);
        if (!steady) return;
        ++steadyFrames;
        steadyAllocations += allocations;
        framesAllocating += allocations > 0;
        wakingFrames += woke;
        if (woke) wakingAllocations += allocations;
    }
    void Report(benchmark::State& state) {
        std::vector<double> v = seconds;
        std::sort(v.begin(), v.end());
        auto rank = [&v](double p) {
            size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
            return v[std::clamp<size_t>(k, 1, v.size()) - 1];
        };
        state.counters["tick_med_us"] = rank(0.5) * 1e6;
        state.counters["tick_p99_us"] = rank(0.99) * 1e6;
        state.counters["tick_max_us"] = v.back() * 1e6;
        double steady = static_cast<double>(std::max<uint64_t>(steadyFrames, 1));
        double quiet = static_cast<double>(std::max<uint64_t>(steadyFrames - wakingFrames, 1));
        state.counters["allocs/steady frame"] = static_cast<double>(steadyAllocations - wakingAllocations) / quiet;
        state.counters["allocs/steady frame, waking included"] = static_cast<double>(steadyAllocations) / steady;
        state.counters["allocating steady frames %"] = 100.0 * static_cast<double>(framesAllocating) / steady;
        state.counters["waking frames"] = static_cast<double>(wakingFrames);
        state.counters["allocs in waking frames"] = static_cast<double>(wakingAllocations);
    }
};

// The idle scene: nobody at the controls.
void BM_GameSceneFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Scene scene(1);
    auto errors = LoadSceneFile(scene, SourcePath("Assets/Scenes/Game.json"));
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        return;
    }
    for (int i = 0; i < 3600; ++i) scene.Tick(kDt);
    for (auto _ : state) scene.Tick(kDt);
    state.counters["components"] = static_cast<double>(scene.AllComponents().size());
}

// Prints the traced stacks, grouped and most frequent first, as offsets into their binaries.
void PrintAllocTrace(const AllocTrace& trace, uint64_t steadyFrames) {
    std::vector<int> order;
    for (int i = 0; i < trace.Count(); ++i) order.push_back(i);
    auto key = [&trace](int i) {
        const auto& s = trace.stacks[i];
        std::vector<void*> k(s.frames, s.frames + s.depth);
        k.push_back(reinterpret_cast<void*>(static_cast<uintptr_t>(s.woke)));
        k.push_back(reinterpret_cast<void*>(static_cast<uintptr_t>(s.size)));
        return k;
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    std::vector<std::pair<int, int>> groups;  // count, representative
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j < order.size() && key(order[j]) == key(order[i])) ++j;
        groups.push_back({static_cast<int>(j - i), order[i]});
        i = j;
    }
    std::sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "allocations in %llu steady frames: %d traced\n",
                 static_cast<unsigned long long>(steadyFrames), trace.Count());
    for (auto [n, i] : groups) {
        std::fprintf(stderr, "%d x %zu bytes%s\n", n, trace.stacks[i].size,
                     trace.stacks[i].woke ? " (in a frame that woke components)" : "");
        const auto& s = trace.stacks[i];
        for (int f = 1; f < s.depth; ++f) {  // skip the tracer (the counter is inlined into it or next)
            Dl_info info{};
            if (dladdr(s.frames[f], &info) && info.dli_fname)
                std::fprintf(stderr, "  %s 0x%lx\n", info.dli_fname,
                             static_cast<unsigned long>(static_cast<char*>(s.frames[f]) -
                                                        static_cast<char*>(info.dli_fbase)) - 1);
        }
    }
}

// ISLES_ALLOC_TRACE=1: arms the tracer (kept storage, cleared) and returns whether it is on.
AllocTrace* g_traceStore = nullptr;
bool StartAllocTrace() {
    const char* traceEnv = std::getenv("ISLES_ALLOC_TRACE");
    if (!traceEnv || !*traceEnv || *traceEnv == '0') return false;
    static AllocTrace trace;
    g_traceStore = &trace;
    trace.count = 0;
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before anything is traced
    g_trace = &trace;
    return true;
}

// A frame whose allocations stay traced only when it was steady (spawns allocate by nature).
double TracedFrame(PlayedGame& game, uint64_t& allocations, bool& steady, bool& woke) {
    const int mark = g_trace ? g_trace->Count() : 0;
    double s = game.Frame(allocations, steady, woke);
    if (g_trace) {
        if (!steady) g_trace->count = mark;
        for (int k = mark; k < g_trace->Count(); ++k) g_trace->stacks[k].woke = woke;
    }
    return s;
}

void BM_GamePlayedFrame(benchmark::State& state) {
    PlayedGame game(1);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    uint64_t allocations = 0;
    bool steady = false, woke = false;
    for (int i = 0; i < kWarmupFrames; ++i) game.Frame(allocations, steady, woke);
    FrameStats stats;
    const bool tracing = StartAllocTrace();
    for (auto _ : state) {
        double s = TracedFrame(game, allocations, steady, woke);
        state.SetIterationTime(s);
        stats.Add(s, allocations, steady, woke);
    }
    g_trace = nullptr;
    stats.Report(state);
    if (tracing) PrintAllocTrace(*g_traceStore, stats.steadyFrames);
}

void BM_GameHour(benchmark::State& state) {
    PlayedGame game(static_cast<int>(state.range(0)));
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    FrameStats stats;
    stats.seconds.reserve(kHourFrames);
    const char* slowEnv = std::getenv("ISLES_SLOW_FRAMES");
    const bool slowFrames = slowEnv && *slowEnv && *slowEnv != '0';
    bool tracing = false;
    for (auto _ : state) {
        uint64_t allocations = 0;
        bool steady = false, woke = false;
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kHourFrames; ++f) {
            if (f == kWarmupFrames) tracing = StartAllocTrace();
            double s = TracedFrame(game, allocations, steady, woke);
            // The first minute (loading, first spawns) counts for the wall time only.
            if (f >= kWarmupFrames) stats.Add(s, allocations, steady, woke);
            if (slowFrames && s > 2e-3) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const long long end = now.tv_sec * 1000000000LL + now.tv_nsec;
                std::fprintf(stderr, "slow frame %d: %.3f ms, monotonic %lld..%lld\n", f, s * 1e3,
                             end - static_cast<long long>(s * 1e9), end);
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    g_trace = nullptr;
    stats.Report(state);
    if (tracing) PrintAllocTrace(*g_traceStore, stats.steadyFrames);
    state.counters["components"] = static_cast<double>(game.scene().AllComponents().size());
}

}  // namespace

BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayedFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameHour)->Arg(1)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    using bench_goals::Goal;
    return bench_goals::RunWithGoals(
        argc, argv,
        {
            Goal{"played frame: tick median", "BM_GamePlayedFrame", "tick_med_us", 1, 15, true, "us"},
            Goal{"played frame: tick p99", "BM_GamePlayedFrame", "tick_p99_us", 1, 100, true, "us"},
            Goal{"played frame: allocations per steady frame", "BM_GamePlayedFrame", "allocs/steady frame", 1, 0,
                 true, ""},
            Goal{"hour: tick median", "BM_GameHour/1", "tick_med_us", 1, 15, true, "us"},
            Goal{"hour: tick p99", "BM_GameHour/1", "tick_p99_us", 1, 100, true, "us"},
            Goal{"hour: worst frame", "BM_GameHour/1", "tick_max_us", 1e-3, 2, true, "ms"},
            Goal{"hour: wall time, bot included", "BM_GameHour/1", "", 1e-9, 10, true, "s"},
            Goal{"hour: allocations per steady frame", "BM_GameHour/1", "allocs/steady frame", 1, 0, true, ""},
            Goal{"hour, 10x trees and rocks: wall time", "BM_GameHour/10", "", 1e-9, 30, true, "s"},
            Goal{"hour, 10x trees and rocks: worst frame", "BM_GameHour/10", "tick_max_us", 1e-3, 2, true, "ms"},
        });
}
