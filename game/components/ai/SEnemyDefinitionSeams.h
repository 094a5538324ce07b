// SEnemyDefinitionSeams: what the game asks of the enemy definitions, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CTypedObject;

struct SEnemyDefinitionSeams {
    // Character classes and the team manager's enemy definitions: whether the class has an
    // "AI" component definition with a "SetParams" start message; bCanAttackByAir gets the
    // m_bCanAttackByAir of the enemy definition its first text names (false for none). Empty: false.
    bool (*FindScavenEnemyDefinition)(const base::global::CRntString& sClassName, bool& bCanAttackByAir) = nullptr;
    // Enemy definition: sets its name.
    void (*SetEnemyDefinitionName)(CTypedObject* pDefinition, const base::global::CRntString& sName) = nullptr;
    // Enemy definition: the two set-up operations (stage events, then attack table).
    void (*InitEnemyStageEvents)(CTypedObject* pDefinition) = nullptr;
    void (*InitEnemyAttackTable)(CTypedObject* pDefinition) = nullptr;
    // Enemy definition: whether a ground enemy also goes into the air lists. Empty: false.
    bool (*IsInAirLists)(const CTypedObject* pDefinition) = nullptr;
    // Enemy definition: its start-action switch (m_bPlayWalkInit: "walkinit", "backinit")
    // and its stop-action switch (m_bPlayWalkEnd: "walkend", "backend"). Empty: false.
    bool (*PlaysWalkInit)(const CTypedObject* pDefinition) = nullptr;
    bool (*PlaysWalkEnd)(const CTypedObject* pDefinition) = nullptr;
    // Enemy definition: its unreflected joins-team flag. Empty: true.
    bool (*JoinsTeamManager)(const CTypedObject* pDefinition) = nullptr;
    // Enemy definition: its unreflected experience-in-front flag and experience velocity
    // factor. Empty: false, 1.0.
    bool (*DropsPXInFront)(const CTypedObject* pDefinition) = nullptr;
    float (*GetPXVelocityFactor)(const CTypedObject* pDefinition) = nullptr;
};

// Every entry starts empty.
extern SEnemyDefinitionSeams g_EnemyDefinitionSeams;
