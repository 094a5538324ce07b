// The cutscene director: configuration, loading, the stage run and its end.
#include "game/flow/director/CutsceneDirector.h"

#include <lua.hpp>

#include "base/global/StrId.h"
#include "base/packages/PackLoader.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/manager/SceneSlot.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/CutsceneMode.h"
#include "tests/game/flow/FlowTestSupport.h"

using base::global::CRntString;
using base::packages::CPackLoader;

namespace {

// The script records the loading-screen calls and the on-end callback, in order.
constexpr const char* kScript =
    "log = ''\n"
    "loadingscreen = {\n"
    "  OnCutsceneLoadingStarts = function(s) log = log .. 'Start[' .. s .. '];' end,\n"
    "  HideCutsceneLoadingScreen = function() log = log .. 'Hide;' end }\n"
    "Stages = { OnEnd = function() log = log .. 'End;' end }\n";

std::string ScriptLog() {
    lua_getglobal(g_pScriptState, "log");
    std::string s = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    lua_pop(g_pScriptState, 1);
    return s;
}

// The cutscene mode the director sets its flags on, entered and left as a plain mode.
class CTestCutsceneMode : public CCutsceneMode {
public:
    // These overrides call the base mode directly and so pass over the code of CCutsceneMode. A
    // mode switch in a test then has no effects of its own, while the flags the director sets are
    // still those of the real class.
    void Update(float fDt) override { CGameModeBase::Update(fDt); }
    void Enter(const CRntString& sPrevious) override { CGameModeBase::Enter(sPrevious); }
    void Exit(const CRntString& sNext) override { CGameModeBase::Exit(sNext); }
};

// Puts the test cutscene mode in place of the one the manager built.
CCutsceneMode* AddCutsceneMode(CGameManager* pManager) {
    // A mode already answering to this name has to go first, so that a look-up by name can only
    // find the test mode. With none there, the search is skipped.
    CGameModeBase* pBuilt = pManager->GetGameMode(CRntString("CUTSCENE"));
    if (pBuilt != nullptr) {
        // The getter hands out a const list, so the const is cast away to take a node out.
        auto& modes = const_cast<CGameManager::TModeList&>(pManager->GetGameModes());
        for (auto* pNode = modes.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value != pBuilt) continue;
            // The node leaves the list before its mode is deleted, so the list never holds a
            // pointer to freed memory. The break is needed too: the loop step would read m_pNext
            // of a node that is no longer in the list.
            modes.RemoveNode(pNode);
            base::mem::Delete(pBuilt);
            break;
        }
    }
    auto* pMode = base::mem::New<CTestCutsceneMode>(base::mem::E_ALLOC_LOGIC);
    // A mode the manager refuses is still owned here, so it is deleted and the caller gets null.
    // Callers assert on that before they ask the mode for its flags.
    if (!pManager->AddGameMode(pMode, false)) {
        base::mem::Delete(pMode);
        return nullptr;
    }
    return pMode;
}

}  // namespace

// Runs the director against a real script state and steps it by calling Update from the test, so
// each change of state can be checked between two calls. The usual order is to set the stage
// count, configure the stages, then prepare or play.
class CutsceneDirectorTest : public FlowTest {
protected:
    // The script state has to exist before kScript runs, since the chunk puts its globals there
    // and ScriptLog reads them back. A fatal assert in here skips the test body, but TearDown
    // still runs.
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
        m_pLoader = CPackLoader::GetInstance();
        m_pDirector = CCutsceneDirector::GetInstance();
    }
    // The director goes first, then the player and the loader it works with, then the script state
    // its callbacks run in, and the base fixture last.
    void TearDown() override {
        CCutsceneDirector::DestroyInstance();
        CCutscenePlayer::DestroyInstance();
        CPackLoader::DestroyInstance();
        DestroyScriptState();
        FlowTest::TearDown();
    }
    // All stages share the cutscene file, level and room; tests tell them apart by index and
    // packs. The shared file name is also what the player reports once a stage has started.
    void Stage(int32_t iIndex, const char* szCutscenePack, const char* szScenePack) {
        m_pDirector->SetStageCfg(iIndex, CRntString(szCutscenePack), CRntString("cutscenes/stage.bqvcu"),
                                 CRntString(szScenePack), CRntString("LevelA"), CRntString("RoomA"));
    }
    // Runs the player the way the cutscene mode would, until its cutscene is gone.
    void EndCurrentCutscene() {
        // The player may not exist yet, so the loop checks the pointer as well as the cutscene.
        CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
        // At most three updates are made. A cutscene that does not end leaves the loop instead of
        // hanging the test, and the caller's next check shows it.
        for (int i = 0; i < 3 && pPlayer != nullptr && pPlayer->GetCurrent() != nullptr; ++i) pPlayer->Update(0.1f);
    }
    const char* Mode() const { return m_pManager->GetCurrentGameModeName(); }

    CPackLoader* m_pLoader = nullptr;
    CCutsceneDirector* m_pDirector = nullptr;
};

