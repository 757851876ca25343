#pragma once
// A set of the scene's 32 layers. Scene files write a mask as a list of layer names
// (["Destructible", "Enemy"]; "Everything" stands for all layers, a number for a layer by index);
// the names are resolved against the scene's layer names the first time the mask is used.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace isles {

class SceneContext;

class LayerMask {
public:
    LayerMask() = default;
    static LayerMask FromBits(uint32_t bits);
    static LayerMask Everything() { return FromBits(0xffffffffu); }
    static LayerMask Nothing() { return FromBits(0); }
    static LayerMask Layer(int layer) { return FromBits(layer >= 0 && layer < 32 ? 1u << layer : 0u); }
    // Names are resolved against `scene`; unknown names are logged once and left out.
    static LayerMask FromNames(const SceneContext& scene, const std::vector<std::string>& names);

    // The bit set; a mask loaded from names resolves them against `scene` here.
    uint32_t Bits(const SceneContext& scene) const;
    // For masks made from bits (or already resolved ones).
    uint32_t Bits() const { return bits_; }
    bool Contains(const SceneContext& scene, int layer) const {
        return layer >= 0 && layer < 32 && (Bits(scene) >> layer) & 1u;
    }
    const std::vector<std::string>& Names() const { return names_; }

    // Field-list support (see FieldValue below).
    std::vector<std::string>& NamesForArchive() { return names_; }
    void MarkLoaded() { fromNames_ = true; resolvedFor_ = nullptr; }
    void PrepareForWriting();

private:
    uint32_t bits_ = 0;
    std::vector<std::string> names_;               // as written in the scene file
    mutable const SceneContext* resolvedFor_ = nullptr;  // names_ resolved into bits_ for this scene
    bool fromNames_ = false;
};

// A mask is a list of layer names in scene files.
void FieldValue(Archive& ar, const char* name, LayerMask& mask);

}  // namespace isles
