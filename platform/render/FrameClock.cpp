/*
 * Measures real time between Tick calls and sleeps away the rest of each frame; both work from the
 * moment Tick last stored.
 */
#include "platform/render/FrameClock.h"

#include <algorithm>
#include <thread>

namespace isles {

// Below 1 fps counts as 1, so zero never divides.
FrameClock::FrameClock(double fps)
    : frame_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(1.0, fps)))) {}

float FrameClock::Tick() {
    Clock::time_point now = Clock::now();
    float dt = std::chrono::duration<float>(frame_).count();
    if (started_) dt = std::chrono::duration<float>(now - last_).count();
    started_ = true;
    last_ = now;
    return std::clamp(dt, 0.0f, kLongestFrame);
}

void FrameClock::WaitForNextFrame() const {
    if (started_) std::this_thread::sleep_until(last_ + frame_);
}

}  // namespace isles
