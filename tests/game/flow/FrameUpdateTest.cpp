// The frame update's entity update, item entities, motion blur, floating
// labels, pause requests and the system scripts of Init.
#include "game/world/charclass/CharClass.h"
#include "tests/game/flow/ClassWithBools.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/flow/GameCameraSupport.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <lua.hpp>

#include "base/log/LogCapture.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/IScriptFileAccess.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "platform/win32/Clock.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
using Calls = std::vector<std::string>;

class FrameUpdateTest : public FlowTest {
protected:
    // The world time scale is static and outlives the manager, so a value set by one test would
    // change the steps of the next.
    void TearDown() override {
        CCutscenePlayer::DestroyInstance();
        CGameManager::SetWorldTimeScale(1.0f);
        FlowTest::TearDown();
    }
    // A filed entity whose updates are logged.
    CEntity* Logged(const char* szName) {
        CEntity* pEntity = Filed(szName);
        AddTestComponent<CRecordingComponent>(pEntity, "SOUND");
        return pEntity;
    }
    static Calls Updates() {
        Calls updates;
        // rfind with start 0 can match only at the very beginning, which makes it a prefix test:
        // "Update:Bat:0.1" is kept, "BeginPlay:Bat" is dropped.
        for (const std::string& s : CRecordingComponent::s_Calls)
            if (s.rfind("Update:", 0) == 0) updates.push_back(s);
        return updates;
    }
};

// The entities are created in another order (Bat, Hero, RoomCamera, Lift, Statue) than the one
// expected, so the log shows the update's own order and not that of creation.
TEST_F(FrameUpdateTest, PlatformsThenPlayerThenCameraThenTheRest) {
    // The input component logs the updates of the player; the camera is a logged entity
    // with a camera component.
    CEntity* pOther = Logged("Bat");
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    CEntity* pCamera = Logged("RoomCamera");
    test::AddBareCamera(pCamera);
    ASSERT_EQ(m_pManager->GetCamera(), pCamera);
    CEntity* pPlatform = Logged("Lift");
    // The platform list updates this entity; the flag keeps it out of the general pass, and Lift
    // appears once in the log.
    pPlatform->SetUpdatedElsewhere(true);
    m_pManager->AddPlatform(pPlatform);
    m_pManager->AddPlatform(pPlatform);  // listed once
    CEntity* pClockless = Logged("Statue");
    // Sets Statue apart from Bat: once the freeze clock runs, Bat slows down and Statue keeps the
    // full step.
    pClockless->SetTimeFreezeFallback(false);
    // Platforms take the scaled step, 0.1 * 0.5 = 0.05. The others stay at 0.1 until the freeze
    // clock is in use.
    CGameManager::SetWorldTimeScale(0.5f);

    CRecordingComponent::s_Calls.clear();
    m_pManager->UpdateEntities(0.1f, true);
    // Each component logs the component step, which the entity hands through.
    EXPECT_EQ(Updates(), (Calls{"Update:Lift:0.05", "Update:Hero:0.1", "Update:RoomCamera:0.1", "Update:Bat:0.1",
                                "Update:Statue:0.1"}));

    // With the freeze clock only the entities it affects slow down; no camera when not asked.
    AddTestComponent<CIlvaroAttackComponent>(pPlayer, "ATTACK");
    // The attack component on the player brings in the freeze clock: Bat now gets 0.05 like Lift,
    // while Hero and Statue still get 0.1. RoomCamera is absent because the second argument is
    // false.
    CRecordingComponent::s_Calls.clear();
    m_pManager->UpdateEntities(0.1f, false);
    EXPECT_EQ(Updates(), (Calls{"Update:Lift:0.05", "Update:Hero:0.1", "Update:Bat:0.05", "Update:Statue:0.1"}));

    // Without a player only platforms, the camera and the items run.
    m_pManager->DestroyEntity(pPlayer);
    // Carries out the pending destruction now, so the next update finds no player.
    m_pManager->DestroyPendingEntities();
    CRecordingComponent::s_Calls.clear();
    m_pManager->UpdateEntities(0.1f, true);
    EXPECT_EQ(Updates(), (Calls{"Update:Lift:0.05", "Update:RoomCamera:0.1"}));
    (void)pOther;
    // With no player and no camera asked for, the platform list was the last source of updates, so
    // taking Lift out leaves the log empty.
    m_pManager->RemovePlatform(pPlatform);
    CRecordingComponent::s_Calls.clear();
    m_pManager->UpdateEntities(0.1f, false);
    EXPECT_TRUE(Updates().empty());
}

