// The game's answers to the entity's model and animation calls.
#include "game/components/movement/model/GameEntityModel.h"

#include "base/global/StrId.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"

using base::global::CRntString;

namespace {

// The type test makes the static_cast valid; a component of another type becomes null, and the
// callers below turn that into a neutral answer.
CModelUpdaterComponent* AsUpdater(CComponent* p) {
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

CAnimationComponent* AsAnimation(CComponent* p) {
    return CTypedObject::IsA(p, CAnimationComponent::GetStaticType()) ? static_cast<CAnimationComponent*>(p) : nullptr;
}

}  // namespace

engine::items::IPlaceableItem* CGameEntityModel::GetModelItem(CComponent* pModelUpdater) {
    return CModelUpdaterComponent::GetModelOf(pModelUpdater);
}

// An offset of 0 stands in when the component is no model updater.
float CGameEntityModel::GetVerticalModelOffset(CComponent* pModelUpdater) {
    CModelUpdaterComponent* p = AsUpdater(pModelUpdater);
    return p != nullptr ? p->GetVerticalModelOffset() : 0.0f;
}

bool CGameEntityModel::GetNodePosition(CComponent* pModelUpdater, const CRntString& sNode,
                                       base::math::CVector3D& vOut) {
    CModelUpdaterComponent* p = AsUpdater(pModelUpdater);
    // Without an updater the call stops at the first test, so vOut is left untouched and the
    // result is false.
    return p != nullptr && p->GetNodePosition(vOut, base::global::CStrId(sNode.CStr()));
}

void CGameEntityModel::ReapplyActionTime(CComponent* pAnimation) {
    CAnimationComponent* p = AsAnimation(pAnimation);
    // Pushes the component's own time back into its current action; between actions there is
    // nothing to set.
    if (p != nullptr && p->GetCurrentAction() != nullptr) p->GetCurrentAction()->SetTime(p->GetTime());
}

void CGameEntityModel::RequestAction(CComponent* pAnimation, const char* szAction) {
    // A component that is no animation component drops the request, and the caller gets no sign of
    // it.
    if (CAnimationComponent* p = AsAnimation(pAnimation)) p->SetAction(CRntString(szAction), false, false, true);
}

int32_t CGameEntityModel::GetCurrentFrame(CComponent* pAnimation) {
    CAnimationComponent* p = AsAnimation(pAnimation);
    // The fallback 0 looks the same as an animation standing at frame 0.
    return p != nullptr ? p->GetCurrentFrame() : 0;
}

CProps* CGameEntityModel::GetEventParams(CComponent* pAnimation, const CRntString& sTrack, int32_t iFrame) {
    CAnimationComponent* p = AsAnimation(pAnimation);
    // Callers must expect null, which is the answer when there is no animation component to ask.
    return p != nullptr ? p->GetEventParams(sTrack, iFrame) : nullptr;
}
