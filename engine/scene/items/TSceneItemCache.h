// TSceneItemCache: an organizer's record of one scene item: the values the
// cull pass and the HUD organizer read without touching the item. The
// organizer owns the records; the item writes its mirrored values into its
// record whenever they change. All zero means free.
#pragma once

#include <cstdint>

namespace engine::render {
class IRenderItem;
}

namespace engine::scene::sceneItems {
class ISceneItem;
}

namespace engine::scene::cache {

struct TSceneItemCache {
    // Bits of m_uFlags; no others are used.
    enum EFlags : uint32_t {
        E_RENDERABLE = 0x10000,
        E_VISIBLE = 0x20000,  // the transform's visible flag
        E_CULLING = 0x40000,  // the frustum test applies
        E_IN_VIEW = 0x80000,
        E_SHOWN = 0x100000,   // the item is not hidden
        E_BOUND = 0x200000,   // attached to a scene item
        E_ROOT = 0x20000000,  // the item has no parent
        E_UPDATABLE = 0x40000000
    };

    engine::render::IRenderItem* m_pRenderItem = nullptr;  // the item's single render item, or null
    engine::scene::sceneItems::ISceneItem* m_pSceneItem = nullptr;
    float m_fCenterX = 0.0f;
    float m_fCenterY = 0.0f;
    float m_fCenterZ = 0.0f;
    float m_fRadius = 0.0f;
    uint32_t m_uFlags = 0;
    int32_t m_iOrder = 0;

    // Every field back to zero, which frees the record.
    void Reset() { *this = TSceneItemCache(); }
    // True when every bit of the mask is set.
    bool HasFlags(uint32_t uMask) const { return (m_uFlags & uMask) == uMask; }
};

}  // namespace engine::scene::cache
