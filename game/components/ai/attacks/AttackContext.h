// What the attack definitions and presets read of an owner and its target:
// the owner's components (found by key and class, null when missing or of
// another class), the AI blackboard's per-attack sections, facing and the
// requests of the attacks' own animations.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CAIComponent;
class CAnimationComponent;
class CComponent;
class CEntity;
class CMovementComponent;
class CPlayerMovement;

namespace attack_context {

// The threshold of wall-like polygons in the attacks' scenario tests.
inline constexpr float kWallThreshold = 0.4f;

CAIComponent* AIOf(const CEntity* pEntity);
// The AI attack component under "ATTACK" ("CAIAttackComponent"), or null.
CComponent* AIAttackOf(const CEntity* pEntity);
// The component under "ATTACK" when it is an attack component ("CAttackComponent"), or null.
CComponent* AttackOf(const CEntity* pEntity);
CMovementComponent* MovementOf(const CEntity* pEntity);
CPlayerMovement* PlayerMovementOf(const CEntity* pEntity);
CAnimationComponent* AnimationOf(const CEntity* pEntity);
// The component under the key when its class is the named one (or derives from it), or null.
CComponent* ComponentOf(const CEntity* pEntity, const char* szKey, const char* szClass);
// The target: the target component's entity, else the player unless the owner is the player.
CEntity* TargetOf(const CEntity* pOwner);
// The facing yaw (the y angle of the direction).
float Yaw(const CEntity* pEntity);
// The current action's name; empty without an animation component.
base::global::CRntString CurrentAction(const CEntity* pEntity);

// Values of a section of the owner's AI blackboard; the default without an AI component.
bool ReadBool(CEntity* pOwner, const char* szSection, const char* szKey, bool bDefault = false);
float ReadFloat(CEntity* pOwner, const char* szSection, const char* szKey, float fDefault = 0.0f);
void WriteBool(CEntity* pOwner, const char* szSection, const char* szKey, bool bValue);
void WriteFloat(CEntity* pOwner, const char* szSection, const char* szKey, float fValue);

// Requests the action with the priority flag; true when it started.
bool RequestAction(CEntity* pOwner, const base::global::CRntString& sAction, bool bForced);
// Ends the owner's current attack through its attack component; nothing without one.
void EndAttack(CEntity* pOwner);

}  // namespace attack_context

class CScenario;

namespace attack_context {

// The game manager's current scenario, or null.
CScenario* CurrentScenario();

}  // namespace attack_context
