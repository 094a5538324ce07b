// The skeleton tests' world: the AI test world with a script state whose level
// script gives the namespace "SkelNs" and the table "guicallbacks"; every
// function of both records its call ("name:arguments") in Log. The skeleton
// "Skel01" of the class "Skeleton" carries an animation (actions "relax",
// "death", "reborn", "attack1"), a model updater, an entity collision, an AI
// script component in "SkelNs", an enemy life of 100 and the undead AI on the
// registered light-skeleton definition "SkelDef". Its remains are of the
// registered class "SkeletonRemains" ("idle", "idlealive", "reborn",
// "grabdestroy"), with an animation, a model updater and effects.
#pragma once

#include <cstdint>
#include <string>

#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class CCharClass;
class CEnemyDefinition;
class CEnemyLifeComponent;
class CNonDeadAIComponent;
class CProps;

class SkeletonWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The skeleton at x on the registered definition, its remains class named unless bNoRemains.
    CNonDeadAIComponent* Skeleton(float fX, const char* szDefinition = "SkelDef", bool bNoRemains = false);
    // The kill and the death's two events: 176 with "Anim" "idle", then 177 with the "Allow
    // Reborn" flag; a seed of 0 or more seeds the generator right before 177.
    void Die(bool bAllowReborn, int64_t iSeed = -1);
    // Advances the game time by the seconds and updates the skeleton's AI.
    void Advance(float fSeconds);
    // The remains' current action ("" without remains or action).
    std::string RemainsAction();
    // The recorded calls, joined by ";", and their reset.
    std::string Calls();
    void ClearCalls();

    CMemoryScriptFiles m_Files;
    lua_State* L = nullptr;
    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    CNonDeadAIComponent* m_pAI = nullptr;
    CEntity* m_pSkeleton = nullptr;
    CEnemyLifeComponent* m_pLife = nullptr;
    float m_fNow = 100.0f;
};
