/*
 * Keeps a value within bounds and reports changes to bindings first, then to code listeners. The
 * notifying setters all go through Assign, which clamps, compares, stores and only then notifies,
 * so callbacks already see the new value.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/util/FloatChars.h"
#include "platform/util/ScratchList.h"

namespace isles {

float Slider::Clamp(float v) const {
    if (v < minValue_) v = minValue_;
    else if (v > maxValue_) v = maxValue_;
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return wholeNumbers_ ? std::nearbyint(v) : v;
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Assign(value_);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Assign(value_);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Assign(value_);
}

void Slider::SetValue(float v) { Assign(v); }

float Slider::normalizedValue() const {
    float span = maxValue_ - minValue_;
    // With bounds 10 and 30, a value of 15 gives 0.25.
    return span > 0 ? Clamp01((value_ - minValue_) / span) : 0.0f;
}

void Slider::Assign(float v) {
    float next = Clamp(v);
    // An unchanged result notifies nobody: with whole numbers on, going from 3 to 3.2 rounds back
    // to 3. This also ends the recursion when a listener sets the same value again.
    if (next == value_) return;
    value_ = next;
    char buf[32];
    std::string text(buf, ShortestChars(buf, buf + sizeof buf, next));
    // Listeners may add or remove listeners, or destroy this slider: work on copies.
    auto bindings = onValueChanged_;
    ScratchList<Call>::Lease calls(ScratchList<Call>::ForThread());
    for (const auto& l : listeners_) calls->push_back(l.call);
    Ref<Slider> self(this);
    for (const auto& b : bindings) b.Invoke(text);
    // Listeners get next rather than value_, so this round reports one number even if a callback
    // sets another.
    for (const Call& call : *calls) {
        if (!self) break;
        (*call)(next);
    }
}

Slider::ListenerId Slider::AddListener(std::function<void(float)> listener) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::make_shared<const std::function<void(float)>>(std::move(listener))});
    return id;
}

void Slider::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace isles
