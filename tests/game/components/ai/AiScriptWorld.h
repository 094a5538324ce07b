// The AI test world with a script state: the level script "scripts/rooma.lua"
// gives the namespace "GruntNs", whose functions record their calls in
// GruntNs.calls. Enemies of the class "Grunt"
// carry an animation, an AI attack, an enemy movement, a model updater, a
// navigation and an AI script component in that namespace.
#pragma once

#include <string>

#include "game/components/ai/component/AIComponent.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class CCharClass;

class AiScriptWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fighting enemy at x of radius 50 in zone A, its AI naming the definition.
    CAIComponent* Grunt(const char* szName, float fX, const char* szDefinition = "GruntDef");
    // The machine's state of the class (registered name), or null.
    static CBaseState* StateOf(CAIComponent* pAI, const char* szClass);
    // Makes that state current.
    static CBaseState* Use(CAIComponent* pAI, const char* szClass);
    // Plays the action at once.
    static void Play(CAIComponent* pAI, const char* szAction);
    // The recorded calls, "function:argument" joined by ";".
    std::string Calls();
    // The team manager's lines rebuilt from zone A.
    void LineUp();

    CMemoryScriptFiles m_Files;
    lua_State* L = nullptr;
    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pDefinition = nullptr;
    CAttackDefinition* m_pSwing = nullptr;
};
