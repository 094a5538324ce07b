// SEntityRegistrySeams: how the game manager's entity registry reaches the
// subsystems that keep entities of their own (scenario, team manager, entity
// pools, cutscene player, effects, character classes, life). Each subsystem
// fills its entries when it starts and clears them when it stops. An empty
// entry is skipped; a query then gives the answer noted beside it, which is
// the answer of a game without that subsystem (no scenario, no pools, ...).
#pragma once

#include "base/global/RntList.h"

class CEntity;

struct SEntityRegistrySeams {
    // Entity pools: offers the entity to each pool in turn; true when one took
    // it back (it then lives on in the pool). Empty: false (the entity is deleted).
    bool (*ReturnToPool)(CEntity* pEntity) = nullptr;

    // Current scenario: drops the entity from its entity list.
    void (*RemoveFromScenario)(CEntity* pEntity) = nullptr;
    // Current scenario: drops the entity from its list of pushable entities.
    void (*RemoveFromScenarioPushables)(CEntity* pEntity) = nullptr;
    // Current scenario: its entity list; empty or null: no scenario.
    const base::global::CRntList<CEntity*>* (*GetScenarioEntities)() = nullptr;
    // Current scenario: the first entity of its combat-zone list with that name
    // that has a combat-zone component. Empty: null.
    CEntity* (*FindCombatZone)(const char* szZoneName) = nullptr;
    // Combat zones: whether the entity's position and radius lie inside the zone's volume. Empty: false.
    bool (*IsInsideCombatZone)(CEntity* pZone, CEntity* pEntity) = nullptr;

    // Team manager: drops the entity from its members, combatants and attack slots.
    void (*RemoveFromTeams)(CEntity* pEntity) = nullptr;
    // Team manager: redistributes the attackers around the player's combat zone.
    void (*RedistributeAttackers)() = nullptr;

    // Effects: releases every effect of the entity's effect component.
    void (*ReleaseEffects)(CEntity* pEntity) = nullptr;

    // Cutscene player: updates the entity during cutscenes from now on.
    void (*AddToCutscenePlayer)(CEntity* pEntity) = nullptr;
    // Cutscene player: drops the entity from its entity list.
    void (*RemoveFromCutscenePlayer)(CEntity* pEntity) = nullptr;

    // Character classes: a bool property of the entity's live class; any other
    // type or a missing property counts as false. Empty: false.
    bool (*GetCharClassBool)(const CEntity* pEntity, const char* szProperty) = nullptr;

    // Life: whether the entity has a life component whose life state is not dead. Empty: false.
    bool (*IsAlive)(const CEntity* pEntity) = nullptr;
};

// The registry's seams; every entry starts empty.
extern SEntityRegistrySeams g_EntityRegistrySeams;
