// The animation component's fills of the lower layers' seams.
#include "game/components/movement/animation/AnimationSeams.h"

#include "base/global/RntString.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/SGameFlowSeams.h"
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

bool GetCurrentActionName(CEntity* pEntity, CRntString& sName) {
    CAnimationComponent* p = AnimationOf(pEntity);
    if (p == nullptr) return false;
    sName = p->GetCurrentActionName();
    return true;
}

}  // namespace

void InstallAnimationSeams() {
    g_WorldSeams.RequestActionWithPriority = &RequestActionWithPriority;
    g_WorldSeams.GetCurrentActionTime = &GetCurrentActionTime;
    g_WorldSeams.FindActionTrackRange = &FindActionTrackRange;
    g_WorldSeams.PopulateActions = &PopulateActions;
    g_GameFlowSeams.GetCurrentActionName = &GetCurrentActionName;
}

void RemoveAnimationSeams() {
    g_WorldSeams.RequestActionWithPriority = nullptr;
    g_WorldSeams.GetCurrentActionTime = nullptr;
    g_WorldSeams.FindActionTrackRange = nullptr;
    g_WorldSeams.PopulateActions = nullptr;
    g_GameFlowSeams.GetCurrentActionName = nullptr;
}
