// What the team manager reads of the game manager and of an entity's
// components: the player, the player's combat zone, the AI, movement and
// combat-zone components and the attack fields.
#pragma once

#include <cstdint>

class CAttackDefinition;
class CComponent;
class CEntity;
class CMovementComponent;
class CTypedObject;

namespace team_access {

// The game manager's player; null without one.
CEntity* Player();
// The combat zone of the current scenario at the player; null without player or scenario.
CEntity* CurrentZone();
// The "AI" component when it is a CAIComponent.
CComponent* AIOf(const CEntity* pEntity);
// The "MOVEMENT" component when it is a CMovementComponent.
CComponent* MovementOf(const CEntity* pEntity);
// The "MOVEMENT" component when it is a CPlayerMovement.
CComponent* PlayerMovementOf(const CEntity* pEntity);
// The component as a movement component, or null.
CMovementComponent* AsMovement(CComponent* pComponent);
// The "COMBATZONE" component when it is a CCombatZoneComponent.
CComponent* ZoneComponentOf(const CEntity* pZone);
// The AI component's current attack; null for none or no component.
CAttackDefinition* CurrentAttackOf(CComponent* pAI);
int32_t SlotOf(const CAttackDefinition* pAttack);
int32_t CountedSlotOf(const CAttackDefinition* pAttack);
bool UsesSlot(const CAttackDefinition* pAttack);
// The AI component's enemy definition; null for none.
CTypedObject* DefinitionOf(CComponent* pAI);
// Whether the entity's movement reports "Is Flying".
bool IsFlying(const CEntity* pEntity);
// The current action's name contains the text; false without an action.
bool ActionNameContains(CEntity* pEntity, const char* szText);

}  // namespace team_access
