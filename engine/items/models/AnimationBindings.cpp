// Both sides of the bindings between handles and animations.
#include "engine/items/models/AnimationBindings.h"

#include "engine/items/IAnimation.h"

namespace engine::items {

// Keeps a handle's list of animations in step with each animation's list of handles. Bind records
// both sides, Remove clears this side when an animation goes, and ForgetAll tells the animations
// when the owner goes.
void CAnimationBindings::Bind(IAnimation* pAnimation, IItem* pOwner, engine::render::IRenderItem* pRender) {
    if (pAnimation == nullptr) return;
    bool bKnown = false;
    for (uint32_t i = 0; i < m_animations.GetCount(); ++i) bKnown = bKnown || m_animations[i] == pAnimation;
    if (!bKnown) m_animations.PushBack(pAnimation);
    pAnimation->TrackBinding(pOwner, pRender, this);
}

void CAnimationBindings::Remove(IAnimation* pAnimation) { m_animations.RemoveValue(pAnimation); }

void CAnimationBindings::ForgetAll(IItem* pOwner) {
    while (m_animations.GetCount() > 0) {
        IAnimation* pAnimation = m_animations[m_animations.GetCount() - 1];
        // Taken off the list before the call, so the loop shrinks by one each turn.
        m_animations.Resize(m_animations.GetCount() - 1);
        pAnimation->OnBoundItemDestroyed(pOwner);
    }
}

}  // namespace engine::items
