// SAttackSeams: what the game asks of the attack components (combos, chains, secondary weapons), which are not built
// yet. An empty entry is skipped; a query then gives the answer noted beside it, that of a game without them. The code
// that builds them is called directly and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;
class CAttackDefinition;
class CProgressionDefinition;

struct SAttackSeams {
    // Ilvaro's attack component: the entity has one. Empty: false.
    bool (*HasIlvaroAttack)(CEntity* pEntity) = nullptr;
    // Ilvaro's attack component of the player: ends the freeze clock, sets its tint,
    // refreshes it. Empty: nothing.
    void (*EndFreezeClock)(CEntity* pPlayer, bool bFlag) = nullptr;
    void (*SetFreezeClockTint)(CEntity* pPlayer, bool bFlag) = nullptr;
    void (*RefreshFreezeClock)(CEntity* pPlayer) = nullptr;
    // Ilvaro's attack component of the player: hides (false) or shows its tinted overlay
    // model. Empty: nothing.
    void (*SetIlvaroOverlayVisible)(CEntity* pPlayer, bool bVisible) = nullptr;
    // Player attack component: its air-combo flag (an air combo under way). Empty: false.
    bool (*IsAirComboInProgress)(CComponent* pAttack) = nullptr;
    // Sets its dodging flag. Empty: nothing.
    void (*SetDodging)(CComponent* pPlayerMovement) = nullptr;
    // Attack component: raises or lowers its grab-start flag. Empty: nothing.
    void (*SetGrabStarting)(CComponent* pAttack, bool bStarting) = nullptr;
    // Attack component: its attack was blocked (OnAttackFailed with the flag). Empty: nothing.
    void (*OnAttackFailed)(CComponent* pAttack, bool bFlag) = nullptr;
    // AI attack component: sets its attack countdown. Empty: nothing.
    void (*SetAIAttackCountdown)(CComponent* pAIAttack, float fSeconds) = nullptr;
    // AI attack component: seconds its fail recovery countdown has run since an attack of its
    // entity was last blocked; false when none was. Empty: false.
    bool (*GetTimeSinceAttackBlocked)(CComponent* pAIAttack, float& fSeconds) = nullptr;
    // AI attack component: its shock-wave entity when that shock wave ends on impact. Empty: null.
    CEntity* (*GetShockWaveEndingOnImpact)(CComponent* pAIAttack) = nullptr;
    // AI attack component: its attack countdown and its fail recovery countdown. Empty: 0.
    float (*GetAIAttackCountdown)(CComponent* pAIAttack) = nullptr;
    float (*GetAIFailRecoveryCountdown)(CComponent* pAIAttack) = nullptr;
    // Succubus AI attack: its shield entity's shield is active, respectively shows its model.
    // Empty: false.
    bool (*IsShieldActive)(CComponent* pAIAttack) = nullptr;
    bool (*IsShieldModelShown)(CComponent* pAIAttack) = nullptr;
    // Succubus AI attack: OnShieldHit, the shield takes the damage. Empty: nothing.
    void (*OnShieldHit)(CComponent* pAIAttack, float fDamage) = nullptr;
    // AI attack component: how many of its attacks were blocked. Empty: 0.
    int32_t (*GetAIFailedAttackCount)(CComponent* pAIAttack) = nullptr;
    // The owner's AI attack component: it exists and its position-exemption flag is clear (the
    // presets then test the line position). Empty: false (no such component).
    bool (*IsLinePositionChecked)(CEntity* pOwner) = nullptr;
    // The owner's AI attack component: its short-ray flag (a plasma ray ends sooner) and its
    // contact flag (a charge stops). Empty: false.
    bool (*IsAIAttackShortRay)(CEntity* pOwner) = nullptr;
    bool (*HasAIAttackContact)(CEntity* pOwner) = nullptr;
    // The owner's AI attack component: its current attack. Empty: null.
    CAttackDefinition* (*GetAICurrentAttack)(CEntity* pOwner) = nullptr;
    // The owner's succubus AI attack component: the snake it links to (null for none) and whether
    // its second linked entity still exists; false when the owner has no such component.
    // Empty: false.
    bool (*GetSuccubusLinks)(CEntity* pOwner, CEntity*& pSnake, bool& bOtherLinked) = nullptr;
};

// Every entry starts empty.
extern SAttackSeams g_AttackSeams;
