// The Ossivar tests' world: the AI test world with a script state, the
// registered definition "Boss01Def" of class CEnemyDef_Ossivar and the boss
// "Boss01" (radius 45) carrying his AI component, an animation of the class
// "Boss01" (every action his states ask for), an AI attack, an enemy movement,
// a model updater, a navigation, an entity collision and an AI script
// component in the namespace "BossNs". The script "scripts/boss.lua" records
// the stage hooks and the scenario hooks of "RoomA" in BossNs.calls. The
// player "Hero" (radius 45) has a movement.
#pragma once

#include <string>

#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class CAIAttackComponent;
class CAttackDefinition;
class CBaseState;
class CCharClass;
class CEnemyDefinition;
class CMovementComponent;
class COssivarAIComponent;
struct SAttackQuery;

class OssivarWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The boss at x with full life (100 of 100).
    COssivarAIComponent* Boss(float fX);
    // The boss's state of the class (registered name), or null.
    CBaseState* StateOf(const char* szClass) const;
    // Makes that state current (its Enter runs).
    CBaseState* Use(const char* szClass);
    // The boss's life set to the ratio of 100.
    void SetLifeRatio(float fRatio);
    // The attack of the definition.
    CAttackDefinition* Attack(const char* szName) const;
    // Launches the attack through the boss's attack component (forced).
    bool Launch(const char* szName);
    // The candidates' names joined by ",".
    static std::string Names(const SAttackQuery& query);
    // The recorded script calls joined by ";".
    std::string Calls();
    // The current action's name.
    std::string Action() const;

    CMemoryScriptFiles m_Files;
    lua_State* L = nullptr;
    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    COssivarAIComponent* m_pAI = nullptr;
    CEntity* m_pBoss = nullptr;
    CTestLife* m_pBossLife = nullptr;
    CAIAttackComponent* m_pAttack = nullptr;
    CMovementComponent* m_pHeroMovement = nullptr;
};
