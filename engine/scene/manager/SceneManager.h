// CSceneManager: owns the eight scene slots and their draw services. Updates
// and draws the slots in a fixed order every frame (0, 1, 3, 6, 7, 2), draws
// the two loading-screen slots (4, 5) from the loading-screen callback only,
// and owns the default directional light that slot 0 keeps in every scene.
// The engine facade is its only client.
#pragma once

#include "base/global/ParamFunctor.h"
#include "base/global/RntVector.h"
#include "engine/scene/manager/SceneSlot.h"

namespace engine::scene::sceneItems {
class ISceneItem;
class CSceneLightDirectional;
}  // namespace engine::scene::sceneItems

namespace engine::scene::services {
class ISceneDrawService;
}

namespace engine::scene {

class CScene;

class CSceneManager {
public:
    static constexpr int kSlotCount = 8;
    static constexpr int kDrawOrderCount = 6;
    // Update and draw order of the slots.
    static constexpr int kDrawOrder[kDrawOrderCount] = {0, 1, 3, 6, 7, 2};
    // The loading-screen slots, drawn by DrawLoadingScreen in this order.
    static constexpr int kLoadingSlots[2] = {4, 5};
    // Below this a frame time updates nothing.
    static constexpr float kMinUpdateTime = 0.000001f;
    // The fixed step of a loading-screen frame.
    static constexpr float kLoadingStep = 1.0f / 60.0f;
    static constexpr const char* kDefaultLightName = "Scene00DefaultLight";

    using TPreDrawHook = void (*)();
    using TLightTable = CSceneSlot::TLightTable;

    // Deletes the items of a scene as the scene walks them.
    class FSceneItemsDeleter : public base::global::IParamFunctor<engine::scene::sceneItems::ISceneItem*> {
    public:
        explicit FSceneItemsDeleter(CSceneManager* pManager) : m_pManager(pManager) {}
        void Call(engine::scene::sceneItems::ISceneItem* pItem) override;

    private:
        CSceneManager* m_pManager;
    };

    // Becomes the current scene manager; creates the draw services of the
    // render system, the slots and the draw order.
    CSceneManager();
    // The same over the given draw services, one per slot (owned; tests).
    explicit CSceneManager(engine::scene::services::ISceneDrawService* (&apServices)[kSlotCount]);
    // Deletes the slots, then the draw services; stops being current.
    ~CSceneManager();

    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

    // The scene manager DrawLoadingScreen works on, or null.
    static CSceneManager* GetCurrent();

    // The draw services' Init, the loading-screen callback, the default light.
    void Init();
    // Every slot destroys its scene, the services shut down, the default light is deleted.
    void Shutdown();
    // Updates the slots of the draw order; nothing for a frame time below 0.000001.
    void Update(float dt);
    // Opens the frame, then draws the slots of the draw order.
    void Render();
    // The final blit, the capture of a chosen frame, then the end of the frame.
    void Present();
    // The loading-screen callback: the pre-draw hook, then slots 4 and 5 with
    // a scene, each updated by 1/60 s and drawn; true when one was drawn.
    static bool DrawLoadingScreen();

    // Links the child under the parent; both must exist and share a scene.
    bool AttachNode(engine::scene::sceneItems::ISceneItem* pChild, engine::scene::sceneItems::ISceneItem* pParent);
    // Unlinks the node from its parent, keeping its world placement; false without a parent.
    bool DetachNode(engine::scene::sceneItems::ISceneItem* pNode);
    // Unlinks every child, each keeping its world placement; false without children.
    bool DetachChildren(engine::scene::sceneItems::ISceneItem* pNode);
    // Detaches, deactivates, releases the resource of and deletes the item.
    void DeleteSceneItem(engine::scene::sceneItems::ISceneItem* pItem);
    // Fills the caller's table, keyed by light name, with new scene lights of the light set at the path.
    void LoadLightSet(const char* pPath, TLightTable& lights);

    // The slot of the index, or null for a bad index.
    CSceneSlot* GetSlot(int iIndex) const;
    int GetSlotCount() const { return static_cast<int>(m_slots.GetCount()); }
    const base::global::CRntVector<int>& GetDrawOrder() const { return m_drawOrder; }
    engine::scene::sceneItems::CSceneLightDirectional* GetDefaultLight() const { return m_pDefaultLight; }
    engine::scene::services::ISceneDrawService* GetDrawService(int iSlot) const;
    // Called first by every loading-screen draw; null: none.
    void SetPreDrawHook(TPreDrawHook pfnHook) { m_pfnPreDrawHook = pfnHook; }
    TPreDrawHook GetPreDrawHook() const { return m_pfnPreDrawHook; }

private:
    // Slot capacities and switches, the draw order, current manager.
    void Build();
    // The default light, made slot 0's permanent item.
    void CreateDefaultLight();

    base::global::CRntVector<CSceneSlot*> m_slots;
    base::global::CRntVector<int> m_drawOrder;
    engine::scene::sceneItems::CSceneLightDirectional* m_pDefaultLight = nullptr;
    engine::scene::services::ISceneDrawService* m_apDrawServices[kSlotCount] = {};
    TPreDrawHook m_pfnPreDrawHook = nullptr;
};

}  // namespace engine::scene
