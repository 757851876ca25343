/*
 * Advances a scene by one fixed 1/60 s frame per call, in the order script, bot, tick, with the
 * recorder bracketing the first two.
 */
#include "app/RunLoop.h"

#include "platform/scene/StateHash.h"

namespace isles {

bool RunLoop::Frame() {
    Scene* scene = host_.Current();
    if (!scene) return false;
    const double now = static_cast<double>(frame_) / kFramesPerSecond;
    if (recorder_) recorder_->BeforeDrivers(*scene, now);
    script_.Apply(*scene, now);
    if (beforeBot) beforeBot(*scene);
    if (bot_) bot_->Step(*scene);
    if (recorder_) recorder_->AfterDrivers(*scene);
    host_.Tick(1.0f / kFramesPerSecond);
    ++frame_;
    // The tick may have replaced the scene, so the pointer taken above is not reused from here on.
    if (!host_.Current()) return false;
    if (hashSeconds && frame_ % kFramesPerSecond == 0) {
        hashes_.push_back(StateHash(*host_.Current()));
        if (onSecond) onSecond(static_cast<int>(hashes_.size()), hashes_.back());
    }
    return true;
}

}  // namespace isles
