// CSceneSlot: one of the engine's eight scene slots. Couples the scene it
// shows with a draw service, a camera, a viewport, clear settings and a list
// of the items placed in the slot; the list (and the slot's permanent items)
// move over to every scene the slot is given, so replacing the scene keeps
// them. The slot owns the scene while it shows it (DestroyScene deletes it).
#pragma once

#include "base/global/RntHash.h"
#include "base/global/RntVector.h"
#include "base/global/StrId.h"
#include "engine/spatial/Color.h"
#include "platform/d3d9/D3D9Types.h"

namespace base::res {
class CRes;
}

namespace engine::scene::sceneItems {
class ISceneItem;
class CSceneLight;
}  // namespace engine::scene::sceneItems

namespace engine::scene::services {
class ISceneDrawService;
}

namespace engine::scene {

class CScene;

class CSceneSlot {
public:
    // Initial room and growth of the item list.
    static constexpr uint32_t kItemCapacity = 128;
    static constexpr uint32_t kItemGrowBy = 32;
    // The light mask of the lights a light set adds.
    static constexpr uint32_t kLightSetMask = 0xFFFF;
    // A light-set table: scene lights by light name.
    using TLightTable = base::global::CRntHash<engine::scene::sceneItems::CSceneLight*>;

    // Draw, update and culling on, depth clearing on, colour clearing off, clear
    // colour (0, 0, 0, 1), the organizer kind of the service (not owned); then FitViewport.
    CSceneSlot(int iIndex, int iCapacity, engine::scene::services::ISceneDrawService* pService);
    // Forgets the scene without deleting it; the items are not touched.
    ~CSceneSlot();

    CSceneSlot(const CSceneSlot&) = delete;
    CSceneSlot& operator=(const CSceneSlot&) = delete;

    // The largest centred rectangle of the game area's aspect ratio inside the back buffer.
    void FitViewport();
    // The old scene lets go of the permanent items and the listed items; the
    // new one (when not null) gets the camera, the culling flag, the listed
    // items and the permanent items.
    void SetScene(CScene* pScene);
    // Releases the slot's resource, deletes every item the scene still holds
    // and the scene itself; the pointer is cleared.
    void DestroyScene(CScene*& pScene);
    CScene* GetScene() const { return m_pScene; }
    engine::scene::sceneItems::ISceneItem* GetCamera() const { return m_pCamera; }
    // The camera (not owned), given the viewport's aspect ratio and handed to the scene.
    void SetCamera(engine::scene::sceneItems::ISceneItem* pCamera);

    // Appends to the item list and adds to the scene.
    void AddItem(engine::scene::sceneItems::ISceneItem* pItem);
    // Removes the first equal entry of the list and the item from the scene.
    void RemoveItem(engine::scene::sceneItems::ISceneItem* pItem);
    // Removes the first equal entry of the list only.
    void RemoveFromList(engine::scene::sceneItems::ISceneItem* pItem);
    const base::global::CRntVector<engine::scene::sceneItems::ISceneItem*>& GetItems() const { return m_items; }

    // All six values; the camera takes the new aspect ratio (kept when the height is 0).
    void SetViewport(const d3d9::D3DVIEWPORT9& viewport);
    void GetViewport(d3d9::D3DVIEWPORT9& out) const { out = m_viewport; }
    const d3d9::D3DVIEWPORT9& GetViewport() const { return m_viewport; }
    float GetWidth() const { return static_cast<float>(m_viewport.Width); }
    float GetHeight() const { return static_cast<float>(m_viewport.Height); }

    // Colour clearing as given; depth clearing on.
    void SetColorClear(bool bClear);
    bool IsColorClear() const { return m_bClearColor; }
    bool IsDepthClear() const { return m_bClearDepth; }
    const engine::spatial::CColor& GetClearColor() const { return m_clearColor; }
    // Stored and handed to the scene.
    void SetCulling(bool bCulling);
    bool IsCullingEnabled() const { return m_bCulling; }
    void SetDrawEnabled(bool bEnabled) { m_bDrawEnabled = bEnabled; }
    bool IsDrawEnabled() const { return m_bDrawEnabled; }
    void SetUpdateEnabled(bool bEnabled) { m_bUpdateEnabled = bEnabled; }
    bool IsUpdateEnabled() const { return m_bUpdateEnabled; }

    // Hides or shows the scene's items; the permanent items are shown afterwards.
    void SetAllHidden(bool bHidden);
    // SetHidden on the scene's item of the name; false without scene or item.
    bool SetItemHiddenByName(const char* pName, bool bHidden);
    // A named option of the draw service.
    void SetOption(base::global::CStrId key, const float value[4]);
    // The first permanent item; the second is cleared.
    void SetDefaultLight(engine::scene::sceneItems::ISceneItem* pLight);
    // Permanent item 0 or 1; null otherwise.
    engine::scene::sceneItems::ISceneItem* GetPermanentItem(int iIndex) const;

    // The scene's update, when there is a scene and update is enabled.
    void Update(float dt);
    // The scene's draw through the service, when there is a scene and draw is enabled.
    void Render();
    // True when Render would clear the colour of the whole frame first, so
    // that the slots drawn before it need not draw.
    bool HidesEarlierSlots();

    // A new scene (possibly empty, owned by the caller) built from the level's
    // scene description; null when it cannot be made.
    CScene* LoadLevelScene(const char* pPrefix, const char* pLevel, const char* pScenario, bool bFlag);
    // Loads the light set into the table and adds its lights to the slot's scene.
    void AddLightSet(const char* pPath, TLightTable& lights);

    // The resource released when the slot destroys its scene.
    void SetResource(base::res::CRes* pRes) { m_pResource = pRes; }
    base::res::CRes* GetResource() const { return m_pResource; }
    int GetIndex() const { return m_iIndex; }
    int GetOrganizerKind() const { return m_iOrganizerKind; }
    int GetCapacity() const { return m_iCapacity; }
    engine::scene::services::ISceneDrawService* GetDrawService() const { return m_pDrawService; }

private:
    // The camera's aspect ratio from the viewport; nothing for a zero height.
    void ApplyCameraAspect();

    int m_iIndex = 0;
    engine::scene::sceneItems::ISceneItem* m_pCamera = nullptr;
    base::res::CRes* m_pResource = nullptr;
    engine::scene::services::ISceneDrawService* m_pDrawService = nullptr;
    engine::scene::sceneItems::ISceneItem* m_pPermanentItem1 = nullptr;
    engine::scene::sceneItems::ISceneItem* m_pPermanentItem2 = nullptr;
    CScene* m_pScene = nullptr;
    bool m_bCulling = true;
    base::global::CRntVector<engine::scene::sceneItems::ISceneItem*> m_items;
    bool m_bDrawEnabled = true;
    bool m_bUpdateEnabled = true;
    d3d9::D3DVIEWPORT9 m_viewport;
    int m_iOrganizerKind = 0;
    int m_iCapacity = 0;
    bool m_bClearColor = false;
    bool m_bClearDepth = true;
    engine::spatial::CColor m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace engine::scene