TEST_F(CutsceneDirectorTest, ConfigurationIgnoresStagesBeyondTheCountAndKeepsModelsUnique) {
    EXPECT_TRUE(m_pDirector->SetNumStages(2));
    Stage(0, "packs/a.pkg", "packs/sa.pkg");
    m_pDirector->AddStagePreload(0, CRntString("cutscenes/x.bqvcu"));
    m_pDirector->AddStagePreload(0, CRntString("cutscenes/x.bqvcu"));
    // Two stages make 0 and 1 the valid indices, so 2 is the first one beyond the count. Neither
    // this preload nor the stage set up with index 2 may leave a trace.
    m_pDirector->AddStagePreload(2, CRntString("cutscenes/y.bqvcu"));
    Stage(2, "packs/c.pkg", "");
    ASSERT_EQ(m_pDirector->GetStages().GetCount(), 2u);
    EXPECT_EQ(m_pDirector->GetStages()[0].m_sCutscenePack, CRntString("packs/a.pkg"));
    // A file already listed is listed again.
    EXPECT_EQ(m_pDirector->GetStages()[0].m_Preloads.GetCount(), 2u);
    // Stage 1 was counted but not configured. Its empty pack name shows that the call for index 2
    // did not end up in the last stage either.
    EXPECT_TRUE(m_pDirector->GetStages()[1].m_sCutscenePack.IsEmpty());
    // A new configuration of the stage empties its preloads.
    Stage(0, "packs/b.pkg", "");
    EXPECT_EQ(m_pDirector->GetStages()[0].m_Preloads.GetCount(), 0u);

    // The second path differs from the first in letter case alone, so three calls give two models.
    // The look-ups below ignore case as well but compare the whole path: model2 is not found.
    m_pDirector->AddPreInitFile(CRntString("actors/Hero/model.bqvsm"));
    m_pDirector->AddPreInitFile(CRntString("ACTORS/hero/MODEL.bqvsm"));
    m_pDirector->AddPreInitFile(CRntString("actors/Boss01/model.bqvsm"));
    EXPECT_EQ(m_pDirector->GetPreInitModels().GetCount(), 2u);
    EXPECT_NE(m_pDirector->FindPreInitModel(CRntString("Actors/Hero/Model.bqvsm")), nullptr);
    EXPECT_EQ(m_pDirector->FindPreInitModel(CRntString("actors/Hero/model2.bqvsm")), nullptr);

    // A stage count of 0 keeps the director from preparing or playing.
    EXPECT_TRUE(m_pDirector->SetNumStages(0));
    // Setting the count also empties the model list, here from 2 to 0. With no stages, Prepare
    // then leaves the state idle and Play leaves no request.
    EXPECT_EQ(m_pDirector->GetPreInitModels().GetCount(), 0u);
    m_pDirector->Prepare();
    m_pDirector->Play();
    EXPECT_EQ(m_pDirector->GetState(), CCutsceneDirector::E_STATE_IDLE);
    EXPECT_EQ(m_pDirector->GetRequest(), CCutsceneDirector::E_REQUEST_NONE);
}

