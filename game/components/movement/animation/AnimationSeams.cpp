// The animation component's fills of the lower layers' seams.
#include "game/components/movement/animation/AnimationSeams.h"

#include "base/global/RntString.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityLifecycleSeams.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/scenario/SWorldSeams.h"

using base::global::CRntString;

namespace {

// The component as an animation component, or null.
CAnimationComponent* AsAnimation(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())
               ? static_cast<CAnimationComponent*>(pComponent)
               : nullptr;
}

CAnimationComponent* AnimationOf(CEntity* pEntity) {
    return pEntity != nullptr ? AsAnimation(pEntity->GetCachedComponent(E_CACHED_ANIMATION)) : nullptr;
}

int32_t GetCurrentFrame(CComponent* pAnimation) {
    CAnimationComponent* p = AsAnimation(pAnimation);
    return p != nullptr ? p->GetCurrentFrame() : 0;
}

CProps* GetEventParams(CComponent* pAnimation, const CRntString& sTrack, int32_t iFrame) {
    CAnimationComponent* p = AsAnimation(pAnimation);
    return p != nullptr ? p->GetEventParams(sTrack, iFrame) : nullptr;
}

void ReapplyActionTime(CComponent* pAnimation) {
    CAnimationComponent* p = AsAnimation(pAnimation);
    if (p != nullptr && p->GetCurrentAction() != nullptr) p->GetCurrentAction()->SetTime(p->GetTime());
}

void RequestAction(CComponent* pAnimation, const char* szAction) {
    if (CAnimationComponent* p = AsAnimation(pAnimation)) p->SetAction(CRntString(szAction), false, false, true);
}

// SetAction has no priority argument: the request is forced or not, as asked.
void RequestActionWithPriority(CComponent* pAnimation, const char* pAction, int32_t iPriority, bool bForce) {
    (void)iPriority;
    if (CAnimationComponent* p = AsAnimation(pAnimation)) p->SetAction(CRntString(pAction), bForce, false, true);
}

bool GetCurrentActionTime(CEntity* pEntity, float& fTime, int32_t& iFrameCount) {
    CAnimationComponent* p = AnimationOf(pEntity);
    if (p == nullptr || p->GetCurrentAction() == nullptr) return false;
    fTime = p->GetTime();
    const CCharClassAnim* pDef = p->GetCurrentAction()->m_pDefinition;
    iFrameCount = pDef != nullptr ? pDef->m_iFrameCount : 0;
    return true;
}

CProps* FindActionTrackRange(CEntity* pEntity, const char* szTrack, int32_t iFrame) {
    CAnimationComponent* p = AnimationOf(pEntity);
    return p != nullptr ? p->GetEventParams(CRntString(szTrack), iFrame) : nullptr;
}

void PopulateActions(CComponent* pAnimation, CCharClass* pClass, const CRntString& sPattern) {
    (void)pClass;  // the component reads its entity's class
    if (CAnimationComponent* p = AsAnimation(pAnimation)) p->PopulateActions(sPattern.CStr());
}

}  // namespace

void InstallAnimationSeams() {
    g_EntityLifecycleSeams.GetCurrentFrame = &GetCurrentFrame;
    g_EntityLifecycleSeams.GetEventParams = &GetEventParams;
    g_EntityPlacementSeams.ReapplyActionTime = &ReapplyActionTime;
    g_EntityPlacementSeams.RequestAction = &RequestAction;
    g_WorldSeams.RequestActionWithPriority = &RequestActionWithPriority;
    g_WorldSeams.GetCurrentActionTime = &GetCurrentActionTime;
    g_WorldSeams.FindActionTrackRange = &FindActionTrackRange;
    g_WorldSeams.PopulateActions = &PopulateActions;
}

void RemoveAnimationSeams() {
    g_EntityLifecycleSeams.GetCurrentFrame = nullptr;
    g_EntityLifecycleSeams.GetEventParams = nullptr;
    g_EntityPlacementSeams.ReapplyActionTime = nullptr;
    g_EntityPlacementSeams.RequestAction = nullptr;
    g_WorldSeams.RequestActionWithPriority = nullptr;
    g_WorldSeams.GetCurrentActionTime = nullptr;
    g_WorldSeams.FindActionTrackRange = nullptr;
    g_WorldSeams.PopulateActions = nullptr;
}