// After its own update an entity places the children it carries (its positional sounds).
TEST_F(FrameUpdateTest, AnEntitysPositionalSoundChildFollowsItAfterItsUpdate) {
    // The general pass runs only when there is a player, so without Hero the bat would not be
    // updated and its child would stay put.
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    CEntity* pBat = Filed("Bat");
    pBat->StorePosition(CVector3D(10.0f, 0.0f, 0.0f));
    CEntity* pChild =
        pBat->CreatePositionalSound(CRntString("Flap"), 1.0f, 1.0f, 100.0f, 1000.0f, CRntString(""), false, 0.0f, 0.0f);
    ASSERT_NE(pChild, nullptr);
    m_pManager->FileLooseEntities();
    EXPECT_EQ(pChild->GetPosition(), CVector3D(10.0f, 0.0f, 0.0f));
    // Two different places in turn show that the child is placed again after each update, not just
    // once when it was created.
    for (const CVector3D& vPlace : {CVector3D(250.0f, 40.0f, 0.0f), CVector3D(-30.0f, 5.0f, 2.0f)}) {
        pBat->StorePosition(vPlace);
        m_pManager->UpdateEntities(0.1f, true);
        EXPECT_EQ(pChild->GetPosition(), vPlace);
    }
}

TEST_F(FrameUpdateTest, ListenerFollowsTheCameraOrSitsBehindThePlayer) {
    // The FMOD controls and the sound manager are global and FlowTest's tear-down does not touch
    // them, so this test puts both back at its end.
    FMOD::test::SetManualClock(true);
    FMOD::test::SetDrivers({});
    sound::CSoundManager::GetInstance()->InitWithDevice(nullptr);
    sound::ISoundSystem* pSound = sound::CSoundManager::GetInstance()->GetSoundSystem();
    ASSERT_NE(pSound, nullptr);
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    pPlayer->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));
    // A camera at (0, 0, -1000) looking along z; its controller places no listener.
    CEntity* pCamera = Filed("RoomCamera");
    CCameraComponent* pCameraComponent =
        test::AddCamera(pCamera, CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(m_pManager->GetCamera(), pCamera);

    m_pManager->UpdateEntities(0.1f, true);
    CVector3D vPosition, vTarget, vUp;
    pSound->GetListener(vPosition, vTarget, vUp);
    // With no placement from the controller, the listener takes the player's x of 100 and sits at
    // z -500, on the camera's side of the player at z 0. The target shares that x, so the listener
    // looks straight along the depth axis.
    EXPECT_FLOAT_EQ(vPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(vPosition.z, -500.0f);
    EXPECT_FLOAT_EQ(vTarget.x, 100.0f);
    EXPECT_FLOAT_EQ(vUp.y, 1.0f);

    // The camera's own placement (listener at its focus point) wins.
    pCameraComponent->GetTopCtrl()->m_fCurrentFocusDepth = 300.0f;
    // The focus point lies 300 along the view from the camera: -1000 + 300 = -700. The target is
    // one unit further on, at -699, and the player's x no longer matters.
    pCameraComponent->SetSoundListenerOverride(true, 2);
    m_pManager->UpdateEntities(0.1f, true);
    pSound->GetListener(vPosition, vTarget, vUp);
    EXPECT_EQ(vPosition, CVector3D(0.0f, 0.0f, -700.0f));
    EXPECT_EQ(vTarget, CVector3D(0.0f, 0.0f, -699.0f));
    EXPECT_EQ(vUp, CVector3D(0.0f, 1.0f, 0.0f));
    // A camera without a view places nothing.
    pCameraComponent->DeactivateAll();
    // The player is moved so that a fallback to the player's position would show as x 200; the
    // listener keeps its last placement instead.
    pPlayer->StorePosition(CVector3D(200.0f, 0.0f, 0.0f));
    m_pManager->UpdateEntities(0.1f, true);
    pSound->GetListener(vPosition, vTarget, vUp);
    EXPECT_EQ(vPosition, CVector3D(0.0f, 0.0f, -700.0f));
    sound::CSoundManager::DestroyInstance();
    FMOD::test::Reset();
}

TEST_F(FrameUpdateTest, EachOfThreeItemsUpdatesEveryThirdFrameWithItsOwnElapsedTime) {
    // Any timer from before is dropped and the test clock set first, so the new timer counts game
    // time from 0 on a clock that only this test moves.
    CFrameTimer::DestroyInstance();
    win32::SetTestClock(1000);
    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    pTimer->InitTicks();
    for (const char* szName : {"OrbA", "OrbB", "OrbC"}) {
        // The class property makes an entity an item when it is filed, so the class has to be set
        // before FileLooseEntities; the count of 3 below confirms it.
        CCharClass* pClass = NewClassWithTrueBools({"Add As Item Entity"});
        CEntity* pItem = m_pManager->CreateEntity(szName, true);
        pItem->SetCharClass(pClass, CRntString("Orb"));
        AddTestComponent<CRecordingComponent>(pItem, "SOUND");
    }
    m_pManager->FileLooseEntities();
    ASSERT_EQ(m_pManager->GetItemEntities().GetCount(), 3);

    CRecordingComponent::s_Calls.clear();
    // All the frame lengths differ, so each elapsed time fits only one run of frames. The clock
    // reaches 10, 30, 60, 100, 150, 210 and 280 ms; OrbA runs at 10, 100 and 280, which gives
    // 0.01, then 0.1 - 0.01 = 0.09, then 0.28 - 0.1 = 0.18.
    const uint32_t frames[] = {10, 20, 30, 40, 50, 60, 70};
    for (uint32_t uMs : frames) {
        win32::AdvanceTestClock(uMs);
        pTimer->Tick(1.0f);
        m_pManager->UpdateItemEntities();
    }
    // Game time 0.01, 0.03, 0.06 at the first updates; then each sees the three frames since its last.
    EXPECT_EQ(Updates(), (Calls{"Update:OrbA:0.01", "Update:OrbB:0.03", "Update:OrbC:0.06", "Update:OrbA:0.09",
                                "Update:OrbB:0.12", "Update:OrbC:0.15", "Update:OrbA:0.18"}));
    // One item is updated per call, so seven calls over three items leave the cursor at 7 mod 3 =
    // 1, which is OrbB.
    EXPECT_EQ(m_pManager->GetItemCursor(), 1);
    CFrameTimer::DestroyInstance();
    win32::UseRealClock();
}

TEST_F(FrameUpdateTest, MotionBlurEasesTowardItsTargetAndSnaps) {
    // A cutscene whose packs are being prepared counts as playing.
    CCutscenePlayer::GetInstance()->PreparePacks(CRntString("Scene01"));
    ASSERT_TRUE(CCutscenePlayer::GetInstance()->IsPlaying());
    // Each update closes the share fDt of the gap to the target. From 1 toward 0 with a step of
    // 0.5 that gives 0.5, then 0.25.
    m_pManager->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pManager->GetMotionBlurLevel(), 0.5f);  // half way to 0
    m_pManager->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pManager->GetMotionBlurLevel(), 0.25f);
    // Seven halvings leave about 0.00195, still above the limit; the eighth gives about 0.00098
    // and snaps to exactly 0.
    for (int i = 0; i < 8; ++i) m_pManager->Update(0.5f);  // 0.25 / 2^8 is below 0.001
    EXPECT_FLOAT_EQ(m_pManager->GetMotionBlurLevel(), 0.0f);
    // With no cutscene playing the target is 1 again. A step of 2 applied as a plain share of the
    // gap would overshoot to 2, hence the jump.
    CCutscenePlayer::DestroyInstance();
    m_pManager->Update(2.0f);  // a step of 1 or more jumps to the target
    EXPECT_FLOAT_EQ(m_pManager->GetMotionBlurLevel(), 1.0f);
}