TEST_F(CutsceneDirectorTest, ANegativeStageCountIsRefused) {
    ASSERT_TRUE(m_pDirector->SetNumStages(3));
    EXPECT_FALSE(m_pDirector->SetNumStages(-1));
    EXPECT_EQ(m_pDirector->GetNumStages(), 3u);
    // The capacity is checked beside the count, so a refused call that had still resized the array
    // would show.
    EXPECT_EQ(m_pDirector->GetStages().GetCapacity(), 5u);
}

TEST_F(CutsceneDirectorTest, SettingTheStageCountKeepsThePreCreatedMark) {
    ASSERT_TRUE(m_pDirector->SetNumStages(1));
    Stage(0, "", "");
    m_pDirector->AddPreInitFile(CRntString("actors/Hero/model.bqvsm"));
    // Set before Prepare, because it decides there whether the loading screen is shown and the
    // models are made in advance.
    m_pDirector->SetLoadingScreen(true);
    m_pDirector->Prepare();
    // Under the loading screen the models are made (no engine here: no item) and marked.
    EXPECT_TRUE(m_pDirector->AreModelsPreCreated());
    // The brackets in the log make blanks visible: the script was handed a string of four spaces.
    EXPECT_EQ(ScriptLog(), "Start[    ];");
    EXPECT_TRUE(m_pDirector->IsLoading());

    // The same count again still empties the model list, yet the mark stays. So the mark can be
    // true beside an empty list and must not be read as a sign that the list is filled.
    ASSERT_TRUE(m_pDirector->SetNumStages(1));
    EXPECT_EQ(m_pDirector->GetPreInitModels().GetCount(), 0u);
    EXPECT_TRUE(m_pDirector->AreModelsPreCreated());
}

TEST_F(CutsceneDirectorTest, PlayRightAfterPrepareIsDroppedAndPlaysOnceReady) {
    AddTestMode(m_pManager, "INGAME");
    AddTestMode(m_pManager, "CUTSCENE");
    // RequestGameMode only notes the wish and SwitchGameMode carries it out. Starting from INGAME
    // makes the later change to CUTSCENE visible in the mode name.
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    ASSERT_TRUE(m_pDirector->SetNumStages(1));
    Stage(0, "packs/cs.pkg", "packs/scene.pkg");

    m_pDirector->Prepare();
    EXPECT_EQ(m_pDirector->GetState(), CCutsceneDirector::E_STATE_LOADING);
    // Without a loader thread the packs were mounted at once; nothing waits.
    EXPECT_EQ(m_pLoader->GetPendingCount(), 0u);
    // Still loading: the play is dropped.
    m_pDirector->Play();
    EXPECT_EQ(m_pDirector->GetRequest(), CCutsceneDirector::E_REQUEST_NONE);
    // Finds no request waiting at the loader and moves from loading to ready. The dropped play
    // does not come back, so the mode is still INGAME.
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsReadyToPlay());
    EXPECT_STREQ(Mode(), "INGAME");

    // Ready: play now switches at once and plays stage 0 at the next update.
    m_pDirector->Play();
    EXPECT_EQ(m_pDirector->GetRequest(), CCutsceneDirector::E_REQUEST_PLAY_NOW);
    // One update switches the mode and starts the stage, whereas a run begun by playing from idle
    // spreads these steps over three updates.
    m_pDirector->Update();
    EXPECT_STREQ(Mode(), "CUTSCENE");
    EXPECT_TRUE(m_pDirector->IsPlaying());
    EXPECT_TRUE(m_pDirector->IsStageStarted());
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(pPlayer->GetName(), CRntString("cutscenes/stage.bqvcu"));
}

