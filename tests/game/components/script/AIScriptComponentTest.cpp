// The AI and boss script components: the AI switched on and off with the team
// redistributed, the ignore flag, go-to requests, attacks by name, forbidden
// attacks, taunts and the reaver's phases.
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/math/Vector3D.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/captions/Taunt.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ai/AIReaverScript.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/components/script/ai/AISuccubusScript.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/LuaArgsPack.h"
#include "game/core/script/ScriptVector.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;

namespace {

// The AI attack component, counting the ends asked of it.
class CCountingAIAttack : public CAIAttackComponent {
    DECLARE_TYPE(CCountingAIAttack, CAIAttackComponent)
public:
    void EndAttack() override {
        ++m_iEnds;
        CAIAttackComponent::EndAttack();
    }
    int32_t m_iEnds = 0;
};
DEFINE_TYPE(CCountingAIAttack) {}

class AIScriptTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        m_pDefinition = test_support::RegisterTestDefinition("ReaverDef");
        ASSERT_NE(m_pDefinition, nullptr);
        for (int i = 0; i < 5; ++i) ASSERT_NE(test_support::AddTestPreset(m_pDefinition, -1.0f), nullptr);
        PutScript("scripts/reaver.lc",
                  "ReaverNs = {}\n"
                  "function ReaverNs.LaunchReaverDeathScene(s) ReaverNs.sScene = s end\n"
                  "function ReaverNs.OnBite(s, a) ReaverNs.sBite = s .. ':' .. a end\n");
    }
    void TearDown() override {
        CSubtitleManager::DestroyInstance();
        ScriptMethodTest::TearDown();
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
    std::string SceneCalledFor() { return NamespaceText("sScene"); }
    // A text field of the namespace table, "" when it is not a text.
    std::string NamespaceText(const char* pField) {
        lua_getglobal(L, "ReaverNs");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return "<no namespace>";
        }
        lua_getfield(L, -1, pField);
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

// "EnableAI" and "DisableAI" have the team manager redistribute, even when the
// flag does not change: the redistribution recounts the granted attacks.
TEST_F(AIScriptTest, SwitchingTheAIRedistributesTheTeamEvenWhenItWasOn) {
    m_pDefinition->m_bJoinsTeam = false;  // the AI's own switch then redistributes nothing
    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt01");
    CAIComponent* pAI = pScript->GetAI();
    ASSERT_TRUE(pAI->IsEnabled());
    CTeamManager& team = *CTeamManager::GetInstance();
    for (const char* szMethod : {"EnableAI", "DisableAI"}) {
        team.CountGrantedAttack();
        ASSERT_EQ(team.GetTotalAttackers(), 1);
        EXPECT_EQ(Call(pScript->GetOwner(), szMethod, ""), 0);
        EXPECT_EQ(team.GetTotalAttackers(), 0) << szMethod << " redistributed";
    }
    EXPECT_FALSE(pAI->IsEnabled());
}

// "IgnoreAIFor" ignores at once and times it; "IgnoreAI" sets the flag and
// stops the timed ignore, so the next update leaves it to the animation.
TEST_F(AIScriptTest, TheIgnoreFlagTimedAndUntimed) {
    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt01");
    CAIComponent* pAI = pScript->GetAI();
    CEntity* pEntity = pScript->GetOwner();
    EXPECT_EQ(Call(pEntity, "IgnoreAIFor", "f", 2.0), 0);
    EXPECT_TRUE(pAI->IsIgnored());
    pAI->Update(0.5f);
    EXPECT_TRUE(pAI->IsIgnored()) << "1.5 s left";
    EXPECT_EQ(Call(pEntity, "IgnoreAI", "b", 0), 0);
    EXPECT_FALSE(pAI->IsIgnored());
    pAI->Update(0.5f);
    EXPECT_FALSE(pAI->IsIgnored()) << "the timed ignore was stopped";
    EXPECT_EQ(Call(pEntity, "IgnoreAI", "b", 1), 0);
    EXPECT_TRUE(pAI->IsIgnored());
}

// A vector, a bool and a number from a script make "fffbf": the go-to request
// lands in "GOTO" with empty arrive texts; the longer rows add them.
TEST_F(AIScriptTest, GoToRequestsFillTheGoToSection) {
    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt01");
    CEntity* pEntity = pScript->GetOwner();
    CAIComponent* pAI = pScript->GetAI();
    const int iTop = lua_gettop(L);
    ASSERT_EQ(iTop, 0) << "the record is read from the stack's second place on";
    lua_pushnil(L);  // the entity's place
    base::math::CVector3D* pTarget = LuaNewVector(L);
    *pTarget = base::math::CVector3D(10.0f, 20.0f, 30.0f);
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 250.0);
    SScriptCallArgs* pArgs = LuaArgsToCallArgs(L);
    lua_settop(L, iTop);
    ASSERT_NE(pArgs, nullptr);
    m_args.push_back(pArgs);
    EXPECT_STREQ(pArgs->m_szLetters, "fffbf");
    pAI->GetBlackboard().SetString(CRntString("GOTO"), CRntString("arriveaction"), "old");
    EXPECT_EQ(pEntity->CallMethod("GoTo", pArgs, L), 0);

    CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(CRntString("GOTO"));
    ASSERT_NE(pSection, nullptr);
    const auto Float = [&](const char* szKey) {
        float f = -1.0f;
        EXPECT_TRUE(pSection->GetFloat(CRntString(szKey), f)) << szKey;
        return f;
    };
    const auto Bool = [&](const char* szKey) {
        bool b = false;
        EXPECT_TRUE(pSection->GetBool(CRntString(szKey), b)) << szKey;
        return b;
    };
    const auto Text = [&](const char* szKey) {
        CRntString s("<none>");
        EXPECT_TRUE(pSection->GetString(CRntString(szKey), s)) << szKey;
        return std::string(s.CStr());
    };
    EXPECT_EQ(Float("x"), 10.0f);
    EXPECT_EQ(Float("y"), 20.0f);
    EXPECT_EQ(Float("z"), 30.0f);
    EXPECT_EQ(Float("speed"), 250.0f);
    EXPECT_TRUE(Bool("exactpos"));
    EXPECT_EQ(Text("arriveaction"), "");
    EXPECT_EQ(Text("onarrivecallback"), "");
    EXPECT_TRUE(Bool("wantsgoto"));

    pSection->SetBool(CRntString("wantsgoto"), false);
    EXPECT_EQ(Call(pEntity, "GoToAndActionAndCallback", "fffbfss", 1.0, 2.0, 3.0, 0, 100.0, "taunt", "OnThere"), 0);
    EXPECT_FALSE(Bool("exactpos"));
    EXPECT_EQ(Text("arriveaction"), "taunt");
    EXPECT_EQ(Text("onarrivecallback"), "OnThere");
    EXPECT_TRUE(Bool("wantsgoto"));
    EXPECT_EQ(Call(pEntity, "GoToAndAction", "fffbfs", 4.0, 5.0, 6.0, 1, 50.0, "jump"), 0);
    EXPECT_EQ(Float("x"), 4.0f);
    EXPECT_EQ(Text("arriveaction"), "jump");
    EXPECT_EQ(Text("onarrivecallback"), "") << "no callback in this row";

    // Other letters are not the go-to row; without an AI nothing is written.
    pSection->SetBool(CRntString("wantsgoto"), false);
    EXPECT_EQ(Call(pEntity, "GoTo", "fffb", 1.0, 2.0, 3.0, 1), 0);
    EXPECT_FALSE(Bool("wantsgoto"));
    CAIScriptComponent* pBare = Enemy<CAIScriptComponent>("Grunt02", false);
    EXPECT_EQ(Call(pBare->GetOwner(), "GoTo", "fffbf", 1.0, 2.0, 3.0, 1, 9.0), 0);
}

