// SWorldSeams: what the scenario asks of components and subsystems not built
// yet (triggers, quick-hang points, smart objects, factions, scenario-collision
// components, spawn points and groups, the camera component, character
// classes, the team manager's enemy definitions, the entity pools). Each
// subsystem fills its entries when it starts and clears them when it stops. An
// empty entry is skipped; a query then gives the answer noted beside it, that
// of a game without the subsystem (no trigger holds a point, no score, ...).
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

namespace engine::items::effect {
class IEffect;
}

class CAttackDefinition;
class CComponent;
class CEntity;
class CProps;
class CTypedObject;
class CScenario;
struct SLogicCamera;

struct SWorldSeams {
    // Trigger: whether the trigger component is active, has one of its two activator
    // flags set and its box holds the point (radius given). Empty: false.
    bool (*TriggerContainsPoint)(CComponent* pTrigger, const base::math::CVector3D& vPoint, float fRadius) = nullptr;

    // Quick hang: whether the enabled component's point lies within the radius of the
    // point in x and y. Empty: false.
    bool (*QuickHangIsNear)(CComponent* pQuickHang, const base::math::CVector3D& vPoint, float fRadius) = nullptr;

    // Smart object: whether it is used from one side only. Empty: false.
    bool (*IsSmartObjectOneSided)(CComponent* pSmartObject) = nullptr;
    // Smart object: the score of the user (below 1: not usable). Empty: 0.
    int32_t (*GetSmartObjectScore)(CComponent* pSmartObject, CEntity* pUser) = nullptr;

    // Faction: the faction bits of the component. Empty: 0.
    uint32_t (*GetFactionBits)(CComponent* pFaction) = nullptr;

    // Scenario collision: whether the component has put polygons into the scenario. Empty: false.
    bool (*HasScenarioPolygons)(CComponent* pCollision) = nullptr;
    // Scenario collision: takes its polygons out of the scenario (RemovePolygons),
    // tells the component and clears its mark.
    void (*RemoveScenarioPolygons)(CComponent* pCollision, CScenario& scenario) = nullptr;

    // Spawn point: the class it spawns ("" or null for none). Empty: null.
    const base::global::CRntString* (*GetSpawnPointClass)(CComponent* pSpawnPoint) = nullptr;
    // Spawn point: the name of its spawn-group entity. Empty: null.
    const base::global::CRntString* (*GetSpawnGroupName)(CComponent* pSpawnPoint) = nullptr;
    // Spawn group: whether its scaven flag is set. Empty: false.
    bool (*IsScavenSpawnGroup)(CComponent* pSpawnGroup) = nullptr;

    // Character classes and the team manager's enemy definitions: whether the class has an
    // "AI" component definition with a "SetParams" start message; bCanAttackByAir gets the
    // m_bCanAttackByAir of the enemy definition its first text names (false for none). Empty: false.
    bool (*FindScavenEnemyDefinition)(const base::global::CRntString& sClassName, bool& bCanAttackByAir) = nullptr;

    // Camera component: activates the controller the logic camera names and copies its values,
    // with the flag and the two further switches.
    void (*ActivateRailCamera)(CComponent* pCamera, SLogicCamera& camera, bool bFlag, bool bSwitch1,
                               bool bSwitch2) = nullptr;

    // Effects and orbs: what the effect component and the droppable orbs ask of the life,
    // magic, attack and movement components and of the game manager's orb pools.
    // Life: the life state of the component (4 dead). Empty: 0.
    int32_t (*GetLifeComponentState)(CComponent* pLife) = nullptr;
    // Magic: the player's magic component takes an energy orb (it reads the orb's amount).
    void (*OnEnergyOrbCollected)(CComponent* pMagic, float fAmount) = nullptr;
    // Attack: the player's attack component takes an experience orb.
    void (*OnPXOrbCollected)(CComponent* pAttack, float fAmount) = nullptr;
    // Movement: the movement speed of the component. Empty: 0.
    float (*GetMovementSpeed)(CComponent* pMovement) = nullptr;
    // Game manager: takes an orb effect back into its orb pools; false when none holds it.
    // Empty: false.
    bool (*ReleaseOrbEffect)(engine::items::effect::IEffect* pEffect) = nullptr;

    // Deletion step 7: empties the entity pools (deleting every pooled entity) and deletes
    // the preloaded cutscenes that the character-class manager lists.
    void (*ClearEntityPools)() = nullptr;

