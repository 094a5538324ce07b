// The statue enemies' tests' world (the gargoyles and the tramp arm): the AI
// test world with a script state whose "scripts/statue.lua" records the calls
// of the namespace "StatueNs" in StatueNs.calls, the player "Hero" with a
// movement, and enemies of a registered definition carrying a test life, an
// animation of the class "Statue01" (every action their states ask for), a
// movement, an FX component with recording effects ("alert", "fire"), an AI
// script component in "StatueNs" and their AI. The game time starts at 100.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/items/effects/IEffect.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class CAIComponent;
class CBaseState;
class CCharClass;
class CMovementComponent;

// An effect handle that records what is asked of it.
class CStatueTestEffect : public engine::items::effect::IEffect {
public:
    explicit CStatueTestEffect(uint32_t uId) : IEffect(uId) { SetKind(13); }
    bool IsEmitting() override { return m_bEmitting; }
    void SetEmitting(bool b) override { m_bEmitting = b; }
    float GetLife() override { return 1.0f; }
    void SetLife(float) override {}
    int GetSelectedPoint() override { return 0; }
    void SelectPoint(int) override {}
    int GetPointCount() override { return 1; }
    void SetPointCount(int) override {}
    bool GetFollowTimeScale() override { return false; }
    void SetFollowTimeScale(bool) override {}
    float GetAlpha() override { return 1.0f; }
    void SetAlpha(float) override {}
    void StartFade(float, float, float, bool, bool) override {}
    void SetVisibleAfter(float, bool) override {}
    const char* GetResourceName() override { return ""; }
    void Restart() override { ++m_iRestarts; }
    void Signal() override {}
    void* GetSubItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return nullptr; }
    void Release() override {}
    bool IsVisible() override { return m_bVisible; }
    void SetVisible(bool b) override {
        m_bVisible = b;
        ++m_iVisibleCalls;
    }
    bool DetachFromParent() override { return false; }
    bool DetachChildren() override { return false; }

    bool m_bEmitting = false;
    bool m_bVisible = true;
    int m_iRestarts = 0;
    int m_iVisibleCalls = 0;
};

class StatueWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The definition of the class registered under the name.
    static void Register(const char* szClass, const char* szName);
    // An enemy at (x, y) naming the definition, with the parts of the banner (the effects only
    // with bEffects); its machine's initial state entered. That state.
    CBaseState* Statue(const char* szName, float fX, float fY, const char* szDefinition, bool bEffects = true);
    // Moves the game time on by dt, then updates the state, the times given.
    void Step(CBaseState* pState, float fElapsed, int iTimes = 1);
    // The named effect of the statue made last.
    CStatueTestEffect* Effect(const char* szName) const;
    // The recorded script calls joined by ";" (emptied after).
    std::string Calls();
    // The current action of the statue made last; plays one.
    std::string Action() const;
    void Play(const char* szAction) const;

    CMemoryScriptFiles m_Files;
    lua_State* L = nullptr;
    CCharClass* m_pClass = nullptr;
    CMovementComponent* m_pHeroMovement = nullptr;
    CEntity* m_pStatue = nullptr;
    CTestLife* m_pStatueLife = nullptr;
    CMovementComponent* m_pStatueMovement = nullptr;
    CAIComponent* m_pStatueAI = nullptr;
    float m_fNow = 100.0f;
    std::vector<std::unique_ptr<CStatueTestEffect>> m_Effects;
};
