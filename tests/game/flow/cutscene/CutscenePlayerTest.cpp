// The cutscene player: playing and chaining, the start-button prompt, the
// entities updated with the cutscenes and the undesired entities.
#include "game/flow/cutscene/CutscenePlayer.h"
#include "services/input/observers/PadObserverManager.h"
#include "services/scoreboards/BossRush.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <lua.hpp>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/packages/PackLoader.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "tests/game/flow/FlowTestSupport.h"

using base::global::CRntString;
using base::packages::CPackLoader;

// The vampire player's attack, noting when a cutscene takes (disabled) or returns (enabled) its control.
class CControlRecordingAttack : public CIlvaroAttackComponent {
    DECLARE_TYPE(CControlRecordingAttack, CIlvaroAttackComponent)
public:
    void SetEnabled(bool bEnabled) override;
};
DEFINE_TYPE(CControlRecordingAttack) {}

// The magic whose switch-off is recorded beside the other control steps.
class CControlRecordingMagic : public CMagicComponent {
    DECLARE_TYPE(CControlRecordingMagic, CMagicComponent)
public:
    void DeactivateActivePower(bool bDismiss) override;
};
DEFINE_TYPE(CControlRecordingMagic) {}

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

// A take file of the cutscene format: no actors, no camera, no lights; the flags given.
void WriteTakeFile(const std::filesystem::path& path, bool bSkippable, bool bChainSkip) {
    base::file::CRntFile stream(base::mem::E_ALLOC_LOGIC);
    stream.Write("BQVCU001", 1, 8);  // the header: the tag and its version
    stream.WriteFormat("sssss", "", "", "", "", "");
    stream.WriteFormat("bb", false, bSkippable);
    stream.WriteFormat("fffb", 0.0f, 0.0f, 0.0f, false);
    stream.WriteFormat("i", 0);        // actors
    stream.WriteFormat("ss", "", "");  // camera animation, light file
    stream.WriteFormat("ii", 0, 0);    // lights, pairs
    stream.WriteFormat("fff", -1.0f, -1.0f, -1.0f);
    // Stops music, fades streams at a skip, stops sounds at a skip, skips the whole chain.
    stream.WriteFormat("bbbb", false, false, false, bChainSkip);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

class CutscenePlayerTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
        m_pLoader = CPackLoader::GetInstance();
        m_pCacher = CFileCacher::GetInstance();
        for (int32_t i = 0; i < 8; ++i) m_pCacher->SetGroupEnabled(i, true);
        m_pPlayer = CCutscenePlayer::GetInstance();
    }
    void TearDown() override {
        CCutscenePlayer::DestroyInstance();
        CCharClassManager::DestroyInstance();
        if (m_pLoader->IsRunning()) m_pLoader->Stop();
        CFileCacher::DestroyInstance();
        CPackLoader::DestroyInstance();
        CBossRush::DestroyInstance();
        GUI::CGUIManager::DestroyInstance();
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
    const SCase cases[] = {{"Rang", "Boomerang", true}, {"Axe1", "THROWING_AXE_RED", true}, {"Hero", "Hero", false},
                           {"AxeMan", "axeman", false}, {"Blood", "morvaneblood", true},    {"Nobody", nullptr, false}};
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

// The skip: the fade-out, then every take of the chain ended in one update; the
// screen fades back in only when each take skips the whole chain and no boss-rush
// cutscene is among them during a boss rush.
TEST_F(CutscenePlayerTest, SkippingAChainEndsEveryTakeInOneUpdateAndFadesInOnlyWhenAllSkipTheChain) {
    struct SCase {
        bool bFirstChain;
        bool bSecondChain;
        bool bBossRush;
        bool bFadeIn;
    };
    const SCase cases[] = {
        {true, true, false, true}, {true, false, false, false}, {false, true, false, false}, {true, true, true, false}};
    const std::filesystem::path dir = std::filesystem::current_path() / "scratch" / "Skip";
    std::filesystem::remove_all(dir);
    auto* pRom = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"),
                                                        (dir.string() + "/").c_str());
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(base::global::CStrId("rom"), pRom);
    pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
    CScreenFader* pFader = m_pManager->GetScreenFader();
    ASSERT_NE(pFader, nullptr);

    int iCase = 0;
    for (const SCase& c : cases) {
        // During the boss rush the first take is one of its boss intros.
        const std::string sFirst = c.bBossRush ? "cutscenes/reaverintro/takes/01/reaverintro01.bqvcu"
                                               : "cutscenes/one" + std::to_string(iCase) + ".bqvcu";
        const std::string sSecond = "cutscenes/two" + std::to_string(iCase) + ".bqvcu";
        ++iCase;
        WriteTakeFile(dir / sFirst, true, c.bFirstChain);
        WriteTakeFile(dir / sSecond, true, c.bSecondChain);
        pFiles->MountAll();
        if (c.bBossRush) CBossRush::GetInstance()->Start(false);
        else CBossRush::DestroyInstance();
        ClearScriptLog();

        Play(sFirst.c_str());
        ASSERT_TRUE(m_pPlayer->GetCurrent()->IsSkippable()) << sFirst;
        EXPECT_TRUE(m_pPlayer->OnStartPressed());
        EXPECT_TRUE(m_pPlayer->OnStartPressed());
        EXPECT_TRUE(m_pPlayer->IsSkipping());
        m_pPlayer->QueueCutscene(CRntString(sSecond.c_str()));
        // The first skip update fades out.
        m_pPlayer->Update(0.1f);
        EXPECT_FLOAT_EQ(m_pPlayer->GetSkipFadeTimer(), CCutscenePlayer::kSkipFadeTime);
        EXPECT_TRUE(pFader->IsFadedOut());
        EXPECT_TRUE(m_pPlayer->IsSkipping());
        // Once the fade is over the whole chain ends in one update.
        m_pPlayer->Update(0.7f);
        EXPECT_FALSE(m_pPlayer->IsSkipping());
        EXPECT_FALSE(m_pPlayer->IsSkipFadeRunning());
        EXPECT_EQ(m_pPlayer->GetCurrent(), nullptr) << sFirst;
        EXPECT_EQ(CountOf(ScriptLog(), "Finished"), 1u) << sFirst;
        EXPECT_EQ(pFader->GetPendingFadeIn() != nullptr, c.bFadeIn) << sFirst;
        // The next case starts from a screen faded out with nothing waiting.
        pFader->FadeOut(base::math::CVector3D(0.0f, 0.0f, 0.0f), 0.0f);
        pFader->Update(10.0f);
        pFader->StartFadeIn(CScreenFader::SFadeInRequest(), 0.0f);
        pFader->FadeOut(base::math::CVector3D(0.0f, 0.0f, 0.0f), 0.0f);
    }
    CCutscenePlayer::DestroyInstance();
    m_pPlayer = nullptr;
    pFiles->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::filesystem::remove_all(dir);
}

