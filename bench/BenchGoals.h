#pragma once
// Goal lines for a benchmark binary: after the table, each figure is printed beside its goal as
//   GOAL <figure>  <value> <unit>  (goal <= <limit>)  ok | MISS
// The value is the median over the runs of the benchmark (so the lines stay when the binary runs
// with --benchmark_repetitions, and aggregates never count twice). A figure is a benchmark's time
// per iteration or one of its counters, scaled; a goal whose benchmark did not run (filtered out)
// prints "not run". The binary exits 1 when a goal is missed, for tools/bench.sh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_goals {

struct Goal {
    std::string figure;     // what the line says
    std::string benchmark;  // function and arguments, e.g. "BM_FrameDispatch/10000"
    std::string counter;    // empty: real time per iteration in ns
    double scale = 1;       // value = scale × raw
    double limit = 0;
    bool atMost = true;     // false: the value must be at least the limit
    std::string unit;
};

// Keeps every non-aggregate run's time and counters, while printing the usual table.
class Collector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0 || r.error_occurred) continue;
            std::string key = r.run_name.function_name;
            if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
            auto& fig = figures_[key];
            fig[""].push_back(r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations));
            for (const auto& [name, counter] : r.counters) fig[name].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Median over the runs, or false when there was none.
    bool Median(const std::string& benchmark, const std::string& counter, double& out) const {
        auto b = figures_.find(benchmark);
        if (b == figures_.end()) return false;
        auto c = b->second.find(counter);
        if (c == b->second.end() || c->second.empty()) return false;
        std::vector<double> v = c->second;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        out = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
        return true;
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> figures_;
};

// Prints the goal lines; returns how many goals were missed.
inline int PrintGoals(const Collector& c, const std::vector<Goal>& goals) {
    int missed = 0;
    std::printf("\n");
    for (const Goal& g : goals) {
        double raw = 0;
        if (!c.Median(g.benchmark, g.counter, raw)) {
            std::printf("GOAL %-44s not run\n", g.figure.c_str());
            continue;
        }
        double v = raw * g.scale;
        bool ok = g.atMost ? v <= g.limit : v >= g.limit;
        missed += !ok;
        // A small figure that is not zero (a few allocations in a hour) must not show as 0.000.
        const bool tiny = v != 0 && std::fabs(v) < 0.001;
        std::printf(tiny ? "GOAL %-44s %12.2e %-6s (goal %s %g)  %s\n" : "GOAL %-44s %12.3f %-6s (goal %s %g)  %s\n",
                    g.figure.c_str(), v, g.unit.c_str(), g.atMost ? "<=" : ">=", g.limit, ok ? "ok" : "MISS");
    }
    std::fflush(stdout);
    return missed;
}

// The whole main of a binary with goals.
inline int RunWithGoals(int argc, char** argv, const std::vector<Goal>& goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    return PrintGoals(collector, goals) ? 1 : 0;
}

}  // namespace bench_goals
