#pragma once
// Shared by the benchmarks that print goal and ratio lines after the table: collects every
// iteration run (each repetition and each round; the aggregate rows are left out) under the
// benchmark's base name, the part before the first '/', so the lines survive
// --benchmark_repetitions and benchmarks registered in alternating rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace isles::bench {

class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0 || r.error_occurred) continue;
            std::string name = r.benchmark_name();
            name = name.substr(0, name.find('/'));
            ns_[name].push_back(r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations));
            for (auto& [key, counter] : r.counters) counters_[name + "." + key].push_back(counter.value);
        }
    }
    // The median time per iteration in ns over every run of `name`, NaN when it did not run.
    double Median(const std::string& name) const { return MedianOf(ns_, name); }
    // The median of a user counter over the runs of `name`.
    double Counter(const std::string& name, const std::string& key) const {
        return MedianOf(counters_, name + "." + key);
    }

private:
    static double MedianOf(const std::map<std::string, std::vector<double>>& m, const std::string& key) {
        auto it = m.find(key);
        if (it == m.end() || it->second.empty()) return std::nan("");
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> ns_;
    std::map<std::string, std::vector<double>> counters_;
};

}  // namespace isles::bench
