// TRenderable: one drawable element made from a render item for one draw (a
// mesh of a model, a particle set, a sprite, a sprite grid or text, a
// custom-material group), with its surface mask and its sort key. The render
// system's renderable list holds them from one collection to the next.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "base/math/Matrix4x4.h"

namespace qvapi::item {
class IGfxItem;
}

namespace engine::render {

class IRenderItem;

struct TRenderable {
    enum EKind : uint32_t {
        E_KIND_MODEL_MESH = 1,
        E_KIND_SPRITE = 2,
        E_KIND_SPRITE_GRID_OR_TEXT = 3,
        E_KIND_PARTICLE_SET = 4,
        E_KIND_CUSTOM_MATERIAL = 5
    };
    // Surface masks: 1 opaque, 2, 4 and 8 the blended surfaces.
    static constexpr uint32_t kMaskOpaque = 1;
    static constexpr uint32_t kMaskBlended = 2;
    static constexpr uint32_t kNoSortKey = 0xFFFFFFFFu;

    uint32_t uKind = 0;
    qvapi::item::IGfxItem* pItem = nullptr;  // the render item's gfx item
    IRenderItem* pRenderItem = nullptr;      // the render item it was made from
    uint32_t uMask = 0;
    // The model's draw entry or the particle set; null for a whole model or system.
    void* pElement = nullptr;
    // The draw entry's material, or the particle set's value.
    void* pElementValue = nullptr;
    uint32_t uSortKey = kNoSortKey;
    // The model's instance matrices (the first is its world matrix); models only.
    const base::global::CRntVector<base::math::CMatrix4x4>* pMatrices = nullptr;
    // The visibility test has passed while the renderable stays collected.
    uint8_t bChecked = 0;
};

}  // namespace engine::render
