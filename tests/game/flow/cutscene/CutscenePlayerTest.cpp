// The cutscene player: playing and chaining, the start-button prompt, the
// entities updated with the cutscenes and the undesired entities.
#include "game/flow/cutscene/CutscenePlayer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <lua.hpp>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/packages/PackLoader.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/SGameFlowSeams.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/SWorldSeams.h"
#include "tests/game/flow/FlowTestSupport.h"

using base::global::CRntString;
using base::packages::CPackLoader;

namespace {

// The script records the callbacks the player makes, in order.
constexpr const char* kScript =
    "log = ''\n"
    "local function add(s) log = log .. s .. ';' end\n"
    "guicallbacks = {\n"
    "  OnCutsceneStarted = function(n, f) add('Started:' .. n .. ':' .. tostring(f)) end,\n"
    "  OnCutsceneFinished = function(f) add('Finished:' .. tostring(f)) end }\n"
    "start_to_skip_message = {\n"
    "  Show = function(t) add('Show:' .. tostring(t)) end,\n"
    "  Hide = function(t) add('Hide:' .. tostring(t)) end }\n"
    "Cutscenes = { OnIntroRollingTestFinished = function(t) add('Rolled:' .. tostring(t)) end }\n";

std::string ScriptLog() {
    lua_getglobal(g_pScriptState, "log");
    std::string s = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    lua_pop(g_pScriptState, 1);
    return s;
}

void ClearScriptLog() { ASSERT_EQ(luaL_dostring(g_pScriptState, "log = ''"), 0); }

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
    return n;
}

// A component that asks the player to update an entity on each of its updates.
class CAddingComponent : public CRecordingComponent {
public:
    void Update(float fElapsed) override {
        CRecordingComponent::Update(fElapsed);
        if (m_pAdd == nullptr) return;
        CCutscenePlayer::GetInstance()->AddEntityToUpdate(m_pAdd);
        CCutscenePlayer::GetInstance()->AddEntityToUpdate(m_pAdd);
    }
    CEntity* m_pAdd = nullptr;
};

}  // namespace

class CutscenePlayerTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
        m_pLoader = CPackLoader::GetInstance();
        m_pCacher = CFileCacher::GetInstance();
        for (int32_t i = 0; i < 8; ++i) m_pCacher->SetGroupEnabled(i, true);
        g_WorldSeams.CreateCutscene = [](const CRntString& sName) {
            return base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC, sName);
        };
        g_WorldSeams.DeleteCutscene = [](CCutscene* p) { base::mem::Delete(p); };
        g_WorldSeams.GetCutsceneName = [](const CCutscene* p) { return &p->GetPath(); };
        CCutscenePlayer::InstallSeams();
        m_pPlayer = CCutscenePlayer::GetInstance();
    }
    void TearDown() override {
        CCutscenePlayer::DestroyInstance();
        CCutscenePlayer::RemoveSeams();
        CCharClassManager::DestroyInstance();
        if (m_pLoader->IsRunning()) m_pLoader->Stop();
        CFileCacher::DestroyInstance();
        CPackLoader::DestroyInstance();
        g_WorldSeams = SWorldSeams();
        g_GameFlowSeams = SGameFlowSeams();
        DestroyScriptState();
        FlowTest::TearDown();
    }
    void Play(const char* szName, int32_t iMode = CCutscenePlayer::kCacherSync) {
        m_pPlayer->Play(CRntString(szName), 0, false, iMode);
    }
    // Updates until the player holds no cutscene (at most a few updates).
    void RunToEnd() {
        for (int i = 0; i < 4 && m_pPlayer->GetCurrent() != nullptr; ++i) m_pPlayer->Update(0.1f);
    }

    CPackLoader* m_pLoader = nullptr;
    CFileCacher* m_pCacher = nullptr;
    CCutscenePlayer* m_pPlayer = nullptr;
};

