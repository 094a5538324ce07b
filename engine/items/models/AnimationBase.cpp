// The shared forwards of the animation handles.
#include "engine/items/models/AnimationBase.h"

#include <cmath>

#include "base/mem/Memory.h"
#include "engine/items/models/AnimationBindings.h"
#include "engine/render/model/RenderAnimationSkeletal.h"
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/renderItems/IRenderAnimation.h"

namespace engine::items::animation {

namespace {
// The render animations' mode value of a handle's animation.
constexpr int kModeValue = 2;
}  // namespace

// Owns one render animation and lists the handles it drives, so that either side can be destroyed
// first. A bound handle that goes away triggers OnBoundItemDestroyed, which swaps in a new render
// animation for the rest; the destructor instead detaches this animation from the handles.
// Resource, release and play calls are forwarded only when the render part exists. The constructor
// leaves m_pAnimation null, and the subclass fills it through TakeRenderAnimation.
CAnimationBase::CAnimationBase(uint32_t uId, int iKind, engine::render::IRenderItem* pRenderAnimation)
    : IAnimation(uId), m_pRenderItem(pRenderAnimation) {
    m_iKind = iKind;
}

namespace {

using engine::render::CRenderAnimationSkeletal;
using engine::render::CRenderAnimationSkeletalSecondary;

// A render model whose current or secondary animation is the player takes the
// replacement instead (none for null).
void ReplacePlayer(engine::render::IRenderItem* pModel, engine::render::IRenderItem* pPlayer,
                   engine::render::IRenderItem* pReplacement) {
    auto* pRender = static_cast<engine::render::CRenderModel*>(pModel->GetInterface("CRenderModel"));
    // A render item that is no render model, or no player, has nothing to replace.
    if (pRender == nullptr || pPlayer == nullptr) return;
    void* pPrimary = pPlayer->GetInterface("CRenderAnimationSkeletal");
    void* pSecondary = pPlayer->GetInterface("CRenderAnimationSkeletalSecondary");
    // Only a model that still has this player is changed; one that has since been given another
    // animation keeps it. The null test stops a model without a current animation from matching a
    // player that lacks this interface.
    if (pPrimary != nullptr && pRender->GetCurrentAnimation() == pPrimary) {
        pRender->SetAnimation(pReplacement != nullptr ? static_cast<CRenderAnimationSkeletal*>(
                                                            pReplacement->GetInterface("CRenderAnimationSkeletal"))
                                                      : nullptr);
    }
    if (pSecondary != nullptr && pRender->GetSecondaryAnimation() == pSecondary) {
        pRender->SetSecondaryAnimation(pReplacement != nullptr
                                           ? static_cast<CRenderAnimationSkeletalSecondary*>(
                                                 pReplacement->GetInterface("CRenderAnimationSkeletalSecondary"))
                                           : nullptr);
    }
}

}  // namespace

CAnimationBase::~CAnimationBase() {
    for (SBinding& b : m_bindings) {
        // Takes this animation out of the handle's own list, so that a later ForgetAll there does
        // not call a destroyed object.
        b.pBindings->Remove(this);
        // Must come before the render animation is deleted below, since ReplacePlayer asks the
        // player for its interfaces and the model may still point to it.
        if (b.pRender != nullptr) ReplacePlayer(b.pRender, m_pRenderItem, nullptr);
    }
    m_bindings.Resize(0);
    // No render animation when its allocation failed.
    if (m_pRenderItem == nullptr) return;
    base::mem::Delete(m_pRenderItem);
    m_pRenderItem = nullptr;
    m_pAnimation = nullptr;
}

void CAnimationBase::Init() {
    if (m_pAnimation != nullptr) m_pAnimation->SetPlaybackSetting(kModeValue);
}

void CAnimationBase::Release() {
    if (m_pRenderItem != nullptr) m_pRenderItem->ReleaseGfxItem();
}

void CAnimationBase::OnResourceSet() {
    if (m_pRenderItem != nullptr) m_pRenderItem->LoadResource(m_pResource);
}

void CAnimationBase::Play(float fValue, bool bFlag) {
    if (m_pAnimation != nullptr) m_pAnimation->Animate(fValue, bFlag);
}

float CAnimationBase::TimeOf(float fNormalized) {
    const float fDuration = m_pAnimation != nullptr ? m_pAnimation->GetDuration() : 0.0f;
    const float fHundredths = fDuration * fNormalized * 100.0f;
    // Rounds down to whole hundredths: a duration of 2.5 at 0.333 gives 83.25 hundredths, floored
    // to 83, so the time is 0.83. Without a render animation the duration counts as 0, and so does
    // the time.
    return std::floor(fHundredths) * 0.01f;
}

void CAnimationBase::SetNormalizedTime(float fTime) {
    m_fNormalizedTime = fTime;
    m_fTime = TimeOf(fTime);
}

void CAnimationBase::TrackBinding(IItem* pItem, engine::render::IRenderItem* pRender, CAnimationBindings* pBindings) {
    for (const SBinding& b : m_bindings) {
        // One entry per handle: binding the same item again keeps the render item and bindings
        // recorded first.
        if (b.pItem == pItem) return;
    }
    m_bindings.PushBack(SBinding{pItem, pRender, pBindings});
}

void CAnimationBase::OnBoundItemDestroyed(IItem* pItem) {
    bool bFound = false;
    for (uint32_t i = 0; i < m_bindings.GetCount(); ++i) {
        if (m_bindings[i].pItem != pItem) continue;
        // Later entries move down; the order of the rest stays.
        for (uint32_t j = i + 1; j < m_bindings.GetCount(); ++j) m_bindings[j - 1] = m_bindings[j];
        m_bindings.Resize(m_bindings.GetCount() - 1);
        bFound = true;
        break;
    }
    // A handle that was not bound leaves the render animation as it is, which avoids a needless
    // rebuild.
    if (!bFound) return;
    // The render side cannot drop one model or camera: a fresh render
    // animation takes over the handles still bound.
    engine::render::IRenderItem* pOld = m_pRenderItem;
    m_pRenderItem = CreateRenderAnimation();
    // Cleared first because it still points into the old render animation; TakeRenderAnimation
    // then sets it from the new one.
    m_pAnimation = nullptr;
    TakeRenderAnimation();
    if (m_pRenderItem != nullptr) {
        // The resource goes in before the settings, because those can refer to its contents, as
        // the camera's clip index does.
        if (m_pResource != nullptr) m_pRenderItem->LoadResource(m_pResource);
        if (pOld != nullptr) CopySettings(pOld);
        for (const SBinding& b : m_bindings) Rebind(b.pRender);
    }
    for (const SBinding& b : m_bindings) {
        // Models that had the old player as current or secondary animation move to the new one, or
        // to none when its creation failed. This has to happen while the old player still exists,
        // as it is compared by its interfaces.
        if (b.pRender != nullptr) ReplacePlayer(b.pRender, pOld, m_pRenderItem);
    }
    if (pOld != nullptr) {
        pOld->ReleaseGfxItem();
        base::mem::Delete(pOld);
    }
}

}  // namespace engine::items::animation
