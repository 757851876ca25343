#pragma once
// Small pieces shared by the UI, tween and animation tests.
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

namespace isles::test {

// Offers two operations and writes down every call, as "Name" or "Name:argument".
class Probe : public Component {
    ISLES_COMPONENT(Probe)
public:
    std::vector<std::string> calls;
    void Operations(OperationTable& t) override {
        t.Add("Ping", [this] { calls.push_back("Ping"); });
        t.Add("Say", [this](const std::string& a) { calls.push_back("Say:" + a); });
        t.Add("StartDealDamage", [this] { calls.push_back("StartDealDamage"); });
        t.Add("EndDealDamage", [this] { calls.push_back("EndDealDamage"); });
    }
};

inline void RegisterProbe() { ComponentRegistry::Instance().Register<Probe>(); }

// A rectangle anchored at its parent's bottom-left corner, pivot at its own bottom-left.
inline UiRect& CornerRect(GameObject& go, Vec2 position, Vec2 size) {
    UiRect& r = go.AddComponent<UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = position;
    r.size = size;
    return r;
}

}  // namespace isles::test
