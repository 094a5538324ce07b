// CScene: one scene. Owns the organizer that holds and orders its items,
// knows its camera item and owning slot, keeps a table of its items by node
// name (the first item of a name is found) and forwards update and drawing to
// the organizer and the slot's draw service.
#pragma once

#include "base/global/ParamFunctor.h"
#include "base/global/RntHash.h"
#include "base/global/StrId.h"
#include "platform/d3d9/D3D9Types.h"

namespace engine::spatial {
class CColor;
}

namespace engine::scene::sceneItems {
class ISceneItem;
}

namespace engine::scene::organizer {
class ISceneOrganizer;
}

namespace engine::scene::services {
class ISceneDrawService;
}

namespace engine::scene {

class CSceneSlot;

class CScene {
public:
    enum EOrganizerKind { E_ORGANIZER_HUD = 0, E_ORGANIZER_SCENE = 1 };

    // Kind 0: a HUD organizer, kind 1: a scene organizer, each of the capacity; other kinds: none.
    CScene(int iKind, int iCapacity);
    // Deletes the organizer and frees the name table; the items are not touched.
    virtual ~CScene();

    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // The organizer's Init, then the name table is emptied.
    void Init();
    // The items let go of the scene, the organizer's Clear, then the name table is emptied.
    void Clear();
    // The organizer's Compact.
    void Compact();
    // Makes this the item's scene and hands it to the organizer; the item's
    // name enters the table unless taken. The organizer's answer; false for null.
    bool AddItem(engine::scene::sceneItems::ISceneItem* pItem);
    // Takes the item from the organizer and, when it held its name's entry,
    // lets another item of that name take it. The organizer's answer.
    bool RemoveItem(engine::scene::sceneItems::ISceneItem* pItem);
    // The camera item (not owned); a camera is made visible.
    void SetCamera(engine::scene::sceneItems::ISceneItem* pCamera);
    engine::scene::sceneItems::ISceneItem* GetCamera() const { return m_pCamera; }
    // The organizer's update, only while a camera is set.
    void Update(float dt);
    // Draws through the service, only with a service and a camera.
    void Draw(engine::scene::services::ISceneDrawService* pService, const d3d9::D3DVIEWPORT9& viewport,
              bool bClearColor, bool bClearDepth, const engine::spatial::CColor& color);
    // Calls the functor on every item.
    void ForEach(base::global::IParamFunctor<engine::scene::sceneItems::ISceneItem*>& functor);
    // Hides or shows every item (each is told, changed or not).
    void SetAllHidden(bool bHidden);
    bool IsAllHidden() const { return m_bAllHidden; }
    // The item entered under the name, or null.
    engine::scene::sceneItems::ISceneItem* FindItemByName(const char* pName);
    // SetHidden on the item of the name; false when none.
    bool SetItemHiddenByName(const char* pName, bool bHidden);
    // Told by an item of this scene whose name changed.
    void OnItemRenamed(engine::scene::sceneItems::ISceneItem* pItem, base::global::CStrId oldName);

    void SetCulling(bool bCulling) { m_bCulling = bCulling; }
    bool IsCullingEnabled() const { return m_bCulling; }
    bool IsKeepCullState() const { return m_bKeepCullState; }
    CSceneSlot* GetOwner() const { return m_pOwner; }
    void SetOwner(CSceneSlot* pOwner) { m_pOwner = pOwner; }
    engine::scene::organizer::ISceneOrganizer* GetOrganizer() const { return m_pOrganizer; }
    int GetOrganizerKind() const { return m_iKind; }
    int GetCapacity() const { return m_iCapacity; }

private:
    // Drops the name's entry when it refers to the item, then enters the
    // first other item of the scene with that name, if any.
    void ReleaseName(engine::scene::sceneItems::ISceneItem* pItem, base::global::CStrId name);

    engine::scene::organizer::ISceneOrganizer* m_pOrganizer = nullptr;
    engine::scene::sceneItems::ISceneItem* m_pCamera = nullptr;
    bool m_bCulling = true;
    bool m_bKeepCullState = false;
    bool m_bAllHidden = false;
    CSceneSlot* m_pOwner = nullptr;
    base::global::CRntHash<engine::scene::sceneItems::ISceneItem*> m_names;
    int m_iKind = 0;
    int m_iCapacity = 0;
};

}  // namespace engine::scene
