// The helpers shared by Ossivar's call and dance states.
#include "game/components/enemies/ossivar/OssivarStateSupport.h"

#include <cstdio>

#include "base/math/Vector3D.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace ossivar_states {

namespace {

// Longest dotted name of a scenario hook.
constexpr int kHookNameSize = 256;

}  // namespace

// Looks the controller up afresh on each call and checks its type before casting, so a missing
// camera or a controller of another class ends as null. Callers must test the result.
CCombatCameraCtrl* CombatCamera() {
    const CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera());
    CCameraCtrl* pCtrl = pCamera != nullptr ? pCamera->GetCtrl(CRntString("COMBAT")) : nullptr;
    return CTypedObject::IsA(pCtrl, CCombatCameraCtrl::GetStaticType()) ? static_cast<CCombatCameraCtrl*>(pCtrl)
                                                                        : nullptr;
}

void CallScenarioHook(const char* pFunction, const CEntity& owner) {
    const CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    char acName[kHookNameSize];
    // snprintf returns the length the full name needs, not the length written, so a result of 256
    // or more means truncation. A name of 255 characters still fits with its terminator.
    const int iLength = std::snprintf(acName, sizeof acName, "%s.%s", pScenario->GetScenarioID().CStr(), pFunction);
    // A scenario name too long for the buffer calls nothing.
    if (iLength < 0 || iLength >= kHookNameSize) return;
    CallLuaFunction(acName, "s", owner.GetName().CStr());
}

// Works through one indirection: the text stored under pKey is itself the key to set. With
// "call_attack" holding "attack_50", the bool "attack_50" becomes true in the same section; a
// missing section, missing key or empty text sets nothing.
void RaiseNamedFlag(CBlackboard& blackboard, const char* pSection, const char* pKey) {
    CBlackboard::CSection* pFound = blackboard.GetSection(CRntString(pSection));
    CRntString sFlag;
    if (pFound == nullptr || !pFound->GetString(CRntString(pKey), sFlag) || sFlag.IsEmpty()) return;
    blackboard.SetBool(CRntString(pSection), sFlag, true);
}

void RecordAndEndAttack(CAIComponent* pAI, CAIAttackComponent* pAttack) {
    if (pAttack == nullptr) return;  // the class may not give the entity this component
    CAttackDefinition* pCurrent = pAttack->GetCurrentAttackDefinition();
    // Recorded before EndAttack, while the component still names the current attack. Without an AI
    // component the attack still ends.
    if (pAI != nullptr && pCurrent != nullptr) pAI->RecordLaunchedAttack(pCurrent);
    pAttack->EndAttack();
}

void LaunchGrab(CEntity& owner, CAIAttackComponent* pAttack) {
    const CEntity* pTarget = owner.GetCurrentTarget();
    const CVector3D vTarget = pTarget != nullptr ? pTarget->GetPosition() : CVector3D(0.0f, 0.0f, 0.0f);
    const CVector3D vOwn = owner.GetPosition();
    const CAIComponent* pAI = CAIComponent::Of(&owner);
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    if (pAttack != nullptr && pDefinition != nullptr) {
        // An owner at x = 300 with a target at x = 100 uses GRABRIGHT; equal x values fall to
        // GRABLEFT.
        CAttackDefinition* pGrab = pDefinition->FindAttack(CRntString(vOwn.x > vTarget.x ? "GRABRIGHT" : "GRABLEFT"));
        if (pGrab != nullptr) pAttack->LaunchAttack(pGrab, true);
    }
    // Runs even when no grab was launched; x and y keep the values read before the launch, and
    // without a target z becomes 0.
    owner.SetPosition(false, CVector3D(vOwn.x, vOwn.y, vTarget.z));
}

}  // namespace ossivar_states