TEST_F(CutscenePlayerTest, PlayWhileAnotherIsCurrentStartsAtOnce) {
    Play("cutscenes/a.bqvcu", CCutscenePlayer::kCacherAsync);
    // Nothing loads for it: the start waits for the next update.
    EXPECT_TRUE(m_pPlayer->IsStartPending());
    EXPECT_EQ(ScriptLog(), "");

    // With one current, the next loads synchronously and starts inside Play.
    Play("cutscenes/b.bqvcu", CCutscenePlayer::kCacherAsync);
    EXPECT_FALSE(m_pPlayer->IsStartPending());
    EXPECT_EQ(ScriptLog(), "Started:cutscenes/b.bqvcu:false;");
    EXPECT_TRUE(m_pPlayer->IsControlTaken());
    ASSERT_NE(m_pPlayer->GetCurrent(), nullptr);
    EXPECT_EQ(m_pPlayer->GetCurrent()->GetPath(), CRntString("cutscenes/b.bqvcu"));
    // The first went to the finished list.
    EXPECT_EQ(m_pPlayer->GetFinishedList().GetCount(), 1);

    // A cutscene without data ends at its first update: the chain finishes once.
    m_pPlayer->Update(0.1f);
    EXPECT_EQ(m_pPlayer->GetCurrent(), nullptr);
    EXPECT_EQ(m_pPlayer->GetFinishedList().GetCount(), 0);
    EXPECT_FALSE(m_pPlayer->IsControlTaken());
    m_pPlayer->Update(0.1f);
    EXPECT_EQ(ScriptLog(), "Started:cutscenes/b.bqvcu:false;Finished:false;");
}