// The end of the chain during a skip asks for a fade-in: the fader drops it while
// the skip ends the takes, and takes fades again afterwards.
bool g_bLockSeen = false;
int ProbeFadeLock(lua_State*) {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    g_bLockSeen = pPlayer != nullptr && pPlayer->IsSkipFadeRunning();
    CGameManager::GetInstance()->FadeInFromBlack(0.5f);
    return 0;
}

TEST_F(CutscenePlayerTest, FadesAskedForWhileTheSkipEndsTheTakesAreDropped) {
    const std::filesystem::path dir = std::filesystem::current_path() / "scratch" / "SkipLock";
    std::filesystem::remove_all(dir);
    WriteTakeFile(dir / "cutscenes/one.bqvcu", true, false);
    auto* pRom = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"),
                                                        (dir.string() + "/").c_str());
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(base::global::CStrId("rom"), pRom);
    pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
    pFiles->MountAll();
    lua_register(g_pScriptState, "ProbeFadeLock", &ProbeFadeLock);
    ASSERT_EQ(luaL_dostring(g_pScriptState, "guicallbacks.OnCutsceneFinished = function() ProbeFadeLock() end"), 0);
    CScreenFader* pFader = m_pManager->GetScreenFader();
    ASSERT_NE(pFader, nullptr);

    Play("cutscenes/one.bqvcu");
    ASSERT_TRUE(m_pPlayer->OnStartPressed());
    ASSERT_TRUE(m_pPlayer->OnStartPressed());
    m_pPlayer->Update(0.1f);
    EXPECT_FALSE(m_pPlayer->IsSkipFadeRunning());
    // A press during the skip's fade is used and changes nothing.
    EXPECT_TRUE(m_pPlayer->OnStartPressed());
    EXPECT_TRUE(m_pPlayer->IsSkipping());
    EXPECT_EQ(CountOf(ScriptLog(), "Show"), 1u);
    m_pPlayer->Update(0.7f);
    EXPECT_TRUE(g_bLockSeen);
    // The take does not skip the whole chain: the screen stays faded out.
    EXPECT_EQ(pFader->GetPendingFadeIn(), nullptr);
    EXPECT_TRUE(pFader->IsFadedOut());
    EXPECT_FALSE(m_pPlayer->IsSkipFadeRunning());
    m_pManager->FadeInFromBlack(0.5f);
    EXPECT_NE(pFader->GetPendingFadeIn(), nullptr);

    CCutscenePlayer::DestroyInstance();
    m_pPlayer = nullptr;
    pFiles->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::filesystem::remove_all(dir);
}

