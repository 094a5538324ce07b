// What Ossivar's call and dance states share: the scenario hooks, the combat
// camera's controller, the blackboard flag a forced attack names, closing the
// call or dance attack, and the grab it ends in.
#pragma once

#include "base/global/RntString.h"

class CAIAttackComponent;
class CAIComponent;
class CBlackboard;
class CCombatCameraCtrl;
class CEntity;

namespace ossivar_states {

// The camera's controller "COMBAT" when it is a combat camera, else null.
CCombatCameraCtrl* CombatCamera();
// "<scenario>.<function>" with the entity's name, when a scenario is loaded.
void CallScenarioHook(const char* pFunction, const CEntity& owner);
// When the section holds the text under the key, the bool that text names becomes true.
void RaiseNamedFlag(CBlackboard& blackboard, const char* pSection, const char* pKey);
// The attack component's current attack goes into the AI's history (when there is one) and the attack ends.
void RecordAndEndAttack(CAIComponent* pAI, CAIAttackComponent* pAttack);
// GRABRIGHT when the owner stands right of the target ((0, 0, 0) without one), else GRABLEFT
// (forced; nothing without an attack component or that attack); then the owner moves to the
// target's depth (no floor snap).
void LaunchGrab(CEntity& owner, CAIAttackComponent* pAttack);

}  // namespace ossivar_states
