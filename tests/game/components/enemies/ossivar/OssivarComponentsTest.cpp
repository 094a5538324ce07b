// Ossivar's AI component (the creatures reported through "OnOssivarSpawn",
// the stage resumed at BeginPlay) and his taunt component (the opening taunt).
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/ossivar/OssivarAIComponent.h"
#include "game/components/enemies/ossivar/OssivarTauntComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/captions/Taunt.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/ossivar/OssivarTestWorld.h"

using base::global::CRntString;

namespace {

// The boss is driven through the two entry points the game uses: script methods called by name and
// BeginPlay. Spawn packs a script call and hands it to the AI component, whose list of called
// creatures is then checked against their life states. SaveStage writes the game manager's
// blackboard, which BeginPlay reads to resume a stage. For the taunts the AI's BeginPlay has to
// come first, because they depend on the stage it has resumed.
class OssivarComponentsTest : public OssivarWorld {
protected:
    void TearDown() override {
        // Destroyed before the world is taken down, so the subtitles do not outlive the entities
        // of the test.
        CSubtitleManager::DestroyInstance();
        OssivarWorld::TearDown();
    }
    // "OnOssivarSpawn" with the letters and the name (no record for null letters).
    bool Spawn(const char* szLetters, const char* szName) {
        CScriptMethodResults results(L);
        // Null letters stand for a call without any argument record, which differs from a record
        // with empty letters.
        if (szLetters == nullptr) return m_pAI->CallScriptMethod(CRntString("OnOssivarSpawn"), nullptr, results);
        SScriptCallArgs args;
        std::snprintf(args.m_szLetters, sizeof args.m_szLetters, "%s", szLetters);
        // Without a name no value is written, so the letters alone describe the record.
        if (szName != nullptr) args.m_values.WriteFormat("s", szName);
        return m_pAI->CallScriptMethod(CRntString("OnOssivarSpawn"), &args, results);
    }
    CTestLife* Creature(const char* szName) {
        CEntity* pCreature = Make(szName, 500.0f);
        CTestLife* pLife = Add<CTestLife>(pCreature, "LIFE");
        pLife->ForceLife(10.0f, 10.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        return pLife;
    }
    void SaveStage(int32_t iStage) {
        CGameManager::Get().GetGameBlackboard().SetInt(CRntString("OSSIVAR"), CRntString("stage"), iStage);
    }
    // Whether the boss's BeginPlay, then his taunts' BeginPlay try the opening taunt, with the
    // stage saved (-1: none). The taunt waits for a window and the cool-down runs, so the attempt
    // shows in the waiting list.
    bool OpeningTauntTried(int32_t iStage) {
        if (iStage >= 0) SaveStage(iStage);
        Boss(300.0f);
        auto* pTaunts = Add<COssivarTauntComponent>(m_pBoss, "TAUNT");
        EXPECT_STREQ(pTaunts->GetOpeningTaunt().CStr(), "ossivar_taunt_0");
        auto* pOpening = static_cast<CTaunt*>(CTaunt::Create(base::mem::E_ALLOC_LOGIC));
        pOpening->m_sName = "ossivar_taunt_0";
        pOpening->m_bWaitForPermission = true;
        EXPECT_TRUE(pTaunts->AddTaunt(pOpening));
        pTaunts->SetCoolDown(5.0f);
        // Binding is what gives the taunt component its AI, so it must precede BeginPlay.
        EXPECT_TRUE(pTaunts->BindSiblings());
        EXPECT_EQ(pTaunts->GetAI(), m_pAI);
        // The AI resumes the saved stage here; the taunts' BeginPlay on the next line then decides
        // with that stage.
        m_pAI->BeginPlay();
        pTaunts->BeginPlay();
        return pTaunts->GetWaitingTaunts().Contains(pOpening);
    }
};

TEST_F(OssivarComponentsTest, OnOssivarSpawnAddsTheCreaturesTheGameManagerFinds) {
    Boss(300.0f);
    CTestLife* pFirst = Creature("Creature01");
    CTestLife* pSecond = Creature("Creature02");
    Make("Statue01", 600.0f);

    EXPECT_TRUE(Spawn(nullptr, nullptr)) << "a call without a record counts as handled";
    EXPECT_TRUE(m_pAI->GetCalledCreatures().IsEmpty());
    // An unknown name counts as handled but adds nothing, while letters other than "s" are
    // refused.
    EXPECT_TRUE(Spawn("s", "Nobody"));
    EXPECT_TRUE(m_pAI->GetCalledCreatures().IsEmpty());
    EXPECT_FALSE(Spawn("f", nullptr));
    EXPECT_FALSE(Spawn("", nullptr));
    CScriptMethodResults results(L);
    EXPECT_FALSE(m_pAI->CallScriptMethod(CRntString("onossivarspawn"), nullptr, results)) << "names are case-sensitive";

    EXPECT_TRUE(Spawn("s", "Statue01"));
    EXPECT_FALSE(m_pAI->HasLiveCalledCreature()) << "a creature without a life never counts";
    EXPECT_TRUE(Spawn("s", "Creature01"));
    EXPECT_TRUE(Spawn("s", "Creature02"));
    // The statue is in the list as well, although it has no life: two creatures and the statue
    // make 3.
    EXPECT_EQ(m_pAI->GetCalledCreatures().GetCount(), 3);
    EXPECT_TRUE(m_pAI->HasLiveCalledCreature());
    pFirst->ForceState(CLifeComponent::E_LIFE_DEAD);
    // One living creature is enough; the second still lives.
    EXPECT_TRUE(m_pAI->HasLiveCalledCreature());
    pSecond->ForceState(CLifeComponent::E_LIFE_CRAZY);
    EXPECT_TRUE(m_pAI->HasLiveCalledCreature()) << "only the dead state counts as dead";
    pSecond->ForceState(CLifeComponent::E_LIFE_DEAD);
    EXPECT_FALSE(m_pAI->HasLiveCalledCreature());
    m_pAI->ClearCalledCreatures();
    EXPECT_TRUE(m_pAI->GetCalledCreatures().IsEmpty());
}

TEST_F(OssivarComponentsTest, BeginPlayResumesTheSavedStageQuietly) {
    struct SCase {
        int32_t m_iStage;  // -1: no key
        int32_t m_iPreset;
        const char* m_pCalls;
        float m_fLifeRatio;  // the stage's preset caps the life at its ratio
    };
    // Stage 1 cuts the full life of 100 to 70 and stage 2 to 40. Stage 7 has no preset and ends up
    // at stage 0, with no hook called.
    const SCase kCases[] = {{-1, 0, "", 1.0f},
                            {0, 0, "", 1.0f},
                            {1, 1, "OnStage2:Boss01:nil", 0.7f},
                            {2, 2, "OnStage3:Boss01:nil", 0.4f},
                            {7, 0, "", 1.0f}};
    Boss(300.0f);
    for (const SCase& test : kCases) {
        // Removes the stage of the previous case, which the first row must not find.
        CGameManager::Get().GetGameBlackboard().Clear();
        if (test.m_iStage >= 0) SaveStage(test.m_iStage);
        m_pAI->Reset();
        // The cap only lowers the life, so it is filled again for each case; otherwise the 40 left
        // by stage 2 would fail the last row.
        m_pBossLife->ForceLife(100.0f, 100.0f);
        // Empties the script's record, so that Calls() shows only this BeginPlay.
        ASSERT_EQ(luaL_dostring(L, "BossNs.calls = {}"), 0);
        m_pAI->BeginPlay();
        EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), test.m_iPreset) << test.m_iStage;
        EXPECT_EQ(Calls(), test.m_pCalls) << test.m_iStage;
        // The quiet switch takes over no idle action and no hook.
        EXPECT_TRUE(m_pAI->GetPendingPresetHook().IsEmpty()) << test.m_iStage;
        EXPECT_TRUE(m_pAI->GetPendingIdleAction().IsEmpty()) << test.m_iStage;
        EXPECT_FLOAT_EQ(m_pBossLife->GetLifeRatio(), test.m_fLifeRatio) << test.m_iStage;
    }
}

TEST_F(OssivarComponentsTest, TheOpeningTauntOpensAFightInStageZero) { EXPECT_TRUE(OpeningTauntTried(-1)); }

TEST_F(OssivarComponentsTest, TheOpeningTauntIsSkippedAfterAResumedStage) {
    EXPECT_TRUE(OpeningTauntTried(0)) << "a saved stage 0 is a fight from the start";
}

// Stage 2 is resumed before the taunts begin, so the opening taunt must not appear in the waiting
// list.
TEST_F(OssivarComponentsTest, NoOpeningTauntAfterAResumedLaterStage) { EXPECT_FALSE(OpeningTauntTried(2)); }

}  // namespace
