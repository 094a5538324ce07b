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
    // Player attack component: clears its input buffers, then runs its control-taken
    // operation and is disabled (bTaken), or is enabled again. Empty: nothing.
    void (*SetAttackControlTaken)(CEntity* pPlayer, bool bTaken) = nullptr;
    // Player attack component: combat mode on and its lock; false without one. Empty: false.
    bool (*GetCombatMode)(CEntity* pPlayer, bool& bOn, bool& bLocked) = nullptr;
    // Switches combat mode on (timer full, HUD indicator when its combat GUI flag is set).
    void (*StartCombatMode)(CEntity* pPlayer) = nullptr;
    // Sets or clears the combat-mode lock. Empty: nothing.
    void (*SetCombatModeLock)(CEntity* pPlayer, bool bLocked) = nullptr;
    // Ilvaro's attack component of the player: hides (false) or shows its tinted overlay
    // model. Empty: nothing.
    void (*SetIlvaroOverlayVisible)(CEntity* pPlayer, bool bVisible) = nullptr;
    // Attack: the player's attack component takes an experience orb.
    void (*OnPXOrbCollected)(CComponent* pAttack, float fAmount) = nullptr;
    // Attack: its slot and its counted slot (-1, 0 or 1). Empty: -1.
    int32_t (*GetAttackSlot)(const CAttackDefinition* pAttack) = nullptr;
    int32_t (*GetAttackCountedSlot)(const CAttackDefinition* pAttack) = nullptr;
    // Attack: whether it uses a slot. Empty: true.
    bool (*AttackUsesSlot)(const CAttackDefinition* pAttack) = nullptr;
    // Player attack component: drops what it holds on the animation component's
    // actions before that component dies. Empty: nothing.
    void (*ReleaseHeldActions)(CComponent* pPlayerAttack, CComponent* pAnimation) = nullptr;
    // Player attack component: its air-combo flag (an air combo under way). Empty: false.
    bool (*IsAirComboInProgress)(CComponent* pAttack) = nullptr;
    // Player attack component: the game time of the attack it recorded last. Empty: no attack recorded.
    bool (*GetRecordedAttackTime)(CComponent* pAttack, float* pfTime) = nullptr;
    // Player attack component: its air flag. Empty: false.
    bool (*IsPlayerAttackInAir)(CComponent* pPlayerAttack) = nullptr;
    // Attack component: lets the player jump. Empty: true.
    bool (*AllowsJump)(CComponent* pAttack) = nullptr;
    // Attack component: its hold-still mark. Empty: false.
    bool (*IsHoldingStill)(CComponent* pAttack) = nullptr;
    // Attack component: its secondary-weapon state: the prepared flag, the two other flags
    // that keep it (either set), clearing the prepared flag. Empty: false, false, nothing.
    bool (*IsSecondaryWeaponPrepared)(CComponent* pAttack) = nullptr;
    bool (*IsSecondaryWeaponCommitted)(CComponent* pAttack) = nullptr;
    void (*ClearSecondaryWeaponPrepared)(CComponent* pAttack) = nullptr;
    // Attack component: its HUD indicator flag, and the HUD indicator switch. Empty: false, nothing.
    bool (*IsHUDIndicatorShown)(CComponent* pAttack) = nullptr;
    void (*SetHUDIndicatorActive)(CComponent* pAttack, bool bActive) = nullptr;
    // Attack component: its grip mark, set when the player takes a grip point. Empty: nothing.
    void (*SetAttackGripMark)(CComponent* pAttack, bool bOn) = nullptr;
    // Attack component: restores its air state (air-combo hits 0, the hang and air permissions,
    // no secondary-weapon throw). Empty: nothing.
    void (*ResetAttackAirState)(CComponent* pAttack) = nullptr;
    // Attack component: the time it holds the character in place. Empty: 0.
    float (*GetAttackHoldTime)(CComponent* pAttack) = nullptr;
    // Attack component: the secondary-weapon throws of this jump. Empty: 0.
    int32_t (*GetSecondaryThrowCount)(CComponent* pAttack) = nullptr;
    // Attack component: the air-combo hits made. Empty: 0.
    int32_t (*GetAirComboHitCount)(CComponent* pAttack) = nullptr;
    // Player attack component: its hang permission (set again on every landing). Empty: true.
    bool (*IsHangAllowed)(CComponent* pPlayerAttack) = nullptr;
    // Sets its dodging flag. Empty: nothing.
    void (*SetDodging)(CComponent* pPlayerMovement) = nullptr;
    // Drops the buffered attack inputs. Empty: nothing.
    void (*ResetInputBuffers)(CComponent* pAttack) = nullptr;
    // Whether secondary weapon slot iSlot (0 or 1) is available. Empty: false.
    bool (*IsSecondaryWeaponAvailable)(CComponent* pAttack, int32_t iSlot) = nullptr;
    // The active secondary weapon slot. Empty: 0.
    int32_t (*GetActiveSecondaryWeapon)(CComponent* pAttack) = nullptr;
    // Selects secondary weapon slot iSlot. Empty: nothing.
    void (*SelectSecondaryWeapon)(CComponent* pAttack, int32_t iSlot) = nullptr;
    // Seconds left of the counter window after a synchronized block. Empty: 0.
    float (*GetCounterWindowTime)(CComponent* pAttack) = nullptr;
    // Attack component: raises or lowers its grab-start flag. Empty: nothing.
    void (*SetGrabStarting)(CComponent* pAttack, bool bStarting) = nullptr;
    // Player attack component: an inventory item changed (it shows the HUD for the ammunition). Empty: nothing.
    void (*OnInventoryItemChanged)(CComponent* pPlayerAttack, const base::global::CRntString& sItem) = nullptr;
    // Player attack component: its "HackDropPX" and "OneHitToCrazy" switches. Empty: false.
    bool (*IsHackDropPX)(CComponent* pPlayerAttack) = nullptr;
    bool (*IsOneHitToCrazy)(CComponent* pPlayerAttack) = nullptr;
    // Player attack component: counts a kill of the enemy. Empty: nothing.
    void (*CountKill)(CComponent* pPlayerAttack, CEntity* pEnemy) = nullptr;
    // Player attack component: AddPX (amount, source text, the entity it came from). Empty: nothing.
    void (*AddPX)(CComponent* pPlayerAttack, float fAmount, const char* pSource, CEntity* pFrom) = nullptr;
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
    // Player attack component: starts a synchronized block (time, attacker, value). Empty: nothing.
    void (*StartSyncBlock)(CComponent* pPlayerAttack, float fTime, CEntity* pAttacker, float fValue) = nullptr;
    // Player attack component: updates its next progression item. Empty: nothing.
    void (*UpdateNextProgressionItem)(CComponent* pPlayerAttack) = nullptr;
    // AI attack component: how many of its attacks were blocked. Empty: 0.
    int32_t (*GetAIFailedAttackCount)(CComponent* pAIAttack) = nullptr;
    // Player attack component: UnlockCombosByPX (level and current definition brought up to date
    // with the experience), ToggleAllCombosUnlocked (inverts the all-unlocked flag), UnlockNextCombo
    // (the first locked combo in the definitions' order). Empty: nothing.
    void (*UnlockCombosByPX)(CComponent* pPlayerAttack) = nullptr;
    void (*ToggleAllCombosUnlocked)(CComponent* pPlayerAttack) = nullptr;
    void (*UnlockNextCombo)(CComponent* pPlayerAttack) = nullptr;
    // Player attack component: it has a combo of the name and its unlocked flag is set. Empty: false.
    bool (*IsComboUnlocked)(CComponent* pPlayerAttack, const base::global::CRntString& sCombo) = nullptr;
    // Player attack component: its level (an index of the progression definitions). Empty: 0.
    int32_t (*GetProgressionLevel)(CComponent* pPlayerAttack) = nullptr;
    // Player attack component: its current progression definition, or null. Empty: null.
    CProgressionDefinition* (*GetCurrentProgressionDef)(CComponent* pPlayerAttack) = nullptr;
};

// Every entry starts empty.
extern SAttackSeams g_AttackSeams;
