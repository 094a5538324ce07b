// The platform flags, the one-shot skip of the scenario check and the
// cutscene director's bindings from scripts.
#include <string>

#include "game/flow/director/CutsceneDirector.h"
#include "game/world/scenario/Scenario.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

class PlatformDirectorFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        // The director is a singleton, so one left by an earlier test would bring its stages and
        // flags along. It goes before the base set-up, and the pointer is fetched only after it.
        CCutsceneDirector::DestroyInstance();
        ScriptApiTest::SetUp();
        m_pDirector = CCutsceneDirector::GetInstance();
        // Each call adds its argument in brackets to log, so the text shows both how often the
        // callback ran and what it was given.
        Run("log = '' loadingscreen = { OnCutsceneLoadingStarts = function(s) log = log .. '[' .. s .. ']' end }");
    }
    void TearDown() override {
        CCutsceneDirector::DestroyInstance();
        ScriptApiTest::TearDown();
    }
    // Belongs to the singleton: the fixture does not delete it, and it is invalid once TearDown
    // has destroyed the instance.
    CCutsceneDirector* m_pDirector = nullptr;
};

TEST_F(PlatformDirectorFunctionsTest, PlatformFlagsAreConstantsOfThisBuild) {
    const char* apszTrue[] = {"IsInWIN32", "IsInSteam", "IsInFINAL", "IsInSTEAM_PC_FINAL_RETAIL",
                              "VersionNumberAllowed"};
    const char* apszFalse[] = {"IsInPS3", "IsInXBOX", "IsInVerticalMode", "ExtraDebugAllowed"};
    // The second pass asks the same questions again, so a flag that changed by being read would
    // fail.
    for (int i = 0; i < 2; ++i) {
        for (const char* pszName : apszTrue) EXPECT_EQ(Eval(std::string("Game.") + pszName + "()"), "true") << pszName;
        for (const char* pszName : apszFalse)
            EXPECT_EQ(Eval(std::string("Game.") + pszName + "()"), "false") << pszName;
    }
    // An argument too many: the read fails, nothing is answered.
    EXPECT_EQ(Eval("select('#', Game.IsInSteam(1))"), "0");
}

TEST_F(PlatformDirectorFunctionsTest, RecoveryDisabledLetsExactlyOneScenarioCheckSkip) {
    ASSERT_EQ(Run("Game.SetRecoveryModeTemporarilyDisabled(true)"), "");
    EXPECT_TRUE(m_pGame->IsRecoveryDisabledOnce());
    // The check answers true and uses up the flag, which the next line finds cleared.
    EXPECT_TRUE(CanLoadScenarioDirectly(CRntString("RoomA")));
    EXPECT_FALSE(m_pGame->IsRecoveryDisabledOnce());
    // This check passes with the flag already down, so the answer alone does not reveal a skip;
    // the flag tests around it do.
    EXPECT_TRUE(CanLoadScenarioDirectly(CRntString("RoomA")));
    EXPECT_FALSE(m_pGame->IsRecoveryDisabledOnce());
    // Passing false withdraws a skip that no check has used yet.
    ASSERT_EQ(Run("Game.SetRecoveryModeTemporarilyDisabled(true); Game.SetRecoveryModeTemporarilyDisabled(false)"), "");
    EXPECT_FALSE(m_pGame->IsRecoveryDisabledOnce());
}

TEST_F(PlatformDirectorFunctionsTest, StagesTakeTheirTextsOnlyForAnIndexInsideTheCount) {
    // No stages: play and prepare do nothing.
    ASSERT_EQ(Run("Game.CSDirectorPlay(); Game.CSDirectorPrepare()"), "");
    // With a count of 0 a play call files no request, unlike the one-stage case in the last test.
    EXPECT_EQ(m_pDirector->GetRequest(), CCutsceneDirector::E_REQUEST_NONE);
    EXPECT_EQ(Eval("Game.IsCSDirectorIdle()"), "true");

    ASSERT_EQ(Run("Game.CSDirectorSetNumStages(2)"), "");
    // Must hold before the next steps, since they take a reference to element 1.
    ASSERT_EQ(m_pDirector->GetNumStages(), 2u);
    ASSERT_EQ(Run("Game.CSDirectorSetStageCfg(1, 'cs_pack', 'takes/t01', 'scene_pack', 'LevelA', 'RoomA')"), "");
    // A reference, not a copy: later script calls on stage 1 show through it. The stage count must
    // stay as it is while the reference is in use.
    const CCutsceneDirector::TStageCfg& stage = m_pDirector->GetStages()[1];
    EXPECT_STREQ(stage.m_sCutscenePack.CStr(), "cs_pack");
    // Only the cutscene file gains an extension: 'takes/t01' is stored as "takes/t01.bqvcu", while
    // the packs, level and scene keep their texts as given.
    EXPECT_STREQ(stage.m_sCutsceneFile.CStr(), "takes/t01.bqvcu");
    EXPECT_STREQ(stage.m_sScenePack.CStr(), "scene_pack");
    EXPECT_STREQ(stage.m_sLevelName.CStr(), "LevelA");
    EXPECT_STREQ(stage.m_sSceneName.CStr(), "RoomA");
    // The same file twice gives two entries: preloads are not checked for duplicates, unlike the
    // pre-init files.
    ASSERT_EQ(Run("Game.CSDirectorAddStagePreload(1, 'takes/t02'); Game.CSDirectorAddStagePreload(1, 'takes/t02')"),
              "");
    ASSERT_EQ(stage.m_Preloads.GetCount(), 2u);
    EXPECT_STREQ(stage.m_Preloads[0].CStr(), "takes/t02.bqvcu");
    // The stage record as built: empty texts, preloads with room for 12.
    EXPECT_STREQ(m_pDirector->GetStages()[0].m_sCutsceneFile.CStr(), "");
    EXPECT_GE(m_pDirector->GetStages()[0].m_Preloads.GetCapacity(), 12u);

    // An index equal to the count, or below 0, changes nothing.
    for (const char* pszIndex : {"2", "-1", "-2147483648"}) {
        ASSERT_EQ(Run(std::string("Game.CSDirectorSetStageCfg(") + pszIndex + ", 'x', 'x', 'x', 'x', 'x')"), "");
        ASSERT_EQ(Run(std::string("Game.CSDirectorAddStagePreload(") + pszIndex + ", 'x')"), "");
    }
    // Both neighbours of the refused indices are checked: stage 0 is still empty, and stage 1
    // keeps its pack and two preloads.
    EXPECT_STREQ(m_pDirector->GetStages()[0].m_sCutscenePack.CStr(), "");
    EXPECT_STREQ(stage.m_sCutscenePack.CStr(), "cs_pack");
    EXPECT_EQ(stage.m_Preloads.GetCount(), 2u);
    EXPECT_EQ(m_pDirector->GetStages()[0].m_Preloads.GetCount(), 0u);
    // A new configuration empties the stage's preloads.
    ASSERT_EQ(Run("Game.CSDirectorSetStageCfg(1, '', 'takes/t03', '', 'LevelA', 'RoomB')"), "");
    EXPECT_EQ(stage.m_Preloads.GetCount(), 0u);
}

