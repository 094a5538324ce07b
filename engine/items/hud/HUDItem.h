// CHUDItem: base of the HUD item handles (sprite, sprite grid, text, screen
// fade). Each owns one scene HUD item, made by the concrete handle's
// constructor (allocator tag 9), and forwards its operations to it; without
// a scene item (its allocation failed) every operation does nothing.
#pragma once

#include "engine/items/IItem.h"

namespace base::math {
class CVector2D;
}

namespace engine::scene::sceneItems {
class CSceneHUDItem;
}

namespace engine::items::hud {

class CHUDItem : public IItem {
public:
    // Kind 0, resource type 10, order 0, depth 0; flags bit 0 (owns a scene item).
    explicit CHUDItem(uint32_t uId);
    // Deletes the scene item (which leaves its scene when still in one).
    ~CHUDItem() override;

    // Activates the scene item (its render item is made ready).
    void Init() override;
    // Deactivates the scene item (its render item lets its graphics go).
    void Release() override;
    void* GetSubItem() override { return nullptr; }
    // Hands the resource (a texture or font resource) to the scene item.
    void OnResourceSet() override;
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override;
    // Hands the order to the scene item (the HUD organizer draws higher orders first).
    void OnOrderSet() override;

    // Places the item at (x, y, 0) with depth 0; the fade keeps the value as
    // its depth and ignores the position. The order is applied again.
    virtual void SetPosition(const base::math::CVector2D& vPosition, float fValue);
    // The scene item's visibility; false without one.
    virtual bool IsVisible();
    virtual void SetVisible(bool bVisible);
    // The same as GetSceneItem.
    virtual engine::scene::sceneItems::ISceneItem* GetSceneHUDItem() { return GetSceneItem(); }

    float GetDepthValue() const { return m_fDepth; }

protected:
    float m_fDepth = 0.0f;
    // Owned; null only when its allocation failed.
    engine::scene::sceneItems::CSceneHUDItem* m_pSceneItem = nullptr;
};

}  // namespace engine::items::hud
