// SMovementSeams: what the movement, animation and player movement components
// ask of sibling components whose classes are not built yet (life and the hit
// reactions, the attacks, the positional sound, the AI, the moving platforms,
// the triggers, the smart objects, the inventory, the grip and quick-hang
// points, the script component's water notification). The siblings themselves
// are found by key and class name; each entry here stands for one question to
// such a sibling. An empty entry answers as an entity without that component.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;
class CScenarioPoly;

struct SMovementSeams {
    // Life component: its life state (4 dead, 2 finishing). Empty: 0 (alive).
    int32_t (*GetLifeState)(CComponent* pLife) = nullptr;
    // Player attack component: drops what it holds on the animation component's
    // actions before that component dies. Empty: nothing.
    void (*ReleaseHeldActions)(CComponent* pPlayerAttack, CComponent* pAnimation) = nullptr;
    // Positional-sound component: whether its sound stops when its owner's action changes. Empty: false.
    bool (*IsStoppedOnActionChange)(CComponent* pPositionalSound) = nullptr;
    // Attack component: sets or clears its event-busy flag. Empty: nothing.
    void (*SetAttackEventBusy)(CComponent* pAttack, bool bBusy) = nullptr;
    // Player movement: whether the air-combo test lets "DC_Root" drive the displacement. Empty: false.
    bool (*IsAirComboRootControlled)(CComponent* pPlayerMovement) = nullptr;

    // --- Asked by the movement component ---

    // AI component: the entity touched scenario geometry. Empty: nothing.
    void (*NotifyScenarioContact)(CComponent* pAI) = nullptr;
    // AI component: the entity touched a wall (|normal Y| below 0.4). Empty: nothing.
    void (*NotifyWallContact)(CComponent* pAI, CScenarioPoly* pWall) = nullptr;
    // Life component: the recover operation that ends life state 2. Empty: nothing.
    void (*RecoverLife)(CComponent* pLife, bool bFirst, bool bSecond) = nullptr;
    // Attack component: its attack-in-progress flag and the flag stored right after it. Empty: false.
    bool (*IsAttackInProgress)(CComponent* pAttack) = nullptr;
    bool (*GetAttackFollowingFlag)(CComponent* pAttack) = nullptr;
    // Player attack component: its air flag. Empty: false.
    bool (*IsPlayerAttackInAir)(CComponent* pPlayerAttack) = nullptr;
    // Moving platform: adds the passenger's name when missing and calls the platform entity's
    // "OnEntityAttached" (platform name, passenger name; "ss"). Empty: nothing.
    void (*AddPlatformPassenger)(CComponent* pPlatform, CEntity* pPassenger) = nullptr;
    // Moving platform: removes the passenger's name (any letter case) and calls
    // "OnEntityDetached" with the same two names. Empty: nothing.
    void (*RemovePlatformPassenger)(CComponent* pPlatform, CEntity* pPassenger) = nullptr;
    // Moving platform: its frame velocity plus its carried velocity. Empty: (0, 0, 0).
    base::math::CVector3D (*GetPlatformVelocity)(CComponent* pPlatform) = nullptr;
    // Script component: its water notification. Empty: nothing.
    void (*NotifyScriptInWater)(CComponent* pScript, bool bInWater) = nullptr;

    // --- Asked by the player movement

    // Smart-object user: its smart object in use draws a procedural chain and its use state
    // is 1, 2 or 3. Empty: false.
    bool (*IsDrawingProceduralChain)(CComponent* pUser) = nullptr;
    // Smart-object user: the entity of the smart object it holds, or null. Empty: null.
    CEntity* (*GetHeldSmartObject)(CComponent* pUser) = nullptr;
    // Smart object entity: whether its component draws a procedural chain, and its use state.
    // Empty: false, 0.
    bool (*DrawsProceduralChain)(CEntity* pSmartObject) = nullptr;
    int32_t (*GetSmartObjectUseState)(CEntity* pSmartObject) = nullptr;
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
    // Inventory component: the value of the named item (0 without it). Empty: 0.
    float (*GetInventoryItemValue)(CComponent* pInventory, const char* pItem) = nullptr;
    // Moving platforms: every moving platform drops its attached entities. Empty: nothing.
    void (*DropAllPlatformPassengers)() = nullptr;

