// The necromancer tests' world: the AI test world with a script state whose
// level script gives the namespace "BossNs" and the table "CurrentScenario";
// every function of both records its call ("name:arguments") in Log. The boss
// "Boss01" of the class "Boss" carries an animation, an AI attack, a model
// updater, a navigation, an AI script component in "BossNs", a test life and
// the necromancer's AI on the registered definition "NecroDef" (every attack
// performed off screen too). Walls and logic points can be added to the room.
#pragma once

#include <string>

#include "base/math/Vector3D.h"
#include "game/components/enemies/necromancer/EnemyDef_Necromancer.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class CCharClass;
class CBaseState;
class CEnemyLifeComponent;

class NecromancerWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The boss at x facing the player; with bMovement an enemy movement too.
    CNecromancerAIComponent* Boss(float fX, bool bMovement = false, const char* szName = "Boss01");
    // A live creature at x (a test life), listed among the boss's invoked entities.
    CEntity* Invoked(float fX);
    // The machine's state of the class (registered name), or null; Use makes it current.
    CBaseState* StateOf(const char* szClass);
    CBaseState* Use(const char* szClass);
    // The current state's name ("" without one).
    std::string Current();
    // Plays the action at once.
    void Play(const char* szAction);
    std::string Action();
    // The recorded calls, joined by ";", and their reset.
    std::string Calls();
    void ClearCalls();
    // A vertical wall at x filling the room's height and depth.
    void Wall(float fX);
    // A logic point with its position and yaw.
    void Point(const char* szName, float fX, float fY, float fYaw);
    // The boss's life ratio set (of 100).
    void SetLife(float fLife);

    CMemoryScriptFiles m_Files;
    lua_State* L = nullptr;
    CCharClass* m_pClass = nullptr;
    CEnemyDef_Necromancer* m_pDefinition = nullptr;
    CNecromancerAIComponent* m_pAI = nullptr;
    CEntity* m_pBoss = nullptr;
    CTestLife* m_pLife = nullptr;
    // Set before Boss: the boss gets an enemy life (100 of 100, impacts "impactlow", "impactmedium",
    // "impacthard") in place of the test life.
    bool m_bEnemyLife = false;
    CEnemyLifeComponent* m_pEnemyLife = nullptr;
    int m_iCreatures = 0;
};
