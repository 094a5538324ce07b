// The Quillane tests' world: the AI test world with a script state whose level
// script gives the namespace "BossNs" and the table "Quillane", both recording
// their calls, and the boss "Boss01" of the character class "Boss" with her
// definition "QuillaneDef" (its attacks allowed off screen), a test life, an
// animation, an enemy movement, a navigation, an AI script component and,
// when asked, an AI attack component. The player "Hero" (radius 20) stands at
// x 0 inside zone A.
#pragma once

#include <string>

#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class CAIQuillaneState;
class CBaseState;
class CCharClass;
class CEnemyDef_Quillane;
class CQuillaneAIComponent;
class CStateMachine;

class QuillaneWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The boss at x (radius 50, facing +x).
    CQuillaneAIComponent* Boss(float fX, bool bWithAttack = true);
    // Her QUILLANE state (entered by her AI's first update) and its substate machine.
    CAIQuillaneState* Top() const;
    CStateMachine& Sub() const;
    // The substate of the class, or null; Use makes it current.
    CBaseState* Substate(const char* szClass) const;
    CBaseState* Use(const char* szClass);
    // A script method on her AI component with the letters (null: no record) and an action.
    bool Call(const char* szMethod, const char* szLetters, const char* szAction = nullptr);
    // The start or end notification of the action ("s").
    void Start(const char* szAction) { Call("OnAnimStart", "s", szAction); }
    void End(const char* szAction) { Call("OnAnimEnd", "s", szAction); }
    // Plays the action at once.
    void Play(const char* szAction);
    // Her current action.
    std::string Action() const;
    // The recorded script calls, "function:arguments" joined by ";".
    std::string Calls();
    // A wall across x at the position.
    void AddWall(float fX);

    CMemoryScriptFiles m_Files;
    lua_State* L = nullptr;
    CCharClass* m_pClass = nullptr;
    CEnemyDef_Quillane* m_pDefinition = nullptr;
    CQuillaneAIComponent* m_pAI = nullptr;
    CEntity* m_pBoss = nullptr;
    CTestLife* m_pLife = nullptr;
};
