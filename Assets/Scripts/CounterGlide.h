#pragma once
// A shown amount that glides towards the real one (the money and diamond counters): each frame it
// closes ten times the frame's share of the gap, and within a hundredth it snaps on, so a counter
// rolls up rather than jumps and still ends on the exact amount.

class CounterGlide {
public:
    static constexpr float kRate = 10;
    static constexpr float kSnapDistance = 0.01f;

    // The shown amount after a frame of `dt` seconds.
    static float Step(float shown, float target, float dt);
};
