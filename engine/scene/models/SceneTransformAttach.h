// CSceneTransformAttach: the scene item of an attach transform. An attach
// node (it follows a named node of its parent) that draws nothing: setters do
// nothing, queries give the answers of an invisible item. It stays active
// only while it has a parent and carries at least one child. Destroyed while
// still in a scene, it leaves the scene first and zeroes its record.
#pragma once

#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/nodes/AttachNode.h"

namespace engine::scene::sceneItems {

class CSceneTransformAttach : public virtual ISceneItem, public engine::scene::sceneNodes::CAttachNode {
public:
    CSceneTransformAttach() = default;
    ~CSceneTransformAttach() override;

    void Activate() override {}
    void Deactivate() override {}
    base::res::CRes* GetResource() override { return nullptr; }
    void SetResource(base::res::CRes*) override {}
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>&) override {}
    bool GetBoundingSphere(engine::spatial::CSphere&) override { return false; }
    void SetBoundingSphere(const engine::spatial::CSphere&) override {}
    bool GetBoundingVertices(engine::spatial::CVertexCloud&) override { return false; }
    bool IsInView() override { return true; }
    void SetInView(bool) override {}
    bool IsHidden() override { return false; }
    void SetHidden(bool) override {}
    bool IsRenderable() override { return true; }
    void SetRenderable(bool) override {}
    bool GetRenderOption() override { return false; }
    void SetRenderOption(bool) override {}
    bool IsUpdatable() override { return true; }
    void SetUpdatable(bool) override {}
    // A parent and at least one child.
    bool IsActive() override;
    int GetItemCategory() override { return 0; }
    void SetCullingEnabled(bool) override {}
    bool IsCullingEnabled() override { return true; }
    int GetOrder() override { return 0; }
    void SetOrder(int) override {}
    // Null forgets the record; otherwise it is cleared, bound to this item and kept (no render item).
    void SetCacheRecord(engine::scene::cache::TSceneItemCache* pRecord) override;
    engine::scene::cache::TSceneItemCache* GetCacheRecord() override { return m_pCacheRecord; }
    // The organizer's bookkeeping, which every item of a scene needs.
    int GetOrganizerIndex() override { return m_iOrganizerIndex; }
    void SetOrganizerIndex(int iIndex) override { m_iOrganizerIndex = iIndex; }

private:
    engine::scene::cache::TSceneItemCache* m_pCacheRecord = nullptr;
    int m_iOrganizerIndex = -1;
};

}  // namespace engine::scene::sceneItems