namespace {

// Reads the volume from FMOD itself, so it shows what the pause did to the sound. It needs a sound
// system that is already set up, since the pointer is used unchecked. If the master group cannot
// be had, the result stays -1 and matches neither the paused 0 nor the resumed 1.
float MasterVolume() {
    FMOD::System* pFmod =
        static_cast<sound::CSoundSystemFMOD*>(sound::CSoundManager::GetInstance()->GetSoundSystem())->GetFmodSystem();
    FMOD::ChannelGroup* pMaster = nullptr;
    float fVolume = -1.0f;
    if (pFmod->getMasterChannelGroup(&pMaster) == FMOD_OK) pMaster->getVolume(&fVolume);
    return fVolume;
}

}  // namespace

TEST_F(FrameUpdateTest, PauseReasonsPauseTheSoundAndTheInGameMenuDecidesTheResume) {
    FMOD::test::SetManualClock(true);
    FMOD::test::SetDrivers({});
    sound::CSoundManager::GetInstance()->InitWithDevice(nullptr);
    ASSERT_NE(sound::CSoundManager::GetInstance()->GetSoundSystem(), nullptr);
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    // The script function returns the global "book" each time it is called, so a later chunk can
    // change the answer just by assigning that variable.
    ASSERT_EQ(luaL_dostring(g_pScriptState,
                            "book = 'Closed'\n"
                            "ingame_tab_selector = { IsTravelBookOpened = function() return book end }"),
              0);
    const CStrId menu("Menu");
    const CStrId focus("LostFocus");

    // False adds the reason to the set of pause requests and true takes it away; the sound is
    // paused as long as one is left.
    m_pManager->SetPauseRequest(menu, false);
    EXPECT_EQ(MasterVolume(), 0.0f);
    m_pManager->SetPauseRequest(focus, false);
    // The same reason given twice is held once: with the menu's that makes two requests, and a
    // single removal is enough to clear it.
    m_pManager->SetPauseRequest(focus, false);
    EXPECT_EQ(m_pManager->GetPauseRequestCount(), 2);
    m_pManager->SetPauseRequest(focus, true);
    EXPECT_EQ(MasterVolume(), 0.0f);  // a reason is left
    m_pManager->SetPauseRequest(menu, true);
    EXPECT_EQ(MasterVolume(), 1.0f);
    m_pManager->SetPauseRequest(menu, true);  // absent: nothing
    EXPECT_EQ(m_pManager->GetPauseRequestCount(), 0);

    // In the in-game menu the sound resumes only with the travel book open.
    AddTestMode(m_pManager, "INGAME_MENU");
    m_pManager->RequestGameMode(CRntString("INGAME_MENU"));
    // RequestGameMode only notes the wish; the switch makes INGAME_MENU the current mode, which
    // the resume check then looks at.
    m_pManager->SwitchGameMode();
    m_pManager->SetPauseRequest(menu, false);
    m_pManager->SetPauseRequest(menu, true);
    // The last reason is gone, yet the script still answers 'Closed', so the sound stays paused.
    EXPECT_EQ(MasterVolume(), 0.0f);
    ASSERT_EQ(luaL_dostring(g_pScriptState, "book = 'Open'"), 0);
    // The pause has to be asked for again: removing a reason that is not held does nothing, so it
    // would not repeat the resume check.
    m_pManager->SetPauseRequest(menu, false);
    m_pManager->SetPauseRequest(menu, true);
    EXPECT_EQ(MasterVolume(), 1.0f);

    DestroyScriptState();
    sound::CSoundManager::DestroyInstance();
    FMOD::test::Reset();
}

