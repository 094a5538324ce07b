// SWorldSeams: what the world asks of subsystems not built yet (triggers,
// quick-hang points, smart objects, factions, scenario-collision components,
// spawn points and groups, enemy definitions, AI, attacks, combat zones, the
// combat camera, life, magic, the sound components). An empty entry is
// skipped; a query then gives the answer noted beside it, that of a game
// without the subsystem (no trigger holds a point, no score, ...).
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CAttackDefinition;
class CComponent;
class CEntity;
class CTypedObject;
class CScenario;
struct SAreaSoundValues;
struct SPositionalSoundValues;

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

    // Effects and orbs: what the effect component and the droppable orbs ask of the life,
    // magic, attack and movement components and of the game manager's orb pools.
    // Life: the life state of the component (4 dead). Empty: 0.
    int32_t (*GetLifeComponentState)(CComponent* pLife) = nullptr;
    // Magic: the player's magic component takes an energy orb (it reads the orb's amount).
    void (*OnEnergyOrbCollected)(CComponent* pMagic, float fAmount) = nullptr;
    // Attack: the player's attack component takes an experience orb.
    void (*OnPXOrbCollected)(CComponent* pAttack, float fAmount) = nullptr;

    // Sound file: the positional-sound component ("POSITIONALSOUND") takes the values of
    // its record (enabling is the caller's).
    void (*SetPositionalSoundValues)(CComponent* pSound, const SPositionalSoundValues& values) = nullptr;
    // Sound file: the area-sound component ("TRIGGER", CAreaSoundComponent) takes its box
    // size, fade times, volume, pitch and three sounds.
    void (*SetAreaSoundValues)(CComponent* pAreaSound, const SAreaSoundValues& values) = nullptr;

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

    // --- Triggered actions ---
    // Life component: ReceiveHit with a damage record of the amount, the attacker, the reaction
    // intensity, its first flag set and both no-reaction flags as given.
    void (*ReceiveHit)(CComponent* pLife, float fDamage, CEntity* pAttacker, int32_t iIntensity,
                       bool bNoReaction) = nullptr;
    // Life component: Kill (with the death animation, second flag).
    void (*Kill)(CComponent* pLife, bool bAnimation, bool bFlag) = nullptr;
    // Trigger component: whether either of its two dive-death flags is set. Empty: false.
    bool (*HasDiveDeathFlag)(CComponent* pTrigger) = nullptr;
};

// The world's seams; every entry starts empty.
extern SWorldSeams g_WorldSeams;
