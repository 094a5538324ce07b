// IPlaceableItem: a handle with a place in the world (models, lights, cameras,
// effects, attach transforms). It owns one scene item, built by the concrete
// handle's constructor, and forwards its transform and switches to it. A
// handle whose scene item is missing is not active and its forwards do
// nothing (queries answer false, zero or an untouched output).
#pragma once

#include "engine/items/IItem.h"

namespace base::math {
class CVector3D;
}

namespace engine::items {

class IPlaceableItem : public IItem {
public:
    // Flags 1: the handle owns a scene item.
    explicit IPlaceableItem(uint32_t uId) : IItem(uId) { m_uFlags = kOwnsSceneItem; }
    // Destroys the scene item (which leaves its scene when still in one).
    ~IPlaceableItem() override;

    void Init() override {}
    // Detaches the item from its parent and its children from it.
    void Release() override;
    void* GetSubItem() override = 0;
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override = 0;

    virtual base::math::CVector3D& GetWorldPosition(base::math::CVector3D& out);
    virtual void SetPosition(const base::math::CVector3D& vPosition);
    virtual base::math::CVector3D& GetWorldRotation(base::math::CVector3D& out);
    virtual void SetRotation(const base::math::CVector3D& vRotation);
    virtual float GetUniformScale();
    virtual void SetUniformScale(float fScale);
    virtual bool IsVisible();
    virtual void SetVisible(bool bVisible);
    // Makes this item's scene node a child of the parent's; false for a null
    // parent, nodes of different scenes or an existing link.
    virtual bool AttachTo(IPlaceableItem* pParent);
    // Leaves the parent, keeping the world placement; true when there was one.
    virtual bool DetachFromParent();
    // Every child leaves, keeping its world placement; false without children.
    virtual bool DetachChildren();
    virtual void SetHidden(bool bHidden);
    virtual bool IsHidden();
    virtual void SetCullingEnabled(bool bEnabled);
    virtual bool IsCullingEnabled();
    // Accepted and ignored (models and effects override it).
    virtual void SetRenderable(bool) {}
    virtual bool IsRenderable() { return true; }
    // The scene item's IsActive; false without a scene item.
    virtual bool IsActive();
    // The same object as GetSceneItem.
    virtual engine::scene::sceneItems::ISceneItem* GetSceneNode() = 0;

    // The shadow-fitter switch the game sets on its models; kept with the
    // handle (no draw service fits shadows to it).
    void SetShadowFitter(bool bEnabled) { m_bShadowFitter = bEnabled; }
    bool IsShadowFitter() const { return m_bShadowFitter; }

protected:
    // Owned; made by the concrete handle's constructor (allocator tag 9).
    engine::scene::sceneItems::ISceneItem* m_pSceneItem = nullptr;
    bool m_bShadowFitter = false;
};

}  // namespace engine::items
