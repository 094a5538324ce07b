// IAnimation: the handle of an animation resource (camera, skeletal or
// secondary skeletal). It owns a render animation and no scene item (flags
// 0), asks for its resource with type 11 and forwards to the render
// animation; models and cameras bind to it.
#pragma once

#include "engine/items/IItem.h"

namespace engine::render {
class IRenderItem;
}

namespace engine::items {

class CAnimationBindings;

class IAnimation : public IItem {
public:
    // Resource type of every animation handle.
    static constexpr int kAnimationResourceType = 11;

    explicit IAnimation(uint32_t uId) : IItem(uId) { m_iResourceType = kAnimationResourceType; }

    // Plays from the value; a skeletal animation becomes the current one of every model it drives.
    virtual void Play(float fValue, bool bFlag) = 0;
    // Accepted and ignored.
    virtual void Halt() = 0;
    // Normalised position t; time = floor(duration x t x 100) x 0.01.
    virtual void SetNormalizedTime(float fTime) = 0;

    // The render animation's item part; null when it could not be made.
    virtual engine::render::IRenderItem* GetRenderAnimation() = 0;
    // The render animation's first operation with a render model (a model's BindAnimation).
    virtual void BindRenderModel(engine::render::IRenderItem* pModel) = 0;
    // The render animation's third operation with a render model (a skeletal model's AddToAnimation).
    virtual void AddRenderModel(engine::render::IRenderItem* pModel) = 0;
    // Records a handle bound to the animation with its render item and its
    // side of the binding (told when the animation goes); once per handle.
    virtual void TrackBinding(IItem* pItem, engine::render::IRenderItem* pRender, CAnimationBindings* pBindings) = 0;
    // A bound handle is being destroyed: the render animation lets go of its render item.
    virtual void OnBoundItemDestroyed(IItem* pItem) = 0;
};

}  // namespace engine::items
