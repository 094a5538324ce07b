// The hunter clones' tests' world: the AI test world with a script state whose
// table "CurrentScenario" records every call ("name:arguments") in Log, the registered definitions "CloneDef" (the
// clone beside the player) and "DarkDef" (the dark clone), and a character class "Clone" whose actions are the clones'
// strikes, throws and jumps.
#pragma once

#include <string>

#include "tests/game/components/ai/AiTestWorld.h"

class CAIChaseState;
class CAIVarenAIComponent;
class CAIVarenChaseState;
class CCharClass;
class CDarkVarenAIComponent;
class CDarkVarenAttackComponent;
class CEnemyDefinition;
class CTestTargetComponent;
struct lua_State;

class VarenWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The clone at x on "CloneDef", fighting the player ("Hero" at x 0): animation "relax", AI
    // attack, enemy movement, model updater, navigation, target component; CHASE current.
    CAIVarenAIComponent* Clone(float fX);
    // The dark clone at x on "DarkDef": animation, dark attack, movement, dark effects and a test
    // target component (no target until a test sets one).
    CDarkVarenAIComponent* DarkClone(float fX);
    static CAIVarenChaseState* ChaseOf(CAIVarenAIComponent* pAI);
    // The entity's current action ("" without one).
    static std::string Action(const CEntity* pEntity);
    // Plays the action on the entity (forced).
    static void Play(const CEntity* pEntity, const char* szAction);
    // The recorded calls, joined by ";", and their reset.
    std::string Calls();
    void ClearCalls();

    lua_State* L = nullptr;
    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pCloneDef = nullptr;
    CEnemyDefinition* m_pDarkDef = nullptr;
    CTestTargetComponent* m_pDarkTarget = nullptr;
    CDarkVarenAttackComponent* m_pDarkAttack = nullptr;
};
