#pragma once
// A value between a minimum and a maximum, dragged along the slider's rectangle from left
// (minimum) to right (maximum) or set by code. Setting the value clamps it: to the minimum when it
// is below it, else to the maximum when it is above it, so with the maximum below the minimum
// the value ends at the maximum. Changing either bound clamps the value again. Listeners (code
// and the scene file's bindings, which receive the value as their argument unless they carry
// one) run whenever the value changes. A slider that is not `interactable` only shows its value
// (a progress bar): it takes no drags and is drawn without a knob.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/OperationBinding.h"
#include "platform/util/Math.h"

namespace isles {

class Slider final : public Behaviour {
    ISLES_COMPONENT(Slider)
public:
    using ListenerId = int;

    // Drawing: the track and the part of it up to the value.
    Color trackColor{0.2f, 0.2f, 0.2f, 1};
    Color fillColor{0.3f, 0.8f, 0.3f, 1};
    bool interactable = true;

    void Reflect(Archive& ar) override {
        Field(ar, "minValue", minValue_);
        Field(ar, "maxValue", maxValue_);
        Field(ar, "wholeNumbers", wholeNumbers_);
        Field(ar, "value", value_);
        Field(ar, "onValueChanged", onValueChanged_);
        Field(ar, "trackColor", trackColor);
        Field(ar, "fillColor", fillColor);
        Field(ar, "interactable", interactable);
    }
    // A loaded value outside its bounds is clamped quietly.
    void Awake() override { value_ = Clamp(value_); }

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    float value() const { return value_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
    // Where the value sits between the bounds, 0 to 1 (0 when the bounds meet or cross).
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * Clamp01(t)); }
    float Clamp(float v) const;

    ListenerId AddListener(std::function<void(float)> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { listeners_.clear(); }
    std::vector<OperationBinding>& Bindings() { return onValueChanged_; }

private:
    void Assign(float v);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    std::vector<OperationBinding> onValueChanged_;
    // Shared, so a call walks its own list of them (listeners may add or remove listeners, or
    // destroy this object) without copying the functions.
    using Call = std::shared_ptr<const std::function<void(float)>>;
    struct Listener {
        ListenerId id;
        Call call;
    };
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace isles