// "StartAttack" launches the definition's attack of that name on the AI attack
// component; "EndAttack" ends its attack; both need their components.
TEST_F(AIScriptTest, AttacksStartByNameAndEnd) {
    CAttackDefinition* pBite = test_support::AddTestAttack(m_pDefinition, "Bite", "", 1.0f);
    ASSERT_NE(pBite, nullptr);
    pBite->m_sLaunchFunction = "ReaverNs.OnBite";
    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt01");
    CEntity* pEntity = pScript->GetOwner();
    EXPECT_EQ(Call(pEntity, "StartAttack", "s", "Bite"), 0);
    EXPECT_EQ(NamespaceText("sBite"), "") << "no attack component yet";

    CCountingAIAttack* pAttack = Add<CCountingAIAttack>(pEntity, "ATTACK");
    pScript->BindSiblings();
    ASSERT_EQ(pScript->GetAIAttack(), pAttack);
    EXPECT_EQ(Call(pEntity, "StartAttack", "s", "Claw"), 0);
    EXPECT_EQ(NamespaceText("sBite"), "") << "no attack of that name";
    EXPECT_EQ(Call(pEntity, "StartAttack", "s", "Bite"), 0);
    EXPECT_EQ(NamespaceText("sBite"), "Grunt01:Bite");
    EXPECT_EQ(Call(pEntity, "EndAttack", ""), 0);
    EXPECT_EQ(pAttack->m_iEnds, 1);
}

// "PlayRandomTaunt" with "a|b" only ever picks among the two; "" picks among
// all. Every play is refused by the cool-down, so each picked taunt (waiting
// for its permission) joins the waiting list, which shows the picks.
TEST_F(AIScriptTest, RandomTauntsPickOnlyAmongTheListedNames) {
    CAIScriptComponent* pScript = Enemy<CAIScriptComponent>("Grunt01");
    CEntity* pEntity = pScript->GetOwner();
    CTauntComponent* pTaunts = Add<CTauntComponent>(pEntity, "TAUNT");
    pScript->BindSiblings();
    for (const char* szName : {"TauntA", "TauntB", "TauntC"}) {
        auto* pTaunt = base::mem::New<CTaunt>(base::mem::E_ALLOC_LOGIC);
        pTaunt->m_sName = szName;
        pTaunt->m_bWaitForPermission = true;
        ASSERT_TRUE(pTaunts->AddTaunt(pTaunt));
    }
    pTaunts->SetCoolDown(1000.0f);
    const auto Waiting = [&] {
        std::set<std::string> names;
        for (const CTaunt* pTaunt : pTaunts->GetWaitingTaunts()) names.insert(pTaunt->m_sName.CStr());
        return names;
    };
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Call(pEntity, "PlayRandomTaunt", "s", "TauntA|TauntB"), 0);
    EXPECT_EQ(Waiting(), (std::set<std::string>{"TauntA", "TauntB"}));
    for (int i = 0; i < 40; ++i) Call(pEntity, "PlayRandomTaunt", "s", "");
    EXPECT_EQ(Waiting(), (std::set<std::string>{"TauntA", "TauntB", "TauntC"}));
}
