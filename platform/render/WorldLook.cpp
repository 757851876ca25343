#include "platform/render/WorldLook.h"

namespace isles {

namespace {

bool Numbers(const nlohmann::json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

}  // namespace

WorldLook WorldLook::FromSettings(const nlohmann::json& s) {
    WorldLook look;
    if (!s.is_object()) return look;
    float v[3];
    if (s.contains("backgroundColor") && Numbers(s["backgroundColor"], 3, v)) look.background = {v[0], v[1], v[2], 1};
    if (s.contains("sunDirection") && Numbers(s["sunDirection"], 3, v) && Vec3(v[0], v[1], v[2]).Length() > 0)
        look.sunDirection = {v[0], v[1], v[2]};
    if (s.contains("ambientLight") && s["ambientLight"].is_number())
        look.ambient = Clamp01(s["ambientLight"].get<float>());
    return look;
}

}  // namespace isles