TEST_F(CutsceneDirectorTest, LoadingWaitsForRequestsTheLoaderHasNotTaken) {
    ASSERT_TRUE(m_pDirector->SetNumStages(1));
    Stage(0, "packs/cs.pkg", "");
    m_pDirector->Prepare();
    // A request queued and not yet taken by the loader: the packs are not mounted.
    ASSERT_TRUE(m_pLoader->Enqueue(base::global::CStrId("packs/late.pkg"), true, 10, nullptr));
    // The waiting request is for a pack of no stage, yet it keeps the director loading: what
    // counts is the loader's whole queue, not just the stage's own packs.
    m_pDirector->Update();
    EXPECT_EQ(m_pDirector->GetState(), CCutsceneDirector::E_STATE_LOADING);
    // Takes the queue on this thread in place of a loader thread, after which the next update can
    // move on to ready.
    m_pLoader->ProcessRequests();
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsReadyToPlay());
}

TEST_F(CutsceneDirectorTest, AOneStageRunEndsWithTheCallbackAfterTheCleanUp) {
    AddTestMode(m_pManager, "INGAME");
    // The flag checks below need a real CCutsceneMode to ask, which is why this test does not use
    // AddTestMode for it.
    CCutsceneMode* pCutsceneMode = AddCutsceneMode(m_pManager);
    ASSERT_NE(pCutsceneMode, nullptr);
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    ASSERT_TRUE(m_pDirector->SetNumStages(1));
    Stage(0, "packs/cs.pkg", "");
    // The dotted name leads to OnEnd in the Stages table of kScript, which adds "End;" to the log.
    m_pDirector->SetOnEndCallback(CRntString("Stages.OnEnd"));
    m_pDirector->SetClearScenarioOnPlay(false);
    m_pDirector->SetLoadingScreen(true);

    // Idle: play asks to load and play; the next update switches at once.
    m_pDirector->Play();
    EXPECT_EQ(m_pDirector->GetRequest(), CCutsceneDirector::E_REQUEST_LOAD_AND_PLAY);
    m_pDirector->Update();
    EXPECT_STREQ(Mode(), "CUTSCENE");
    EXPECT_TRUE(m_pDirector->IsReadyToPlay());
    EXPECT_TRUE(m_pDirector->IsPlayRequested());
    EXPECT_EQ(ScriptLog(), "Start[    ];");

    // The open play request takes one update to turn ready into playing and another to start the
    // stage, so the two steps are checked apart.
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsPlaying());
    EXPECT_FALSE(m_pDirector->IsStageStarted());
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsStageStarted());
    EXPECT_FALSE(m_pDirector->IsLoading());
    // The only stage clears the director-driven flag and queues no further mount.
    EXPECT_FALSE(pCutsceneMode->IsDirectorDriven());
    EXPECT_EQ(m_pLoader->GetPendingCount(), 0u);
    // At ready the log held the start call alone; by the time the stage has started, the loading
    // screen has been hidden.
    EXPECT_EQ(ScriptLog(), "Start[    ];Hide;");

    // While the player holds the cutscene the director waits.
    ASSERT_NE(CCutscenePlayer::GetInstancePtr()->GetCurrent(), nullptr);
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsPlaying());
    EndCurrentCutscene();
    ASSERT_EQ(CCutscenePlayer::GetInstancePtr()->GetCurrent(), nullptr);
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsIdle());
    // The second "Hide;" belongs to the end of the run. "End;" stands last, so the script's
    // callback comes after the clean-up and finds the screen hidden.
    EXPECT_EQ(ScriptLog(), "Start[    ];Hide;Hide;End;");
    // The end of a run takes the pre-created mark away, whereas a new stage count leaves it as it
    // was.
    EXPECT_FALSE(m_pDirector->AreModelsPreCreated());
}

