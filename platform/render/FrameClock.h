#pragma once
// Real frame times and the frame cap. A frame that took very long (the window was dragged, the
// process stopped in a debugger) counts as at most a quarter second, so the game never leaps.
#include <chrono>

namespace isles {

class FrameClock {
public:
    explicit FrameClock(double framesPerSecond);

    // Real seconds since the previous call (the first call gives one frame's worth).
    float Tick();
    // Sleeps until one frame's time has passed since the latest Tick.
    void WaitForNextFrame() const;

    static constexpr float kLongestFrame = 0.25f;

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration frame_;
    Clock::time_point last_{};
    bool started_ = false;
};

}  // namespace isles
