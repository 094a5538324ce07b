// The owner and target reads of the attack definitions and presets.
#include "game/components/ai/attacks/AttackContext.h"

#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

namespace attack_context {

// A null entity gives null here, so the typed lookups below can pass their argument on without
// testing it first.
CComponent* ComponentOf(const CEntity* pEntity, const char* szKey, const char* szClass) {
    return pEntity != nullptr ? pEntity->GetComponentOfClass(CRntString(szKey), szClass) : nullptr;
}

CAIComponent* AIOf(const CEntity* pEntity) { return pEntity != nullptr ? CAIComponent::Of(pEntity) : nullptr; }

CComponent* AIAttackOf(const CEntity* pEntity) { return ComponentOf(pEntity, "ATTACK", "CAIAttackComponent"); }

CComponent* AttackOf(const CEntity* pEntity) { return ComponentOf(pEntity, "ATTACK", "CAttackComponent"); }

CMovementComponent* MovementOf(const CEntity* pEntity) {
    return CMovementComponent::From(ComponentOf(pEntity, "MOVEMENT", "CMovementComponent"));
}

CPlayerMovement* PlayerMovementOf(const CEntity* pEntity) {
    return CPlayerMovement::From(ComponentOf(pEntity, "MOVEMENT", "CPlayerMovement"));
}

CAnimationComponent* AnimationOf(const CEntity* pEntity) {
    return pEntity != nullptr ? CAnimationComponent::Of(pEntity) : nullptr;
}

CEntity* TargetOf(const CEntity* pOwner) { return pOwner != nullptr ? pOwner->GetCurrentTarget() : nullptr; }

// The entity must not be null: unlike the lookups above, this dereferences the pointer at once.
float Yaw(const CEntity* pEntity) { return pEntity->GetDirection().y; }

CRntString CurrentAction(const CEntity* pEntity) {
    const CAnimationComponent* pAnimation = AnimationOf(pEntity);
    return pAnimation != nullptr ? pAnimation->GetCurrentActionName() : CRntString();
}

namespace {

// Null means either no AI component or no such section, and the two readers below treat both cases
// alike.
CBlackboard::CSection* SectionOf(CEntity* pOwner, const char* szSection) {
    CAIComponent* pAI = AIOf(pOwner);
    return pAI != nullptr ? pAI->GetBlackboard().GetSection(CRntString(szSection)) : nullptr;
}

}  // namespace

// The result starts as the default and is only handed to the section when one is found, so with
// bDefault true and no AI component the answer is true.
bool ReadBool(CEntity* pOwner, const char* szSection, const char* szKey, bool bDefault) {
    bool bValue = bDefault;
    if (CBlackboard::CSection* pSection = SectionOf(pOwner, szSection)) pSection->GetBool(CRntString(szKey), bValue);
    return bValue;
}

float ReadFloat(CEntity* pOwner, const char* szSection, const char* szKey, float fDefault) {
    float fValue = fDefault;
    if (CBlackboard::CSection* pSection = SectionOf(pOwner, szSection)) pSection->GetFloat(CRntString(szKey), fValue);
    return fValue;
}

// Goes through the blackboard by section name instead of SectionOf, so the write does not first
// need the section to be found. Without an AI component the value is dropped, and a later ReadBool
// gives its default again.
void WriteBool(CEntity* pOwner, const char* szSection, const char* szKey, bool bValue) {
    if (CAIComponent* pAI = AIOf(pOwner))
        pAI->GetBlackboard().SetBool(CRntString(szSection), CRntString(szKey), bValue);
}

void WriteFloat(CEntity* pOwner, const char* szSection, const char* szKey, float fValue) {
    if (CAIComponent* pAI = AIOf(pOwner))
        pAI->GetBlackboard().SetFloat(CRntString(szSection), CRntString(szKey), fValue);
}

// False covers both an owner without an animation component and an action that SetAction did not
// start; the caller cannot tell them apart.
bool RequestAction(CEntity* pOwner, const CRntString& sAction, bool bForced) {
    CAnimationComponent* pAnimation = AnimationOf(pOwner);
    return pAnimation != nullptr && pAnimation->SetAction(sAction, bForced, true, true) != nullptr;
}

void EndAttack(CEntity* pOwner) {
    // The static cast relies on AttackOf having checked the class name "CAttackComponent"; a
    // lookup by key alone would not justify it.
    if (auto* pAttack = static_cast<CAttackComponent*>(AttackOf(pOwner))) pAttack->EndAttack();
}

}  // namespace attack_context

#include "game/flow/GameManager.h"

namespace attack_context {

CScenario* CurrentScenario() {
    // The manager itself may not exist, so its pointer is tested before the scenario is read; null
    // stands for either one missing.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetScenario() : nullptr;
}

}  // namespace attack_context
