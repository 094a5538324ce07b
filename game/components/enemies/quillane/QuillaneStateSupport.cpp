// What the Quillane states share.
#include "game/components/enemies/quillane/QuillaneStateSupport.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/state/StateMachine.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace quillane {

namespace {

// Stateless helpers through which her states read notifications, share values and drive
// components. A script call is first decoded by ReadAnimCall. The results travel between states as
// named variables of the state machine, while the charge flag goes to the game blackboard and the
// effects go through the camera and the game manager. Lookups that may find nothing are tested
// before use, so a state can call these without checking its components first.
CCameraComponent* Camera() {
    CEntity* pCamera = world::GetCamera();
    return pCamera != nullptr ? CCameraComponent::Of(pCamera) : nullptr;
}

}  // namespace

bool Is(const CRntString& sName, const char* pText) { return std::strcmp(sName.CStr(), pText) == 0; }

bool Contains(const CRntString& sName, const char* pText) { return std::strstr(sName.CStr(), pText) != nullptr; }

// The name is tested before the arguments, so another method's arguments are not looked at.
// "OnAnimEnd" with "s" gives E_ANIM_CALL_END, with no letters E_ANIM_CALL_NO_DATA, and with "sf"
// E_ANIM_CALL_OTHER. sAction is left as it was in the last two cases.
EAnimCall ReadAnimCall(const CRntString& sName, SScriptCallArgs* pArgs, CRntString& sAction) {
    const bool bStart = Is(sName, "OnAnimStart");
    if (!bStart && !Is(sName, "OnAnimEnd")) return E_ANIM_CALL_OTHER;
    if (pArgs == nullptr || pArgs->m_szLetters[0] == '\0') return E_ANIM_CALL_NO_DATA;
    if (std::strcmp(pArgs->m_szLetters, "s") != 0) return E_ANIM_CALL_OTHER;
    // Zero-filled, so the action name is empty if the read writes nothing.
    char acAction[base::file::CRntFile::kTextFieldSize] = {};
    pArgs->m_values.ReadFormatFromStart("s", acAction);
    sAction = acAction;
    return bStart ? E_ANIM_CALL_START : E_ANIM_CALL_END;
}

float GetFloat(CStateMachine& machine, const char* pName) {
    // This zero is the result when the lookup finds nothing, since the lookup's own answer is not
    // passed on. A caller cannot tell a missing variable from a stored 0.
    float fValue = 0.0f;
    machine.GetVariables().GetFloat(CRntString(pName), fValue, false);
    return fValue;
}

int32_t GetInt(CStateMachine& machine, const char* pName) {
    int32_t iValue = 0;
    machine.GetVariables().GetInt(CRntString(pName), iValue, false);
    return iValue;
}

CRntString GetString(CStateMachine& machine, const char* pName) {
    CRntString sValue;
    machine.GetVariables().GetString(CRntString(pName), sValue, false);
    return sValue;
}

void SetFloat(CStateMachine& machine, const char* pName, float fValue) {
    machine.GetVariables().SetFloat(CRntString(pName), fValue);
}

void SetInt(CStateMachine& machine, const char* pName, int32_t iValue) {
    machine.GetVariables().SetInt(CRntString(pName), iValue);
}

void SetString(CStateMachine& machine, const char* pName, const char* pValue) {
    machine.GetVariables().SetString(CRntString(pName), pValue);
}

int32_t GetStage(const CAIState& state) {
    const CAIComponent* pAI = state.GetAI();
    return pAI != nullptr ? pAI->GetBehaviorPresetIndex() : 0;
}

void RequestAction(CAnimationComponent* pAnimation, const char* pAction, bool bForce) {
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    pAnimation->SetAction(CRntString(pAction), bForce, false, true);
}

bool ActionContains(const CAnimationComponent* pAnimation, const char* pText) {
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains(pText);
}

void FaceTarget(CAIState& state) {
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(state.GetNavigation());
    if (pNavigation == nullptr) return;  // the class may not give the entity this component
    CEntity* pOwner = state.GetOwner();
    PROJECT_ASSERT(pOwner != nullptr);
    const CEntity* pTarget = state.GetTarget();
    const CVector3D vFacing = pTarget != nullptr ? (pTarget->GetPosition() - pOwner->GetPosition()).GetNormalized()
                                                 : CVector3D(1.0f, 0.0f, 0.0f);
    // The goal is her own position and this value goes along with it by address, so the order
    // turns her without sending her anywhere.
    const float fStand = 0.0f;
    pNavigation->GoTo(pOwner->GetPosition(), &vFacing, &fStand);
    const CVector3D& vAngles = pOwner->GetDirection();
    // Yaw is measured from +z toward +x: the fallback facing (1, 0, 0) gives atan2(1, 0), about
    // 1.57. Height does not enter, and pitch and roll keep their values apart from the wrapping.
    pOwner->SetDirection(base::math::WrapAngles(CVector3D(vAngles.x, std::atan2(vFacing.x, vFacing.z), vAngles.z)));
}

void SetChargeBounding(bool bOn) {
    world::GetGameBlackboard().SetBool(CRntString(kSection), CRntString(kChargeBounding), bOn);
}

void StopDefaultEffect() {
    if (CCameraComponent* pCamera = Camera()) pCamera->RemoveEffectsById(CRntString(kDefaultEffect));
}

// Removing first keeps a second copy from piling up on a running effect. Without a camera the
// preset is not applied either.
void RestartDefaultEffect() {
    CCameraComponent* pCamera = Camera();
    if (pCamera == nullptr) return;  // no game camera (tools, tests)
    pCamera->RemoveEffectsById(CRntString(kDefaultEffect));
    ApplyLogicPreset(kDefaultEffect);
}

void ApplyLogicPreset(const char* pId) {
    CGameManager& manager = CGameManager::Get();
    if (CLogicFXPreset* pPreset = manager.FindLogicFXPreset(CRntString(pId)))
        manager.ApplyLogicFXPreset(pPreset, CVector3D(0.0f, 0.0f, 0.0f));
}

}  // namespace quillane
