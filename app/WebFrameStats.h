#pragma once
// Frame times measured in the page (milliseconds of work per game frame, drawing excluded): the
// mean, the median, the 95th percentile and the worst, over the last kWindow frames.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace isles {

class WebFrameStats {
public:
    static constexpr size_t kWindow = 600;

    void Add(double ms) {
        if (times_.size() < kWindow) times_.push_back(ms);
        else times_[next_] = ms;
        next_ = (next_ + 1) % kWindow;
    }

    nlohmann::json Summary() const {
        if (times_.empty()) return nlohmann::json::object();
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double t : sorted) sum += t;
        auto at = [&sorted](double q) { return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]; };
        return {{"frames", sorted.size()}, {"mean", sum / static_cast<double>(sorted.size())},
                {"median", at(0.5)}, {"p95", at(0.95)}, {"max", sorted.back()}};
    }

private:
    std::vector<double> times_;
    size_t next_ = 0;
};

}  // namespace isles
