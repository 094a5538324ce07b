// The AI and boss script components: the AI switched on and off, forbidden
// attacks, taunts, the reaver's phases and the past self's shots.
#include <string>
#include <vector>

#include <lua.hpp>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ai/AIReaverScript.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/components/script/ai/AISuccubusScript.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;

namespace {

class AIScriptTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        m_pDefinition = test_support::RegisterTestDefinition("ReaverDef");
        ASSERT_NE(m_pDefinition, nullptr);
        for (int i = 0; i < 5; ++i) ASSERT_NE(test_support::AddTestPreset(m_pDefinition, -1.0f), nullptr);
        PutScript("scripts/reaver.lc",
                  "ReaverNs = {}\n"
                  "function ReaverNs.LaunchReaverDeathScene(s) ReaverNs.sScene = s end\n");
    }

    // An enemy with the script component T, an AI of the definition, an animation and
    // an enemy life of 100 (each but the script when asked).
    template <class T>
    T* Enemy(const char* szName, bool bAI = true, bool bLife = true) {
        CEntity* pEntity = nullptr;
        T* pScript = MakeScripted<T>(szName, "scripts/reaver.lua", "ReaverNs", &pEntity);
        if (pScript == nullptr) return nullptr;
        if (bAI) test_support::AddTestAI(pEntity, "ReaverDef")->SetUpdatePeriod(-1.0f);
        Add<CAnimationComponent>(pEntity, "ANIMATION");
        if (bLife) {
            CEnemyLifeComponent* pLife = Add<CEnemyLifeComponent>(pEntity, "LIFE");
            pLife->SetMaxLife(100.0f);
            pLife->SetLife(100.0f, false);
            pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
        }
        pScript->BindSiblings();
        return pScript;
    }
    std::string SceneCalledFor() {
        lua_getglobal(L, "ReaverNs");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return "<no namespace>";
        }
        lua_getfield(L, -1, "sScene");
        const std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 2);
        return s;
    }

    CEnemyDefinition* m_pDefinition = nullptr;
};

}  // namespace

// Without an AI component the switch answers no result and binding reports it;
// with one the flag follows the calls.
TEST_F(AIScriptTest, EnableAndDisableTheAI) {
    CAIScriptComponent* pBare = Enemy<CAIScriptComponent>("Grunt01", false);
    ASSERT_NE(pBare, nullptr);
    EXPECT_FALSE(pBare->BindSiblings()) << "no AI component";
    EXPECT_EQ(Call(pBare->GetOwner(), "EnableAI", ""), 0);
    EXPECT_TRUE(m_results.empty());

    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt02");
    ASSERT_TRUE(pScript->BindSiblings());
    CAIComponent* pAI = pScript->GetAI();
    ASSERT_NE(pAI, nullptr);
    EXPECT_EQ(Call(pScript->GetOwner(), "DisableAI", ""), 0);
    EXPECT_FALSE(pAI->IsEnabled());
    EXPECT_EQ(Call(pScript->GetOwner(), "EnableAI", ""), 0);
    EXPECT_TRUE(pAI->IsEnabled());
    EXPECT_EQ(Call(pScript->GetOwner(), "EnableAI", "b", 1), 0) << "other letters are not the method";
    EXPECT_EQ(Call(pScript->GetOwner(), "IgnoreAIFor", "f", 2.0), 0);
}

// "RemoveForbidenAttack" takes the first entry equal to the name, letter case ignored.
TEST_F(AIScriptTest, ForbiddenAttacksGoFirstEqualFirst) {
    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt01");
    CEntity* pEntity = pScript->GetOwner();
    for (const char* szName : {"attack1", "other", "Attack1"}) Call(pEntity, "AddForbidenAttack", "s", szName);
    EXPECT_EQ(Call(pEntity, "RemoveForbidenAttack", "s", "ATTACK1"), 0);
    std::vector<std::string> left;
    for (const CRntString& s : pScript->GetAI()->GetForbiddenAttacks()) left.push_back(s.CStr());
    EXPECT_EQ(left, (std::vector<std::string>{"other", "Attack1"}));
}

