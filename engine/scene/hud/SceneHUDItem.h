// CSceneHUDItem: base of the scene items of the HUD slots (category 1). It owns
// one render item, made by the subclass's constructor from the render system's
// factories and deleted with the item; activating and deactivating the scene
// item initialise and release that render item's graphics item.
#pragma once

#include "engine/render/hud/SClipRect.h"
#include "engine/scene/items/SceneItem.h"

namespace engine::scene::sceneItems {

class CSceneHUDItem : public CSceneItem {
public:
    // Category 1 (a HUD item), no render item yet.
    CSceneHUDItem();
    // Deletes the render item.
    ~CSceneHUDItem() override;

    // Lets the render item build what it needs before the resource arrives.
    void Activate() override;
    // Hands the render item's graphics item back for release.
    void Deactivate() override;
    // Appends the one render item (nothing when its creation failed).
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    // Nothing after the node update.
    void OnAfterUpdate() override {}

    // The rectangle record given last, read back from its stored form
    // (centre, half size less the border, border); the whole unit area before any.
    void GetRect(engine::render::SClipRect& out) const;

    // The owned render item, or null.
    engine::render::IRenderItem* GetRenderItem() const { return m_pRenderItem; }

protected:
    // The viewport width and height of the scene's slot; false without a scene or slot.
    static bool SceneViewportSize(engine::scene::CScene* pScene, float& fWidth, float& fHeight);

    // Keeps the rectangle record in its stored form. The render items clamp
    // their copy to the unit area they draw in; this one reads back as given.
    void StoreRect(const engine::render::SClipRect& rect);

    engine::render::IRenderItem* m_pRenderItem = nullptr;
    float m_afRect[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f};
};

}  // namespace engine::scene::sceneItems