namespace {

// Script files from memory; "reads" lists the paths asked for, in order.
class CMemoryScripts final : public IScriptFileAccess {
public:
    bool ReadWhole(const char* pszPath, uint8_t** ppData, size_t* pSize) override {
        // The path is noted before the look-up, so reads also holds the files that were asked for
        // and not found.
        reads.push_back(pszPath);
        auto it = files.find(pszPath);
        // A miss leaves both out parameters untouched; the caller may use them only after a true
        // result.
        if (it == files.end()) return false;
        *ppData = new uint8_t[it->second.size()];
        std::memcpy(*ppData, it->second.data(), it->second.size());
        *pSize = it->second.size();
        return true;
    }
    // Pairs with the array new in ReadWhole, so a buffer handed out there has to come back through
    // here.
    void FreeData(uint8_t* pData) override { delete[] pData; }
    int32_t CompareFileTimes(const char*, const char*) override { return -1; }
    bool WriteWhole(const char*, const void*, size_t) override { return false; }

    std::map<std::string, std::string> files;
    std::vector<std::string> reads;
};

}  // namespace

TEST_F(FrameUpdateTest, InitImportsTheSystemScriptsInOrderPastAMissingOne) {
    CMemoryScripts scripts;
    // Each library's main appends its name; "scenario.lua" and "sound.lua" are missing.
    const char* names[][2] = {
        {"Init", "init"},           {"Progression", "progression"}, {"DamagePresets", "logicfxpresets"},
        {"Cutscenes", "cutscenes"}, {"Difficulty", "difficulty"},   {"Enemies", "enemies"}};
    for (auto& n : names) {
        // For Enemies this files "system/scripts/enemies.lc" holding a main that appends
        // "Enemies;". The "order or ''" covers the first library to run, when the global is still
        // nil.
        scripts.files[std::string("system/scripts/") + n[1] + ".lc"] =
            std::string("function ") + n[0] + ".main() order = (order or '') .. '" + n[0] + ";' end\n";
    }
    SetScriptFileAccess(&scripts);
    // SetUp has already initialised a manager without these scripts. A new one is made once the
    // file access and the script state are in place, so that its Init finds both.
    CGameManager::DestroyInstance();
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    m_pManager = CGameManager::GetInstance();
    // Capturing has to begin before Init, which writes the lines checked below.
    base::log::CLogCapture capture("script");
    m_pManager->Init();

    // The data ships some of the set: each missing one is named at error, the others are not.
    std::vector<std::string> errors;
    for (const std::string& line : capture.Lines()) {
        if (line.find("is missing from the data") != std::string::npos) errors.push_back(line);
    }
    ASSERT_EQ(errors.size(), 2u) << capture.Text();
    EXPECT_NE(errors[0].find("\"Scenario\" (system/scripts/scenario.lua) is missing"), std::string::npos);
    EXPECT_NE(errors[1].find("\"Sound\" (system/scripts/sound.lua) is missing"), std::string::npos);

    lua_getglobal(g_pScriptState, "order");
    const std::string order = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    // Popped only after the text has been copied, since Lua may free a string that is no longer on
    // its stack or referenced elsewhere.
    lua_pop(g_pScriptState, 1);
    EXPECT_EQ(order, "Init;Progression;DamagePresets;Cutscenes;Difficulty;Enemies;");
    std::vector<std::string> wanted = {"init",      "progression", "scenario", "logicfxpresets",
                                       "cutscenes", "difficulty",  "enemies",  "sound"};
    std::vector<std::string> seen;
    for (const std::string& path : scripts.reads) {
        for (const std::string& w : wanted) {
            // Several reads in a row for one script, such as scenario under two extensions, count
            // once. The dot after the name makes it match the whole file name.
            if (path.find("system/scripts/" + w + ".") != std::string::npos && (seen.empty() || seen.back() != w))
                seen.push_back(w);
        }
    }
    // The missing scenario and sound scripts keep their places in the sequence: a failed import
    // does not stop the ones after it.
    EXPECT_EQ(seen, wanted);
    EXPECT_NE(CLuaLibraryManager::GetInstance()->FindLibrary(CRntString("Enemies")), nullptr);
    EXPECT_EQ(CLuaLibraryManager::GetInstance()->FindLibrary(CRntString("Sound")), nullptr);
    // The scripts object is local to this test, so the global pointer to it is cleared before it
    // goes out of scope.
    SetScriptFileAccess(nullptr);
    DestroyScriptState();
}