// A taunt asked by name without a taunt component gives no result (not false).
TEST_F(AIScriptTest, SpecificTauntWithoutATauntComponentGivesNoResult) {
    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt01");
    EXPECT_EQ(Call(pScript->GetOwner(), "PlaySpecificTaunt", "s", "Hello"), 0);
    EXPECT_TRUE(m_results.empty());
    Add<CTauntComponent>(pScript->GetOwner(), "TAUNT");
    pScript->BindSiblings();
    EXPECT_EQ(Call(pScript->GetOwner(), "PlaySpecificTaunt", "s", "Hello"), 1);
    EXPECT_EQ(m_results, (std::vector<std::string>{"b:false"})) << "no taunt of that name";
}

// The reaver's phases: presets 2 and 3 hold 0.66 and 0.33 of the maximum; the
// barrel at preset 3 launches the death scene instead of a preset and leaves 1.0.
TEST_F(AIScriptTest, TheReaversPhasesAndItsLastBarrel) {
    CAIReaverScript* pScript = Enemy<CAIReaverScript>("Reaver01");
    CEntity* pEntity = pScript->GetOwner();
    CAIComponent* pAI = pScript->GetAI();
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pEntity);
    ASSERT_NE(pAI, nullptr);
    struct SCase {
        int32_t iPreset;
        float fAfterBarrel;
        int32_t iPresetAfter;
    };
    for (const SCase& c : {SCase{0, 100.0f, 1}, SCase{1, 66.0f, 2}, SCase{2, 33.0f, 3}}) {
        pAI->ApplyBehaviorPreset(c.iPreset, true);
        EXPECT_EQ(Call(pEntity, "OnWaterBarrelSuccess", ""), 0);
        EXPECT_EQ(pAI->GetBehaviorPresetIndex(), c.iPresetAfter);
        EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), c.fAfterBarrel) << c.iPreset;
        float fPreset = -1.0f;
        EXPECT_TRUE(pScript->AccessFloatProperty("BehPreset", fPreset, false));
        EXPECT_EQ(fPreset, static_cast<float>(c.iPresetAfter));
    }
    EXPECT_EQ(SceneCalledFor(), "");
    EXPECT_EQ(Call(pEntity, "OnWaterBarrelSuccess", ""), 0);
    EXPECT_EQ(SceneCalledFor(), "Reaver01");
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 3) << "no preset after the last barrel";
    EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), 1.0f);

    EXPECT_EQ(Call(pEntity, "SetLifeOnBehaviorPreset", ""), 0);
    EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), 33.0f);
    pAI->ApplyBehaviorPreset(2, true);
    EXPECT_EQ(Call(pEntity, "GetLifeToReach", ""), 1);
    EXPECT_EQ(m_results, (std::vector<std::string>{"n:66"}));
    EXPECT_FLOAT_EQ(CAIReaverScript::LifeForPreset(3, 100.0f), 0.33f * 100.0f);

    // A name of the AI script component's table still answers through the reaver.
    EXPECT_EQ(Call(pEntity, "AddForbidenAttack", "s", "bite"), 0);
    EXPECT_EQ(pAI->GetForbiddenAttacks().GetCount(), 1);
}

// Without an enemy life there is no life to reach.
TEST_F(AIScriptTest, NoLifeToReachWithoutAnEnemyLife) {
    CAIReaverScript* pScript = Enemy<CAIReaverScript>("Reaver01", true, false);
    EXPECT_EQ(Call(pScript->GetOwner(), "GetLifeToReach", ""), 0);
    EXPECT_TRUE(m_results.empty());
}

// Without a scenario or a succubus movement her own methods do nothing.
TEST_F(AIScriptTest, TheSuccubusMethodsDoNothingWithoutTheirWorld) {
    CAISuccubusScript* pScript = Enemy<CAISuccubusScript>("Succubus01");
    EXPECT_EQ(Call(pScript->GetOwner(), "DestroyMissiles", ""), 0) << "no scenario: nothing";
    EXPECT_EQ(Call(pScript->GetOwner(), "Elevate", ""), 0) << "not a succubus movement: nothing";
}
