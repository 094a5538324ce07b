// The team manager's reads of the game manager and of components.
#include "game/world/teams/TeamManagerAccess.h"

#include <cstring>

#include "base/global/RntString.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;

namespace team_access {

namespace {

// Finds the player, the combat zone and an entity's components, and reads single fields from them,
// holding no state of its own. The AI, movement and zone lookups go through ComponentOf, which
// asks the entity for a key and a class together and turns a null entity into null. The attack and
// definition reads take the result of such a lookup and map null to null, -1 or false, so calls
// can be nested without a check at each step.
CComponent* ComponentOf(const CEntity* pEntity, const char* szKey, const char* szClass) {
    return pEntity != nullptr ? pEntity->GetComponentOfClass(CRntString(szKey), szClass) : nullptr;
}

}  // namespace

// The team manager also serves entities outside a running game (tools, a
// component's own tests): without a game manager there is no player and no zone.
CEntity* Player() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetPlayer() : nullptr;
}

CEntity* CurrentZone() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return nullptr;  // see Player
    CEntity* pPlayer = pManager->GetPlayer();
    CScenario* pScenario = pManager->GetScenario();
    // The player's place decides the zone and nothing is kept here between calls, so the answer
    // can change as the player moves.
    return pPlayer != nullptr && pScenario != nullptr ? pScenario->FindCombatZoneAt(pPlayer) : nullptr;
}

CComponent* AIOf(const CEntity* pEntity) { return CAIComponent::From(ComponentOf(pEntity, "AI", "CAIComponent")); }

CComponent* MovementOf(const CEntity* pEntity) { return ComponentOf(pEntity, "MOVEMENT", "CMovementComponent"); }

CComponent* PlayerMovementOf(const CEntity* pEntity) { return ComponentOf(pEntity, "MOVEMENT", "CPlayerMovement"); }

CMovementComponent* AsMovement(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CMovementComponent::GetStaticType())
               ? static_cast<CMovementComponent*>(pComponent)
               : nullptr;
}

CComponent* ZoneComponentOf(const CEntity* pZone) { return ComponentOf(pZone, "COMBATZONE", "CCombatZoneComponent"); }

CAttackDefinition* CurrentAttackOf(CComponent* pAI) {
    return pAI != nullptr ? CAIComponent::From(pAI)->GetAttackOrder() : nullptr;
}

// -1 stands for no attack; check for it before using the result as an index.
int32_t SlotOf(const CAttackDefinition* pAttack) { return pAttack != nullptr ? pAttack->m_iKind : -1; }

int32_t CountedSlotOf(const CAttackDefinition* pAttack) { return pAttack != nullptr ? pAttack->m_iRangeClass : -1; }

bool UsesSlot(const CAttackDefinition* pAttack) { return pAttack != nullptr && pAttack->m_bUsesSlot; }

CTypedObject* DefinitionOf(CComponent* pAI) {
    return pAI != nullptr ? CAIComponent::From(pAI)->GetEnemyDefinition() : nullptr;
}

// An entity whose movement component is not a CMovementComponent counts as not flying.
bool IsFlying(const CEntity* pEntity) {
    const CMovementComponent* pMovement = AsMovement(MovementOf(pEntity));
    return pMovement != nullptr && pMovement->IsAnimFlying();
}

bool ActionNameContains(CEntity* pEntity, const char* szText) {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    // strstr matches anywhere in the name and minds letter case: "attack" is found in
    // "heavy_attack" but not in "Attack".
    return pAnimation != nullptr && std::strstr(pAnimation->GetCurrentActionName().CStr(), szText) != nullptr;
}

}  // namespace team_access