// Data with the start-up script alone (a test's or a tool's) leaves the others out without an error.
TEST_F(FrameUpdateTest, StartUpScriptAloneIsNoError) {
    CMemoryScripts scripts;
    // Seven of the eight system scripts are absent here, against two in the test before, yet none
    // is reported: with only the start-up script present, the rest count as left out on purpose.
    scripts.files["system/scripts/init.lc"] = "function Init.main() end\n";
    SetScriptFileAccess(&scripts);
    CGameManager::DestroyInstance();
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    m_pManager = CGameManager::GetInstance();
    base::log::CLogCapture capture("script");
    m_pManager->Init();
    EXPECT_EQ(capture.Text().find("is missing from the data"), std::string::npos) << capture.Text();
    EXPECT_NE(CLuaLibraryManager::GetInstance()->FindLibrary(CRntString("Init")), nullptr);
    SetScriptFileAccess(nullptr);
    DestroyScriptState();
}

TEST_F(FrameUpdateTest, PadObserverRegistersOnceAndLeaves) {
    // A registry that counts registrations.
    class CCountingRegistry final : public IPadObserverRegistry {
    public:
        void AddObserver(SPadObserverData* p) override {
            // Adding a pointer that is already held changes nothing, so the list has one entry per
            // observer.
            if (std::find(observers.begin(), observers.end(), p) == observers.end()) observers.push_back(p);
        }
        void RemoveObserver(SPadObserverData* p) override {
            // The erase and remove pair also copes with a pointer that is not in the list, which
            // leaves it as it was.
            observers.erase(std::remove(observers.begin(), observers.end(), p), observers.end());
        }
        std::vector<SPadObserverData*> observers;
    } registry;
    SetPadObserverRegistry(&registry);
    // The manager from SetUp started before this registry was in place, so a new one is made to
    // register with it.
    CGameManager::DestroyInstance();
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    ASSERT_EQ(registry.observers.size(), 1u);
    EXPECT_EQ(registry.observers[0], &m_pManager->GetPadObserver());
    EXPECT_EQ(registry.observers[0]->m_iDelay, 1);
    m_pManager->UnregisterPadObserver();
    EXPECT_TRUE(registry.observers.empty());
    // The registry is a local object and TearDown destroys the manager after it is gone, so the
    // observer leaves and the global pointer is cleared first.
    SetPadObserverRegistry(nullptr);
}