    // --- Asked by the player's air moves

    // Life component: its current life. Empty: 0.
    float (*GetCurrentLife)(CComponent* pLife) = nullptr;
    // Life component: its protection flag, which suspends fall damage and the panic fall. Empty: false.
    bool (*IsLifeProtected)(CComponent* pLife) = nullptr;
    // Player life component: AddLifeAndCheckDeath (a negative amount is a loss). Empty: nothing.
    void (*AddLifeAndCheckDeath)(CComponent* pLife, float fAmount, bool bFlag) = nullptr;
    // Life component: its hit operation with a damaging floor's record (amount, reaction kind,
    // first flag, attacker or null); 1 when the damage was applied. Empty: 0.
    int32_t (*HitLife)(CComponent* pLife, float fAmount, int32_t iReactionKind, bool bFirst, CEntity* pAttacker) = nullptr;
    // Life component: kills the character. Empty: nothing.
    void (*KillLife)(CComponent* pLife) = nullptr;
    // Reaction component: restores, respectively clears, its air flag. Empty: nothing.
    void (*RestoreReactionAirFlag)(CComponent* pReaction) = nullptr;
    void (*ClearReactionAirFlag)(CComponent* pReaction) = nullptr;
    // Reaction component: true while it reacts to a hit in the air, with its reaction time. Empty: false.
    bool (*GetAirReactionTime)(CComponent* pReaction, float* pfTime) = nullptr;
    // Reaction component: ends its air reaction. Empty: nothing.
    void (*EndAirReaction)(CComponent* pReaction) = nullptr;
    // Attack component: restores its air state (air-combo hits 0, the hang and air permissions,
    // no secondary-weapon throw). Empty: nothing.
    void (*ResetAttackAirState)(CComponent* pAttack) = nullptr;
    // Attack component: the time it holds the character in place. Empty: 0.
    float (*GetAttackHoldTime)(CComponent* pAttack) = nullptr;
    // Attack component: the secondary-weapon throws of this jump. Empty: 0.
    int32_t (*GetSecondaryThrowCount)(CComponent* pAttack) = nullptr;
    // Attack component: the air-combo hits made. Empty: 0.
    int32_t (*GetAirComboHitCount)(CComponent* pAttack) = nullptr;
    // Trigger component: tests the entity as if it stood at the point. Empty: nothing.
    void (*TestTriggerAt)(CComponent* pTrigger, CEntity* pEntity, const base::math::CVector3D& vPoint) = nullptr;
    // Trigger component: half the height of its box. Empty: 0.
    float (*GetTriggerHalfHeight)(CComponent* pTrigger) = nullptr;
    // Grip point component: its minimum rope length; false when the component is no grip point. Empty: false.
    bool (*GetGripMinRopeLength)(CComponent* pGrip, float* pfLength) = nullptr;
    // Whether the entity is moved by an elevator movement. Empty: false.
    bool (*HasElevatorMovement)(CEntity* pEntity) = nullptr;

    // --- Asked by the player's locomotion and hanging

    // Player attack component: its hang permission (set again on every landing). Empty: true.
    bool (*IsHangAllowed)(CComponent* pPlayerAttack) = nullptr;
    // Quick-hang point ("QUICKHANG" as a CQuickHangComponent): its facing value (x). Empty: 0.
    float (*GetQuickHangFacing)(CComponent* pQuickHang) = nullptr;
    // Quick-hang point: the name of the point entity above it (bAbove) or below it. Empty: "" (none).
    base::global::CRntString (*GetQuickHangNeighbour)(CComponent* pQuickHang, bool bAbove) = nullptr;
    // Quick-hang point: its grab and release events for the entity that takes or leaves it. Empty: nothing.
    void (*GrabQuickHang)(CComponent* pQuickHang, CEntity* pUser) = nullptr;
    void (*ReleaseQuickHang)(CComponent* pQuickHang, CEntity* pUser) = nullptr;
};

// The movement seams; every entry starts empty.
extern SMovementSeams g_MovementSeams;
