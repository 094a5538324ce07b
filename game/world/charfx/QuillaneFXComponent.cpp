// CQuillaneFXComponent: the bone dust that follows the "FX Bones" ranges.
#include "game/world/charfx/QuillaneFXComponent.h"

#include <algorithm>
#include <cmath>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/fx/FXPoolManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::effect::CParticleSystemEffect;
using engine::items::effect::IEffect;

DEFINE_TYPE(CQuillaneFXComponent) {}

namespace {

// Frames of animations count at 30 per second.
constexpr float kFramesPerSecond = 30.0f;

}  // namespace

CQuillaneFXComponent::~CQuillaneFXComponent() {
    // The dust is attached to the transform, so it goes back to the pool before the transform is
    // destroyed.
    if (m_pBonesEffect != nullptr) {
        // A component dying at shut-down finds the pools gone.
        if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) pPools->ReleaseEffect(m_pBonesEffect, 0);
        m_pBonesEffect = nullptr;
    }
    if (m_pBonesTransform != nullptr) {
        if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->DestroyItem(m_pBonesTransform);
        m_pBonesTransform = nullptr;
    }
}

bool CQuillaneFXComponent::BindSiblings() {
    if (!CFXComponent::BindSiblings()) return false;
    CComponent* pAnimation = m_pOwner != nullptr ? m_pOwner->GetCachedComponent(E_CACHED_ANIMATION) : nullptr;
    // Without an owner or an animation component the reference is assigned null, and Update then
    // returns before it touches the dust.
    m_wpAnimation.Assign(pAnimation != nullptr ? pAnimation->GetWeakRefTarget() : nullptr);
    return true;
}

// Needs m_pOwner to be set, which Update checks before it calls this. The dust hangs on the
// transform and the transform on the owner's model, so Update places the dust by changing the
// transform's node and position.
bool CQuillaneFXComponent::MakeBonesEffect() {
    CFXPoolManager* pPools = CFXPoolManager::GetInstance();
    CEngine* pEngine = CEngine::GetInstance();
    m_pBonesEffect = pPools->GetEffect(kBonesPath, 0);
    // The dust hides once its last particle died, so a stopped dust leaves nothing behind.
    if (m_pBonesEffect != nullptr && m_pBonesEffect->GetKind() == CParticleSystemEffect::kKind)
        static_cast<CParticleSystemEffect*>(m_pBonesEffect)->HideWhenDead();
    m_pBonesTransform = pEngine->CreateAttachTransform();
    if (m_pBonesTransform != nullptr) {
        pEngine->AddItemToSceneSlot(m_pBonesTransform, 0);
        engine::items::IPlaceableItem* pModel =
            CModelUpdaterComponent::GetModelOf(m_pOwner->GetCachedComponent(E_CACHED_MODEL_UPDATER));
        m_pBonesTransform->AttachTo(pModel);
        if (m_pBonesEffect != nullptr) m_pBonesEffect->AttachTo(m_pBonesTransform);
    }
    return m_pBonesEffect != nullptr && m_pBonesTransform != nullptr;
}

void CQuillaneFXComponent::Update(float fElapsed) {
    CFXComponent::Update(fElapsed);
    // Not attached yet, made without a class, or its animation component gone.
    if (m_pOwner == nullptr || m_pOwner->GetCharClass<CTypedObject>() == nullptr) return;
    // The weak reference only shows whether the component found in BindSiblings still lives; the
    // pointer used below comes from the owner's cache and is type-checked before the cast.
    if (m_wpAnimation.Get() == nullptr) return;
    CComponent* pAnimComponent = m_pOwner->GetCachedComponent(E_CACHED_ANIMATION);
    const CAnimationComponent* pAnimation = CTypedObject::IsA(pAnimComponent, CAnimationComponent::GetStaticType())
                                                ? static_cast<CAnimationComponent*>(pAnimComponent)
                                                : nullptr;
    // Stays null when there is no animation component of the right type or no current action,
    // which is handled like a frame outside every range: the dust stops emitting.
    CProps* pRange = nullptr;
    if (pAnimation != nullptr && pAnimation->GetCurrentAction() != nullptr) {
        const CCharClassAnim* pDefinition = pAnimation->GetCurrentAction()->m_pDefinition;
        const int32_t iFrames = pDefinition != nullptr ? pDefinition->m_iFrameCount : 0;
        // At 1.05 s the product is 31.5, so the frame is 31; an animation of 30 frames limits it
        // to 29, its last. Without a definition the count is 0 and the frame becomes -1.
        const int32_t iFrame =
            std::min(iFrames - 1, static_cast<int32_t>(std::floor(pAnimation->GetTime() * kFramesPerSecond)));
        pRange = pAnimation->GetEventParams(CRntString(kBonesTrack), iFrame);
    }
    // Work is done only when the range changes. Inside one range the node and offset stay as first
    // set, and passing straight from one range into another moves the dust without stopping it.
    if (pRange == m_pCurrentRange) return;

    if (pRange != nullptr) {
        CProps& props = *pRange;
        CRntString sNode;
        CVector3D vOffset;
        props.GetString(CRntString("Node Name"), sNode, false);
        props.GetFloat(CRntString("Offset X"), vOffset.x, false);
        props.GetFloat(CRntString("Offset Y"), vOffset.y, false);
        props.GetFloat(CRntString("Offset Z"), vOffset.z, false);
        // The raise is added after the three reads, so an authored Y offset of 10 gives 60.
        vOffset.y += kNodeRaise;
        if (m_pBonesEffect == nullptr) MakeBonesEffect();
        if (m_pBonesEffect != nullptr && m_pBonesTransform != nullptr) {
            m_pBonesEffect->SetEmitting(true);
            // The text of the name can be null, and the transform then gets an empty string in its
            // place.
            m_pBonesTransform->SetNodeName(sNode.GetText() != nullptr ? sNode.GetText() : "");
            m_pBonesTransform->SetPosition(vOffset);
        }
    } else if (m_pBonesEffect != nullptr) {
        m_pBonesEffect->SetEmitting(false);
    }
    // Stored also when null, so that leaving a range and entering the same one again counts as a
    // change and starts the dust again.
    m_pCurrentRange = pRange;
}