TEST_F(CutscenePlayerTest, AnAsynchronousLoadStartsOnlyOnceTheBatchIsDone) {
    // A scratch folder holds a file of the cutscene's id, so its batch has something to load.
    const std::filesystem::path dir = std::filesystem::current_path() / "scratch" / "AsyncBatch";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "take.bin") << "take";
    auto* pRom = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"),
                                                        (dir.string() + "/").c_str());
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(base::global::CStrId("rom"), pRom);
    pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
    pFiles->MountAll();

    ASSERT_TRUE(m_pLoader->Start(nullptr));
    const CRntString sName("cutscenes/a.bqvcu");
    ASSERT_TRUE(m_pCacher->RegisterId(sName, 1));
    ASSERT_TRUE(m_pCacher->AddFile(sName, CRntString("take.bin")));
    m_pPlayer->Play(sName, 0, true, CCutscenePlayer::kCacherAsync);
    // The loader's thread loads the batch: Play does not start the cutscene.
    EXPECT_TRUE(m_pPlayer->IsStartPending());
    EXPECT_EQ(ScriptLog(), "");

    for (int i = 0; i < 5000 && CFileCacher::GetStartedBatches() != CFileCacher::GetFinishedBatches(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(CFileCacher::GetStartedBatches(), CFileCacher::GetFinishedBatches());
    m_pPlayer->Update(0.1f);
    EXPECT_FALSE(m_pPlayer->IsStartPending());
    EXPECT_EQ(CountOf(ScriptLog(), "Started:cutscenes/a.bqvcu:true;"), 1u);

    m_pLoader->Stop();
    CFileCacher::DestroyInstance();
    pFiles->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::filesystem::remove_all(dir);
}

TEST_F(CutscenePlayerTest, WhileTheCachersBatchCountsDifferTheStartWaits) {
    // A batch counted finished that was never started keeps the counts apart.
    CFileCacher::OnBatchLoaded();
    Play("cutscenes/a.bqvcu", CCutscenePlayer::kCacherAsync);
    for (int i = 0; i < 3; ++i) m_pPlayer->Update(0.1f);
    EXPECT_TRUE(m_pPlayer->IsStartPending());
    EXPECT_FALSE(m_pPlayer->IsControlTaken());
    EXPECT_EQ(ScriptLog(), "");
}

TEST_F(CutscenePlayerTest, QueuedCutscenesKeepControlAndFinishOnceAfterTheLast) {
    m_pPlayer->Play(CRntString("cutscenes/a.bqvcu"), 0, true, CCutscenePlayer::kCacherSync);
    m_pPlayer->QueueCutscene(CRntString("cutscenes/b.bqvcu"));
    EXPECT_TRUE(m_pPlayer->IsPlaying());
    m_pPlayer->Update(0.1f);
    EXPECT_EQ(m_pPlayer->GetPreviousName(), CRntString("cutscenes/a.bqvcu"));
    EXPECT_TRUE(m_pPlayer->GetQueuedName().IsEmpty());
    EXPECT_TRUE(m_pPlayer->IsControlTaken());
    // b waits for its start; c is queued behind it and ends its take.
    m_pPlayer->QueueCutscene(CRntString("cutscenes/c.bqvcu"));
    m_pPlayer->Update(0.1f);
    EXPECT_TRUE(m_pPlayer->IsControlTaken());
    EXPECT_EQ(CountOf(ScriptLog(), "Finished"), 0u);
    m_pPlayer->Update(0.1f);
    // The chain flag is handed on to every queued cutscene and to the finish.
    EXPECT_EQ(ScriptLog(),
              "Started:cutscenes/a.bqvcu:true;Started:cutscenes/b.bqvcu:true;Started:cutscenes/c.bqvcu:true;"
              "Finished:true;");
    EXPECT_FALSE(m_pPlayer->IsControlTaken());
    EXPECT_EQ(m_pPlayer->GetCurrent(), nullptr);
    EXPECT_TRUE(m_pPlayer->GetPreviousName().IsEmpty());
    EXPECT_EQ(m_pPlayer->GetFinishedList().GetCount(), 0);
    // Stop with nothing playing or queued does nothing.
    m_pPlayer->Stop();
    EXPECT_EQ(CountOf(ScriptLog(), "Finished"), 1u);
}

TEST_F(CutscenePlayerTest, StopEndsAQueuedChainAndFinishes) {
    Play("cutscenes/a.bqvcu");
    m_pPlayer->QueueCutscene(CRntString("cutscenes/b.bqvcu"));
    m_pPlayer->Stop();
    EXPECT_EQ(ScriptLog(), "Started:cutscenes/a.bqvcu:false;Finished:false;");
    EXPECT_EQ(m_pPlayer->GetCurrent(), nullptr);
    EXPECT_FALSE(m_pPlayer->IsControlTaken());
}

TEST_F(CutscenePlayerTest, APreloadedCutsceneStaysLoadedAndStopsBeingCurrent) {
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    const CRntString sName("cutscenes/pre.bqvcu");
    pClasses->PreloadCutscene(sName);
    CCutscene* pPreloaded = pClasses->FindPreloadedCutscene(sName);
    ASSERT_NE(pPreloaded, nullptr);

    Play("cutscenes/pre.bqvcu");
    EXPECT_EQ(m_pPlayer->GetCurrent(), pPreloaded);
    // Its take ends at the first update: it is no longer current, nor finished, and
    // the chain finishes once, not at every update.
    for (int i = 0; i < 3; ++i) m_pPlayer->Update(0.1f);
    EXPECT_EQ(m_pPlayer->GetCurrent(), nullptr);
    EXPECT_EQ(m_pPlayer->GetFinishedList().GetCount(), 0);
    EXPECT_EQ(pClasses->FindPreloadedCutscene(sName), pPreloaded);
    EXPECT_EQ(ScriptLog(), "Started:cutscenes/pre.bqvcu:false;Finished:false;");

    // It plays again.
    Play("cutscenes/pre.bqvcu");
    EXPECT_EQ(m_pPlayer->GetCurrent(), pPreloaded);
    EXPECT_EQ(CountOf(ScriptLog(), "Started:cutscenes/pre.bqvcu"), 2u);
}

TEST_F(CutscenePlayerTest, TheStartButtonShowsThePromptAndASecondPressInItSkipsTheRollingText) {
    // Outside a skippable cutscene and without the rolling text a press is not used.
    EXPECT_FALSE(m_pPlayer->OnStartPressed());
    EXPECT_EQ(ScriptLog(), "");

    m_pManager->SetShowingRollingText(true);
    EXPECT_TRUE(m_pPlayer->OnStartPressed());
    EXPECT_FLOAT_EQ(m_pPlayer->GetSkipPromptTimer(), CCutscenePlayer::kSkipPromptTime);
    EXPECT_EQ(ScriptLog(), "Show:1.5;");
    // 1.6 s later the prompt is gone: the press shows it again.
    for (int i = 0; i < 16; ++i) m_pPlayer->Update(0.1f);
    EXPECT_TRUE(m_pPlayer->OnStartPressed());
    EXPECT_EQ(ScriptLog(), "Show:1.5;Show:1.5;");
    // A second press within the prompt skips.
    m_pPlayer->Update(0.5f);
    EXPECT_TRUE(m_pPlayer->OnStartPressed());
    EXPECT_EQ(ScriptLog(), "Show:1.5;Show:1.5;Hide:0;Rolled:0;");
    EXPECT_FLOAT_EQ(m_pPlayer->GetSkipPromptTimer(), 0.0f);
}

TEST_F(CutscenePlayerTest, AnEntityAddedDuringAnUpdateUpdatesFromTheNextOnOnce) {
    CEntity* pSpawner = Filed("Spawner");
    CEntity* pAdded = Filed("Added");
    auto* pAdding = AddTestComponent<CAddingComponent>(pSpawner, "ADD");
    AddTestComponent<CRecordingComponent>(pAdded, "REC");
    m_pPlayer->AddEntityToUpdate(pSpawner);
    m_pPlayer->AddEntityToUpdate(pSpawner);
    EXPECT_EQ(m_pPlayer->GetUpdateList().GetCount(), 1);

    // A chain keeps the entity update running: each update ends a take and plays the next.
    Play("cutscenes/a.bqvcu");
    m_pPlayer->QueueCutscene(CRntString("cutscenes/b.bqvcu"));
    pAdding->m_pAdd = pAdded;
    CRecordingComponent::s_Calls.clear();
    m_pPlayer->Update(0.25f);
    const auto updatesOfAdded = [] {
        return std::count(CRecordingComponent::s_Calls.begin(), CRecordingComponent::s_Calls.end(),
                          std::string("Update:Added:0.25"));
    };
    EXPECT_EQ(updatesOfAdded(), 0);
    EXPECT_EQ(m_pPlayer->GetUpdateList().GetCount() + m_pPlayer->GetPendingList().GetCount(), 2);
    pAdding->m_pAdd = nullptr;
    m_pPlayer->QueueCutscene(CRntString("cutscenes/c.bqvcu"));
    m_pPlayer->Update(0.25f);
    EXPECT_EQ(updatesOfAdded(), 1);
    EXPECT_EQ(m_pPlayer->GetUpdateList().GetCount(), 2);

    // While a cutscene plays a new entity waits in the pending list, once.
    CEntity* pLate = Filed("Late");
    Play("cutscenes/d.bqvcu");
    m_pPlayer->AddEntityToUpdate(pLate);
    m_pPlayer->AddEntityToUpdate(pLate);
    EXPECT_EQ(m_pPlayer->GetPendingList().GetCount(), 1);

    // An entity destroyed through the manager leaves the player's lists.
    m_pManager->DestroyEntity(pAdded);
    m_pManager->DestroyEntity(pLate);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(m_pPlayer->GetUpdateList().GetCount(), 1);
    EXPECT_EQ(m_pPlayer->GetPendingList().GetCount(), 0);
}

TEST_F(CutscenePlayerTest, DeleteUndesiredEntitiesDestroysTheListedClassesInAnyCase) {
    CTestCharClass charClass;
    struct SCase {
        const char* szEntity;
        const char* szClass;
        bool bDestroyed;
    };
    const SCase cases[] = {{"Rang", "Boomerang", true},   {"Axe1", "THROWING_AXE_RED", true},
                           {"Hero", "Hero", false},       {"AxeMan", "axeman", false},
                           {"Blood", "morvaneblood", true}, {"Nobody", nullptr, false}};
    for (const SCase& c : cases) {
        CEntity* pEntity = Filed(c.szEntity);
        if (c.szClass != nullptr) pEntity->SetCharClass(&charClass, CRntString(c.szClass));
    }
    CCutscenePlayer::DeleteUndesiredEntities();
    for (const SCase& c : cases) {
        CEntity* pEntity = Find(c.szEntity);
        ASSERT_NE(pEntity, nullptr) << c.szEntity;
        EXPECT_EQ(m_pManager->GetPendingDestroy().Contains(pEntity), c.bDestroyed) << c.szEntity;
    }
    m_pManager->DestroyPendingEntities();
    for (const SCase& c : cases) {
        if (CEntity* pEntity = Find(c.szEntity)) pEntity->SetCharClass(nullptr, CRntString(""));
    }
}