    // --- Team manager ---
    // AI component ("AI", CAIComponent): the entity owning its current combat zone. Empty: null.
    CEntity* (*GetAICombatZone)(CComponent* pAI) = nullptr;
    // AI component: whether it counts as fighting. Empty: false.
    bool (*IsAIInCombat)(CComponent* pAI) = nullptr;
    // AI component: its enemy definition. Empty: null.
    CTypedObject* (*GetAIEnemyDefinition)(CComponent* pAI) = nullptr;
    // AI component: its current attack. Empty: null.
    CAttackDefinition* (*GetAICurrentAttack)(CComponent* pAI) = nullptr;
    // AI component: the attack becomes its current one, its launch state reset.
    void (*SetAICurrentAttack)(CComponent* pAI, CAttackDefinition* pAttack) = nullptr;
    // AI component: whether it has a current state and that state keeps its attack. Empty: false.
    bool (*AIStateKeepsAttack)(CComponent* pAI) = nullptr;
    // AI component: the attack its current state chooses for the slot. Empty: null.
    CAttackDefinition* (*ChooseAIAttack)(CComponent* pAI, int32_t iSlot) = nullptr;
    // AI component: AcceptsAttackSlot. Empty: false.
    bool (*AcceptsAttackSlot)(CComponent* pAI, int32_t iSlot) = nullptr;
    // AI component: the priority of attacking the player. Empty: 0.
    float (*GetAttackPriority)(CComponent* pAI) = nullptr;
    // AI component: its line value. Empty: -1.
    float (*GetAILineValue)(CComponent* pAI) = nullptr;
    // AI component: its attack ended (OnAttackFinished).
    void (*OnAttackFinished)(CComponent* pAI, bool bFlag) = nullptr;
    // Attack: its slot and its counted slot (-1, 0 or 1). Empty: -1.
    int32_t (*GetAttackSlot)(const CAttackDefinition* pAttack) = nullptr;
    int32_t (*GetAttackCountedSlot)(const CAttackDefinition* pAttack) = nullptr;
    // Attack: whether it uses a slot. Empty: true.
    bool (*AttackUsesSlot)(const CAttackDefinition* pAttack) = nullptr;
    // Combat zone component: limit 0 list slot 0, 1 list slot 1, 2 attackers slot 0,
    // 3 attackers slot 1, 4 attackers in total. Empty: 1.
    int32_t (*GetCombatZoneLimit)(CComponent* pZone, int32_t iLimit) = nullptr;
    // Movement component: the "Is Flying" and "Is Hanging" flags at its current frame. Empty: false.
    bool (*IsAnimFlying)(CComponent* pMovement) = nullptr;
    bool (*IsAnimHanging)(CComponent* pMovement) = nullptr;
    // Player movement: its airborne flag. Empty: false.
    bool (*IsAirborne)(CComponent* pPlayerMovement) = nullptr;
    // Movement: FacesOppositeTo (the named entity's movement). Empty: false.
    bool (*FacesOppositeTo)(CComponent* pMovement, const base::global::CRntString& sName) = nullptr;
    // Animation component: the current action's time (seconds) and frame count; false without
    // a current action. Empty: false.
    bool (*GetCurrentActionTime)(CEntity* pEntity, float& fTime, int32_t& iFrameCount) = nullptr;
    // Character class: the props of the range of the current action's track that holds the frame. Empty: null.
    CProps* (*FindActionTrackRange)(CEntity* pEntity, const char* szTrack, int32_t iFrame) = nullptr;
    // Camera entity: whether its active controller is the combat camera and one of the entities
    // forced into it lives. Empty: false.
    bool (*HasForcedCombatCameraEntity)(CEntity* pCamera) = nullptr;
    // Life component: its life state; false without one. Empty: false.
    bool (*GetLifeState)(CEntity* pEntity, int32_t& iState) = nullptr;
    // Enemy definition: sets its name.
    void (*SetEnemyDefinitionName)(CTypedObject* pDefinition, const base::global::CRntString& sName) = nullptr;
    // Enemy definition: the two set-up operations (stage events, then attack table).
    void (*InitEnemyStageEvents)(CTypedObject* pDefinition) = nullptr;
    void (*InitEnemyAttackTable)(CTypedObject* pDefinition) = nullptr;
    // Enemy definition: whether a ground enemy also goes into the air lists. Empty: false.
    bool (*IsInAirLists)(const CTypedObject* pDefinition) = nullptr;

    // --- Triggered actions, the screen fader and the character effects ---
    // In-game mode: sets the scenario-change flag of the registered "INGAME" mode (none: nothing).
    void (*SetIngameScenarioChangeFlag)() = nullptr;
    // Script component: whether its script name is set. Empty: false.
    bool (*HasScriptName)(CComponent* pScript) = nullptr;
    // Script component: calls the function of its script namespace with the argument letters
    // (b passed as int). Empty: nothing.
    void (*CallNamespaceFunction)(CComponent* pScript, const char* pFunction, const char* pFormat, ...) = nullptr;
    // Life component: ReceiveHit with a damage record of the amount, the attacker, the reaction
    // intensity, its first flag set and both no-reaction flags as given.
    void (*ReceiveHit)(CComponent* pLife, float fDamage, CEntity* pAttacker, int32_t iIntensity,
                       bool bNoReaction) = nullptr;
    // Life component: Kill (with the death animation, second flag).
    void (*Kill)(CComponent* pLife, bool bAnimation, bool bFlag) = nullptr;
    // Trigger component: whether either of its two dive-death flags is set. Empty: false.
    bool (*HasDiveDeathFlag)(CComponent* pTrigger) = nullptr;
    // Animation component: requests the action with the priority, forced or not.
    void (*RequestActionWithPriority)(CComponent* pAnimation, const char* pAction, int32_t iPriority,
                                      bool bForce) = nullptr;
    // Player movement: its impulse velocity. Empty: zero.
    base::math::CVector3D (*GetImpulseVelocity)(CComponent* pPlayerMovement) = nullptr;
    // Movement: sets its impulse velocity.
    void (*SetImpulseVelocity)(CComponent* pMovement, const base::math::CVector3D& vVelocity) = nullptr;
    // Player movement: starts the fall into the void.
    void (*StartFallToVoid)(CComponent* pPlayerMovement) = nullptr;
    // Cutscene player: whether its fade lock is set (fade requests are ignored). Empty: false.
    bool (*IsFadeLocked)() = nullptr;
    // Input component: ResetInput, its input blocked for the seconds.
    void (*ResetInput)(CComponent* pInput, float fSeconds) = nullptr;
    // Camera component: its current controller. Empty: null.
    CTypedObject* (*GetCameraController)(CComponent* pCamera) = nullptr;
};

// The world's seams; every entry starts empty.
extern SWorldSeams g_WorldSeams;