// Control goes from the player at the first start of a chain and comes back at its
// end; a running freeze clock ends when a cutscene plays. Each call notes whether the
// player's input observed the pad at that moment ("+pad", "-pad").
std::vector<std::string> g_controlCalls;
void RecordControl(const char* szWhat, CEntity* pEntity, bool bValue) {
    const CInputComponent* pInput = CInputComponent::Of(pEntity);
    const bool bPad = pInput != nullptr && pInput->IsObserverRegistered();
    g_controlCalls.push_back(std::string(szWhat) + ":" + pEntity->GetName().CStr() + (bValue ? ":1" : ":0") +
                             (bPad ? "+pad" : "-pad"));
}

void CControlRecordingMagic::DeactivateActivePower(bool bDismiss) {
    RecordControl("Power", GetOwner(), false);
    CMagicComponent::DeactivateActivePower(bDismiss);
}

void CControlRecordingAttack::SetEnabled(bool bEnabled) {
    RecordControl("Attack", GetOwner(), !bEnabled);
    CIlvaroAttackComponent::SetEnabled(bEnabled);
}

TEST_F(CutscenePlayerTest, ControlIsTakenFromThePlayerAndGivenBackOnce) {
    CPadObserverManager::GetInstance();  // the registry the input's pad observer joins
    CEntity* pHero = Filed("Hero");
    CInputComponent* pInput = AddTestComponent<CInputComponent>(pHero, "INPUT");
    auto* pAttack = AddTestComponent<CControlRecordingAttack>(pHero, "ATTACK");
    AddTestComponent<CControlRecordingMagic>(pHero, "MAGIC");
    auto* pUser = AddTestComponent<CSmartObjectUserComponent>(pHero, "SMARTOBJECTUSER");
    ASSERT_TRUE(pInput->IsObserverRegistered());
    ASSERT_EQ(m_pManager->GetPlayer(), pHero);
    g_controlCalls.clear();
    // A shown message whose "OnAccept" records the acceptance.
    lua_register(g_pScriptState, "RecordAccept", [](lua_State*) {
        g_controlCalls.push_back("Accept");
        return 0;
    });
    GUI::CGUIManager::GetInstance()->CreateMessageManager();
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    CProps props;
    props.SetString(CRntString("OnAccept"), "_G.RecordAccept");
    pMessages->AddMessageStyle("Plain", nullptr, &props);
    pMessages->ShowMessage("Plain", "#TEXT", nullptr);
    pAttack->StartFreezeClock(4.0f, 0.25f);

    Play("cutscenes/a.bqvcu");
    // The cutscene ends the running freeze first.
    EXPECT_FLOAT_EQ(pAttack->GetFreezeTimeLeft(), 0.0f);
    // While the cutscene holds control the player detects no smart object.
    EXPECT_TRUE(pUser->IsDetectionOff());
    m_pPlayer->QueueCutscene(CRntString("cutscenes/b.bqvcu"));
    for (int i = 0; i < 3; ++i) m_pPlayer->Update(0.1f);
    const std::vector<std::string> expected = {"Accept", "Power:Hero:0-pad", "Attack:Hero:1-pad", "Attack:Hero:0+pad"};
    EXPECT_EQ(g_controlCalls, expected);
    EXPECT_FALSE(pUser->IsDetectionOff());
    EXPECT_TRUE(pInput->IsObserverRegistered());
    EXPECT_TRUE(pInput->IsEnabled()) << "only the pad observer was switched";
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
    EXPECT_EQ(CountOf(ScriptLog(), "Finished"), 1u);
    CPadObserverManager::DestroyInstance();
}

TEST_F(CutscenePlayerTest, GivingControlBackPutsOnlyAnEnabledInputBackOnThePad) {
    CPadObserverManager::GetInstance();
    for (const bool bEnabled : {true, false}) {
        SCOPED_TRACE(bEnabled ? "enabled" : "disabled");
        CEntity* pHero = Filed("Hero");
        CInputComponent* pInput = AddTestComponent<CInputComponent>(pHero, "INPUT");
        pInput->SetEnabled(bEnabled);
        ASSERT_EQ(m_pManager->GetPlayer(), pHero);
        Play("cutscenes/a.bqvcu");
        EXPECT_TRUE(m_pPlayer->IsControlTaken());
        EXPECT_FALSE(pInput->IsObserverRegistered());
        RunToEnd();
        ASSERT_FALSE(m_pPlayer->IsControlTaken());
        EXPECT_EQ(pInput->IsObserverRegistered(), bEnabled);
        EXPECT_EQ(pInput->IsEnabled(), bEnabled);
        m_pManager->DestroyEntity(pHero);
        m_pManager->DestroyPendingEntities();
    }
    CPadObserverManager::DestroyInstance();
}