TEST_F(PlatformDirectorFunctionsTest, PreInitFilesAreListedOnceAndEveryStageCountEmptiesThem) {
    // The first two paths differ only in letter case and count as one file; 'models/B' is the
    // second, hence a count of 2.
    ASSERT_EQ(Run("Game.CSDirectorAddPreInitFile('models/Boss01.bqvsm'); "
                  "Game.CSDirectorAddPreInitFile('MODELS/boss01.BQVSM'); Game.CSDirectorAddPreInitFile('models/B')"),
              "");
    EXPECT_EQ(m_pDirector->GetPreInitModels().GetCount(), 2u);
    ASSERT_EQ(Run("Game.CSDirectorSetNumStages(1)"), "");
    EXPECT_EQ(m_pDirector->GetPreInitModels().GetCount(), 0u);
    // The count is already 1 here, so setting it to the same value still empties the list.
    ASSERT_EQ(Run("Game.CSDirectorAddPreInitFile('models/B'); Game.CSDirectorSetNumStages(1)"), "");
    EXPECT_EQ(m_pDirector->GetPreInitModels().GetCount(), 0u);
    EXPECT_EQ(m_pDirector->GetNumStages(), 1u);
}

TEST_F(PlatformDirectorFunctionsTest, PrepareRunsOnceAndPlayAsksToLoadThenPlay) {
    // The loading screen, clearing and callback settings come before the stage count, and the
    // checks below show that setting the count leaves them alone.
    ASSERT_EQ(Run("Game.CSDirectorEnableLoadingScreen(true); Game.CSDirectorClearScenarioOnPlay(false); "
                  "Game.CSDirectorSetOnEndCallback('Stages.OnEnd'); Game.CSDirectorSetNumStages(1)"),
              "");
    EXPECT_TRUE(m_pDirector->IsLoadingScreen());
    EXPECT_FALSE(m_pDirector->IsClearScenarioOnPlay());
    EXPECT_STREQ(m_pDirector->GetOnEndCallback().CStr(), "Stages.OnEnd");

    // Play only records a request here; the director's state has not moved, so it still answers as
    // idle.
    ASSERT_EQ(Run("Game.CSDirectorPlay()"), "");
    EXPECT_EQ(m_pDirector->GetRequest(), CCutsceneDirector::E_REQUEST_LOAD_AND_PLAY);
    EXPECT_EQ(Eval("Game.IsCSDirectorIdle()"), "true");

    // Prepare takes effect at once: the state becomes loading and the Lua callback runs, logging
    // one bracketed entry.
    ASSERT_EQ(Run("Game.CSDirectorPrepare()"), "");
    EXPECT_EQ(m_pDirector->GetState(), CCutsceneDirector::E_STATE_LOADING);
    EXPECT_EQ(Eval("log"), "[    ]");
    // A second prepare while loading must not announce the loading again, so log still holds the
    // single entry.
    ASSERT_EQ(Run("Game.CSDirectorPrepare()"), "");
    EXPECT_EQ(Eval("log"), "[    ]");
    // Loading is a state of its own for scripts: not idle, not ready and not playing.
    EXPECT_EQ(Eval("Game.IsCSDirectorIdle()"), "false");
    EXPECT_EQ(Eval("Game.IsCSDirectorReadyToPlay()"), "false");
    EXPECT_EQ(Eval("Game.IsCSDirectorPlaying()"), "false");
}

}  // namespace
