// CSceneItem: base of every scene item. Adds to the transform what a scene
// needs to cull, order and draw the item: its resource, a bounding sphere, the
// in-view, hidden, updatable, culling and renderable switches, an order value
// and the organizer's cache record, which it keeps in step with those values.
// Registered as "CTransform" and "CSceneItem".
#pragma once

#include <cstdint>

#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/nodes/Transform.h"
#include "engine/spatial/Sphere.h"

namespace engine::scene::sceneItems {

class CSceneItem : public engine::scene::sceneNodes::CTransform, public virtual ISceneItem {
public:
    // In view, shown, updatable, culling-enabled, renderable, order 0, category 0, no record.
    CSceneItem();
    // Leaves its scene, frees the record (all fields zero); the resource is not released here.
    ~CSceneItem() override;

    // 0.01 while in view, visible, renderable and updatable; otherwise 0.2.
    float GetUpdateInterval() override;
    // Told by SetResource.
    virtual void OnResourceSet();
    // Copies sphere, switches and order into the record, keeping its bound bit.
    virtual void SyncCacheRecord();
    // Marks the record bound to this item, takes its single render item, then syncs.
    virtual void BindCacheRecord();
    // Told at the end of the node update.
    virtual void OnAfterUpdate();

    base::res::CRes* GetResource() override { return m_pResource; }
    void SetResource(base::res::CRes* pRes) override;
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    bool GetBoundingSphere(engine::spatial::CSphere& out) override;
    void SetBoundingSphere(const engine::spatial::CSphere& sphere) override;
    bool GetBoundingVertices(engine::spatial::CVertexCloud& out) override;
    bool IsInView() override { return m_bInView; }
    void SetInView(bool bInView) override;
    bool IsHidden() override { return m_bHidden; }
    void SetHidden(bool bHidden) override;
    bool IsRenderable() override { return m_bRenderable; }
    void SetRenderable(bool bRenderable) override;
    bool GetRenderOption() override { return false; }
    void SetRenderOption(bool) override {}
    bool IsUpdatable() override { return m_bUpdatable; }
    void SetUpdatable(bool bUpdatable) override;
    bool IsActive() override { return true; }
    int GetItemCategory() override { return m_iCategory; }
    void SetCullingEnabled(bool bEnabled) override;
    bool IsCullingEnabled() override { return m_bCullingEnabled; }
    int GetOrder() override { return m_iOrder; }
    void SetOrder(int iOrder) override;
    void SetCacheRecord(engine::scene::cache::TSceneItemCache* pRecord) override;
    engine::scene::cache::TSceneItemCache* GetCacheRecord() override { return m_pCacheRecord; }
    int GetOrganizerIndex() override { return m_iOrganizerIndex; }
    void SetOrganizerIndex(int iIndex) override { m_iOrganizerIndex = iIndex; }

    // Stores the name; an item in a scene has the scene's name table follow.
    void SetName(base::global::CStrId name) override;

    // Moves the item and its sphere's centre.
    void SetPosition(const base::math::CVector3D& vPosition) override;
    // Shows or hides the transform and mirrors it into the record.
    void SetVisible(bool bVisible) override;
    // Moves the sphere's centre to the world position and syncs the record.
    void OnTransformUpdated(float fTime) override;
    // Stores the parent and mirrors the root bit into the record.
    void SetParent(engine::scene::sceneNodes::INode* pParent) override;
    // Nothing while not updatable (children included); else the transform
    // update, a sync for items with children, then OnAfterUpdate.
    void Update(float dt) override;

protected:
    // Sets or clears record bits when a record is attached.
    void WriteRecordFlag(uint32_t uMask, bool bSet);
    // Copies the sphere's centre and radius into the record when one is attached.
    void WriteRecordSphere();

    base::res::CRes* m_pResource = nullptr;
    engine::spatial::CSphere m_sphere;
    bool m_bInView = true;
    bool m_bHidden = false;
    int m_iCategory = 0;
    bool m_bUpdatable = true;
    bool m_bCullingEnabled = true;
    bool m_bRenderable = true;
    int m_iOrder = 0;
    engine::scene::cache::TSceneItemCache* m_pCacheRecord = nullptr;
    int m_iOrganizerIndex = -1;
};

}  // namespace engine::scene::sceneItems