TEST_F(FrameUpdateTest, PausedFrameMovesOnlyTheFreeCameraAndOneFrameStepsWithoutIt) {
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    CEntity* pCamera = Logged("RoomCamera");
    CCameraComponent* pCameraComponent =
        test::AddCamera(pCamera, CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
    Logged("Bat");
    CTestMode* pMode = AddTestMode(m_pManager, "INGAME");
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    // The mode reports itself paused and, by its default, does not update while paused, so the
    // manager holds the world still.
    pMode->m_bPaused = true;

    CRecordingComponent::s_Calls.clear();
    m_pManager->Update(0.25f);
    // Without a free camera even RoomCamera gets no update, although it is the manager's camera.
    EXPECT_TRUE(Updates().empty());
    CCameraCtrl* pFree = test::NewFreeCameraCtrl(pCameraComponent);
    pCameraComponent->ActivateCtrl(pFree, true);
    ASSERT_EQ(pCameraComponent->GetActiveFreeCameraCtrl(), pFree);
    m_pManager->Update(0.25f);
    // Only the camera entity moves, with the full frame step; Hero and Bat stay frozen.
    EXPECT_EQ(Updates(), (Calls{"Update:RoomCamera:0.25"}));

    // One frame of the paused world: the entities at 1/60 s, the camera left to its controller.
    CRecordingComponent::s_Calls.clear();
    m_pManager->StepEntitiesOneFrame();
    // 1/60 prints as 0.0166667 because %g keeps six significant digits. RoomCamera is missing
    // although its free controller is still active.
    EXPECT_EQ(Updates(), (Calls{"Update:Hero:0.0166667", "Update:Bat:0.0166667"}));
    // The test owns the free controller: it is deactivated before the delete so that the camera
    // component does not go on using freed memory in the tear-down.
    pCameraComponent->DeactivateAll();
    base::mem::Delete(pFree);
}