TEST_F(CutsceneDirectorTest, WaitingForTheModeAsksForItWithItsFlags) {
    AddTestMode(m_pManager, "INGAME");
    CCutsceneMode* pCutsceneMode = AddCutsceneMode(m_pManager);
    ASSERT_NE(pCutsceneMode, nullptr);
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    // Two stages show the director-driven flag both ways: set while another stage follows, cleared
    // once the last one starts.
    ASSERT_TRUE(m_pDirector->SetNumStages(2));
    Stage(0, "packs/a.pkg", "packs/sa.pkg");
    Stage(1, "packs/b.pkg", "");
    m_pDirector->SetLoadingScreen(true);
    // This choice reaches the mode as its clear-on-enter flag, checked below when the director
    // asks for the mode.
    m_pDirector->SetClearScenarioOnPlay(false);
    m_pDirector->Play();
    m_pDirector->Update();
    ASSERT_TRUE(m_pDirector->IsReadyToPlay());
    m_pDirector->Update();
    ASSERT_TRUE(m_pDirector->IsPlaying());

    // Something switched away before the stage began: the director asks for the mode again.
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    m_pDirector->Update();
    EXPECT_FALSE(m_pDirector->IsStageStarted());
    // The single blank in the second start call tells it from the four blanks of the first: one
    // came from loading, the other from waiting for the mode.
    EXPECT_EQ(ScriptLog(), "Start[    ];Start[ ];");
    EXPECT_TRUE(pCutsceneMode->IsDirectorDriven());
    EXPECT_FALSE(pCutsceneMode->GetClearSceneOnEnter());
    // The mode is only requested at this point, so its flags are already in place when the switch
    // below enters it.
    EXPECT_EQ(m_pManager->GetRequestedGameMode(), CRntString("CUTSCENE"));
    m_pManager->SwitchGameMode();

    // Stage 0 starts and mounts stage 1's pack; the flag stays set until the last stage.
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsStageStarted());
    EXPECT_TRUE(pCutsceneMode->IsDirectorDriven());
    EXPECT_EQ(m_pDirector->GetCurrentStage(), 0u);
    EndCurrentCutscene();
    m_pDirector->Update();
    // One update both moves from stage 0 to stage 1 and starts it; the flag, cleared by the start
    // of the last stage, is already off.
    EXPECT_EQ(m_pDirector->GetCurrentStage(), 1u);
    EXPECT_FALSE(pCutsceneMode->IsDirectorDriven());
    EXPECT_FALSE(m_pDirector->IsLoading());
    EndCurrentCutscene();
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsIdle());
}

TEST_F(CutsceneDirectorTest, AStageWithoutASceneLeavesSlotZeroUnloadedFirstAndEmptyLater) {
    CEngine* pEngine = CEngine::GetInstance();
    // This test gives the engine a scene manager so that slot 0 exists and its scene can be looked
    // at. That is also why it takes the engine down itself at the end.
    pEngine->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    AddTestMode(m_pManager, "CUTSCENE");
    m_pManager->RequestGameMode(CRntString("CUTSCENE"));
    m_pManager->SwitchGameMode();
    ASSERT_TRUE(m_pDirector->SetNumStages(2));
    Stage(0, "", "");
    Stage(1, "", "");
    m_pDirector->Play();
    // Three updates are enough for ready, playing and started. The limit turns a stage that does
    // not start into a failed assert instead of an endless loop.
    for (int i = 0; i < 3 && !m_pDirector->IsStageStarted(); ++i) m_pDirector->Update();
    ASSERT_TRUE(m_pDirector->IsStageStarted());
    ASSERT_NE(pEngine->GetSceneSlot(0), nullptr);
    EXPECT_EQ(pEngine->GetSceneSlot(0)->GetScene(), nullptr);

    EndCurrentCutscene();
    m_pDirector->Update();
    ASSERT_EQ(m_pDirector->GetCurrentStage(), 1u);
    // The stage names no scene pack, so a scene that is not null here was made without one. The
    // first stage left the slot without a scene; only a later stage fills it.
    EXPECT_NE(pEngine->GetSceneSlot(0)->GetScene(), nullptr);

    // The end of the run unloads it again.
    EndCurrentCutscene();
    m_pDirector->Update();
    EXPECT_TRUE(m_pDirector->IsIdle());
    EXPECT_EQ(pEngine->GetSceneSlot(0)->GetScene(), nullptr);

    // The player goes before the engine is shut down. TearDown calls this DestroyInstance once
    // more, so it has to accept a player that is already gone.
    CCutscenePlayer::DestroyInstance();
    pEngine->Shutdown();
    CEngine::DestroyInstance();
    base::res::CResManager::Shutdown();
}
