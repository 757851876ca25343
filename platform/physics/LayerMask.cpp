/*
 * Turns layer names into a 32-bit set and back. A mask made from names keeps them as its source
 * and caches the bits for one scene; a mask made from bits gets names only when it is written.
 * Loading stores names alone, and the first Bits(scene) call resolves them.
 */
#include "platform/physics/LayerMask.h"

#include <charconv>

#include "platform/core/SceneContext.h"
#include "platform/util/Log.h"

namespace isles {

LayerMask LayerMask::FromBits(uint32_t bits) {
    LayerMask m;
    m.bits_ = bits;
    return m;
}

// The whole string must be a number from 0 to 31: "3a" and "32" both fail and are then tried as
// layer names.
static bool ParseLayerIndex(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0 && out < 32;
}

static uint32_t ResolveNames(const SceneContext& scene, const std::vector<std::string>& names) {
    uint32_t bits = 0;
    for (const std::string& n : names) {
        int layer = -1;
        if (n == "Everything") {
            bits = 0xffffffffu;
            continue;
        }
        if (n == "Nothing") continue;
        // An index is tried before a name, so "3" sets bit 3 (value 8) even if some layer is
        // called "3". The lookup overwrites whatever a failed parse left in layer.
        if (ParseLayerIndex(n, layer) || (layer = scene.LayerFromName(n)) >= 0) {
            bits |= 1u << layer;
        } else {
            Log::Warning("Layer mask names unknown layer '" + n + "'");
        }
    }
    return bits;
}

LayerMask LayerMask::FromNames(const SceneContext& scene, const std::vector<std::string>& names) {
    LayerMask m;
    m.names_ = names;
    m.fromNames_ = true;
    m.bits_ = ResolveNames(scene, names);
    m.resolvedFor_ = &scene;
    return m;
}

// Names are resolved again when asked for a different scene, as the same name may have another
// index there.
uint32_t LayerMask::Bits(const SceneContext& scene) const {
    if (fromNames_ && resolvedFor_ != &scene) {
        const_cast<LayerMask*>(this)->bits_ = ResolveNames(scene, names_);
        resolvedFor_ = &scene;
    }
    return bits_;
}

void LayerMask::PrepareForWriting() {
    if (fromNames_) return;
    // A mask made in code has no names: write its layers by index, which reads back the same.
    names_.clear();
    // Bits 0b101 become "0" and "2"; an empty mask becomes an empty list.
    if (bits_ == 0xffffffffu) {
        names_.push_back("Everything");
        return;
    }
    for (int i = 0; i < 32; ++i)
        if ((bits_ >> i) & 1u) names_.push_back(std::to_string(i));
}

void FieldValue(Archive& ar, const char* name, LayerMask& mask) {
    if (!ar.Loading()) {
        mask.PrepareForWriting();
        FieldValue(ar, name, mask.NamesForArchive());
        return;
    }
    // Only a present field replaces the mask.
    std::vector<std::string> names;
    size_t n = 0;
    if (!ar.BeginList(name, n)) return;
    names.resize(n);
    for (size_t i = 0; i < n; ++i) FieldValue(ar, nullptr, names[i]);
    ar.EndList();
    // Starting from a fresh mask drops the old bits, so Bits() without a scene gives 0 until the
    // names are resolved.
    mask = LayerMask();
    mask.NamesForArchive() = std::move(names);
    mask.MarkLoaded();
}

}  // namespace isles
