// CAnimationBindings: the animations a model or camera handle is bound to.
// Both sides of a binding know each other, so whichever handle is destroyed
// first lets the other go: an animation then drives no freed render model or
// camera, and a model keeps no freed animation as its current one.
#pragma once

#include "base/global/RntVector.h"

namespace engine::render {
class IRenderItem;
}

namespace engine::items {

class IItem;
class IAnimation;

class CAnimationBindings {
public:
    CAnimationBindings() = default;
    // Expects ForgetAll to have run (the owner's destructor calls it).
    ~CAnimationBindings() = default;

    CAnimationBindings(const CAnimationBindings&) = delete;
    CAnimationBindings& operator=(const CAnimationBindings&) = delete;

    // Binds the owner's render item to the animation and records it on both sides (once).
    void Bind(IAnimation* pAnimation, IItem* pOwner, engine::render::IRenderItem* pRender);
    // Called by an animation that goes away.
    void Remove(IAnimation* pAnimation);
    // Every bound animation lets go of the owner (its render item is about to be destroyed).
    void ForgetAll(IItem* pOwner);
    uint32_t GetCount() const { return m_animations.GetCount(); }

private:
    base::global::CRntVector<IAnimation*> m_animations;
};

}  // namespace engine::items
