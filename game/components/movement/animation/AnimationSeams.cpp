// The animation component's fills of the lower layers' seams.
#include "game/components/movement/animation/AnimationSeams.h"

#include "base/global/RntString.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityLifecycleSeams.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/flow/SGameFlowSeams.h"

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

bool GetCurrentActionName(CEntity* pEntity, CRntString& sName) {
    CAnimationComponent* p = AnimationOf(pEntity);
    if (p == nullptr) return false;
    sName = p->GetCurrentActionName();
    return true;
}

}  // namespace

void InstallAnimationSeams() {
    g_EntityLifecycleSeams.GetCurrentFrame = &GetCurrentFrame;
    g_EntityLifecycleSeams.GetEventParams = &GetEventParams;
    g_EntityPlacementSeams.ReapplyActionTime = &ReapplyActionTime;
    g_EntityPlacementSeams.RequestAction = &RequestAction;
    g_GameFlowSeams.GetCurrentActionName = &GetCurrentActionName;
}

void RemoveAnimationSeams() {
    g_EntityLifecycleSeams.GetCurrentFrame = nullptr;
    g_EntityLifecycleSeams.GetEventParams = nullptr;
    g_EntityPlacementSeams.ReapplyActionTime = nullptr;
    g_EntityPlacementSeams.RequestAction = nullptr;
    g_GameFlowSeams.GetCurrentActionName = nullptr;
}
