// The game's start-up and shut-down over a scratch program folder, the frames
// in between, and the file-error hook.
#include "app/game/GameInit.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "base/res/ResManager.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "engine/items/IItem.h"
#include "engine/render/RenderSystem.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/core/script/blackboard/BlackboardScriptAccess.h"
#include "game/core/sound/IMusicService.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/MainMenuMode.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/core/MessageManager.h"
#include "gui/widgets/Label.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/input/observers/PadObserverManager.h"
#include "services/input/text/VirtualKeyboard.h"
#include "services/music/MusicManager.h"
#include "services/presence/RichPresenceManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/scoreboards/IBossRushGame.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/settings/IKeyboardBindings.h"
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundManager.h"
#include "services/system/IGameFlowServices.h"
#include "tools/pack/PackWriter.h"
#include "tools/pkg/PackSetWriter.h"
#include "tools/pkg/PkgWriter.h"
#include "tools/pkg/TocWriter.h"
#include "window/FrameTimer.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;
using base::file::CFileManager;
using base::file::CPath;
using base::global::CStrId;

namespace {

// Each test gets its own folder tree under "scratch", named after suite and test, and runs with
// "program" as the current directory, so relative names such as "data.pack" land there. A test
// writes its packs and loose files first and then calls InitGame, because start-up is when the
// packs are mounted and the start-up script runs. The fixture puts the process-wide state (current
// directory, window layer, frame loop, save folder) back around each test, so that tests can share
// one process.
class GameInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // Taken before the directory changes: the scratch path is built from it, and TearDown
        // returns to it.
        m_previous = fs::current_path();
        m_dir = m_previous / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        // An aborted run can leave its folder behind; an old data.pack in it would be mounted by
        // the next start-up and change the results.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "program");
        // Only the path is set here and the folder is not created, so a test can check that
        // start-up makes it. The closing slash matters because the save device's root is compared
        // with this text.
        m_settings = (m_dir / "settings").string() + "/";
        fs::current_path(m_dir / "program");
        win32::ResetWindowStandIn();
        ResetWindowLayer();
        ResetFrameLoop();
        SetSaveDataFolder(m_settings.c_str());
    }
    void TearDown() override {
        // Also runs for tests that have already shut down and for one that never started the game,
        // so ShutdownGame has to accept both. It comes first, while the folders the devices point
        // to still exist.
        ShutdownGame();
        SetSaveDataFolder(nullptr);
        ResetWindowLayer();
        win32::ResetWindowStandIn();
        // Leave the scratch folder before deleting it, so that the process doesn't stay in a
        // directory that is gone.
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    // Writes "./data.pack" of the program folder with one entry.
    static void PutDataPack(const std::string& name, const std::string& bytes) {
        tools::pack::CPackWriter writer;
        // A failed ASSERT returns from this helper only; the calling test carries on, with the
        // failure recorded.
        ASSERT_TRUE(writer.AddEntry(name, bytes.data(), bytes.size()));
        ASSERT_TRUE(writer.Write("data.pack"));
    }
    // Writes "./system.pkg" with the start-up script (its source: text chunks
    // load as binary ones do), the pack sets and a table of contents of both
    // packs and the loose files, as the demo build lays them out.
    static void PutSystemFiles(const std::string& initScript) {
        tools::pkg::CPkgWriter package;
        // The entry name is the path the start-up script is loaded by, so it has to stay in step
        // with the game's own.
        ASSERT_TRUE(package.AddEntry("system/scripts/init.lc", initScript.data(), initScript.size()));
        ASSERT_TRUE(package.Write("system.pkg"));
        fs::create_directories("system/pkg");
        tools::pkg::CPackSetWriter sets;
        ASSERT_TRUE(sets.AddSet("system", {"system.pkg"}));
        ASSERT_TRUE(sets.Write("system/pkg/pack_sets.bpsi"));
        tools::pkg::CTocWriter toc;
        ASSERT_TRUE(toc.AddPack("system.pkg"));
        // The table lists data.pack only if it is already there, so a test that wants both calls
        // PutDataPack before this helper.
        if (fs::exists("data.pack")) {
            ASSERT_TRUE(toc.AddPack("data.pack"));
        }
        // Loose files have to be written before this helper is called as well, or the table won't
        // list them.
        ASSERT_TRUE(toc.AddFolder("."));
        ASSERT_TRUE(toc.Write("system/files.toc"));
    }
    // Reads a whole file through the file manager; "<none>" when it fails.
    static std::string Read(const char* szPath) {
        // ReadFile hands over a buffer that the caller owns. The bytes are copied into the string
        // before the buffer is deleted, and the failure path returns with nothing to free.
        base::file::IBuffer* pBuffer = nullptr;
        if (!CFileManager::GetInstance()->ReadFile(CPath(szPath), &pBuffer, true, nullptr, 0, base::mem::E_ALLOC_FILE))
            return "<none>";
        // Built from pointer and size, so zero bytes in the file are kept and no terminator is
        // needed.
        std::string bytes(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize());
        base::mem::Delete(pBuffer);
        return bytes;
    }

    fs::path m_previous;
    fs::path m_dir;
    std::string m_settings;
};

TEST_F(GameInitTest, BringsUpTheSubsystemsThatExist) {
    PutDataPack("maps/a.txt", "from the pack");
    // The clock stands at 5000 only while the game starts, which lets the frame timer's start tick
    // be compared exactly below; the real clock is back before anything else runs.
    win32::SetTestClock(5000);
    InitGame();
    win32::UseRealClock();

    CFileManager* pFiles = CFileManager::GetInstancePtr();
    ASSERT_NE(pFiles, nullptr);
    // The cast gives null both for a device that isn't registered and for one of the wrong class,
    // so the assertions below cover the two cases at once and stop the test before a null is used.
    auto* pRom = dynamic_cast<base::file::CDeviceWin*>(pFiles->GetDevice(CStrId(kRomDevice)));
    auto* pPackRom = dynamic_cast<base::file::CPackDeviceWin*>(pFiles->GetDevice(CStrId(kPackRomDevice)));
    auto* pPackStream = dynamic_cast<base::file::CPackDeviceWin*>(pFiles->GetDevice(CStrId(kPackStreamDevice)));
    auto* pSaveData = dynamic_cast<base::file::CDeviceWin*>(pFiles->GetDevice(CStrId(kSaveDataDevice)));
    auto* pPacks = dynamic_cast<base::packages::CPackManagerDevice*>(pFiles->GetDevice(CStrId(kPacksDevice)));
    ASSERT_NE(pRom, nullptr);
    ASSERT_NE(pPackRom, nullptr);
    ASSERT_NE(pPackStream, nullptr);
    ASSERT_NE(pSaveData, nullptr);
    ASSERT_NE(pPacks, nullptr);
    EXPECT_NE(pFiles->GetDevice(CStrId(kRomQueueDevice)), nullptr);
    EXPECT_NE(pFiles->GetDevice(CStrId(kBinariesQueueDevice)), nullptr);
    EXPECT_EQ(std::string(pRom->GetRoot().GetText()), (m_dir / "program").string() + "/");
    EXPECT_STREQ(pPackRom->GetPath().CStr(), "./data.pack");
    EXPECT_STREQ(pPackStream->GetPath().CStr(), "./strmdata.pack");
    EXPECT_EQ(std::string(pSaveData->GetRoot().GetText()), m_settings);
    // Mounted at start-up: the pack that is there opens, the missing one stays closed.
    EXPECT_TRUE(pPackRom->IsMounted());
    // This test writes data.pack but no strmdata.pack, and start-up has to get through without the
    // second one.
    EXPECT_FALSE(pPackStream->IsMounted());
    // Reads go to "binaries" by default; saves to the settings folder, made at start-up.
    EXPECT_EQ(pFiles->GetDefaultReadDevice(), pFiles->GetDevice(CStrId(kBinariesDevice)));
    // There is no loose maps/a.txt in the program folder, so these bytes can only have come out of
    // the pack.
    EXPECT_EQ(Read("maps/a.txt"), "from the pack");
    EXPECT_TRUE(fs::is_directory(m_settings));
    EXPECT_EQ(pFiles->GetDefaultWriteDevice(), pSaveData);
    // The path names no device, so the write takes the default write device. The result is then
    // looked up with std::filesystem, independently of the file manager under test.
    ASSERT_TRUE(pFiles->WriteFile(CPath("probe.txt"), "saved", 5));
    EXPECT_TRUE(fs::exists(fs::path(m_settings) / "probe.txt"));
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
    ASSERT_NE(pLoader, nullptr);
    EXPECT_TRUE(pLoader->IsRunning());
    EXPECT_EQ(pLoader->GetDevice(), pPacks);

    EXPECT_NE(base::global::CGlobalRntStringsMng::GetInstancePtr(), nullptr);
    base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr();
    ASSERT_NE(pResources, nullptr);
    ASSERT_EQ(pResources->GetSearchPaths().GetCount(), 1);
    EXPECT_STREQ(pResources->GetSearchPaths().GetHead()->m_value.CStr(), "maps/textures/");
    EXPECT_NE(g_pScriptState, nullptr);
    // The game manager answers for the entities from now on.
    EXPECT_EQ(&IEntityRegistry::Get(), static_cast<IEntityRegistry*>(CGameManager::GetInstancePtr()));
    ASSERT_NE(CFrameTimer::GetInstancePtr(), nullptr);
    EXPECT_EQ(CFrameTimer::GetInstancePtr()->GetStartTick(), 5000u);
    // Still equal to the start tick, since no frame has run yet.
    EXPECT_EQ(CFrameTimer::GetInstancePtr()->GetCurrentTick(), 5000u);
    EXPECT_NE(GetMainWindow(), nullptr);
    EXPECT_EQ(WindowHooks.FrameHook, &RunFrame);
    // Input: the keyboard pad on the main window, whose tables the settings use.
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    ASSERT_NE(pInput, nullptr);
    EXPECT_TRUE(pInput->IsEnabled());
    ASSERT_NE(pInput->GetKeyboardPad(), nullptr);
    EXPECT_TRUE(pInput->GetKeyboardPad()->HasKeyboardDevice());
    // Ties the keyboard device to the window created in the same start-up, which is why the window
    // has to exist before the input manager's pad gets its device.
    EXPECT_EQ(dinput::GetKeyboardDeviceInfo().hWindow, GetMainWindow());
    EXPECT_EQ(GetKeyboardBindings(), pInput);
    ASSERT_NE(CVirtualKeyboard::GetInstancePtr(), nullptr);
    EXPECT_TRUE(CVirtualKeyboard::GetInstancePtr()->IsEnabled());

    // The game manager is up, with the class-name registry its init builds.
    CGameManager* pGame = CGameManager::GetInstancePtr();
    ASSERT_NE(pGame, nullptr);
    EXPECT_TRUE(pGame->IsInitialised());
    EXPECT_GT(GetTypeRegistry()->GetCount(), 0);
    // No system script in this folder: none is imported, and that is no error.
    EXPECT_EQ(CLuaLibraryManager::GetInstance()->GetLibraryCount(), 0);
    EXPECT_FALSE(IsQuitRequested());
    // Its pad observer is registered, the first mode is requested, and the
    // shell's services answer from the game manager.
    ASSERT_NE(CPadObserverManager::GetInstancePtr(), nullptr);
    EXPECT_TRUE(CPadObserverManager::GetInstancePtr()->GetObservers().Contains(&pGame->GetPadObserver()));
    // The mode is only requested at this point. No frame has run to enter it, which is also why
    // GetGameModeName gives an empty name further down.
    EXPECT_TRUE(pGame->IsGameModeChangePending());
    EXPECT_EQ(pGame->GetRequestedGameMode(), base::global::CRntString("INTROLOGOS"));
    IGameFlowServices& services = GetGameFlowServices();
    EXPECT_TRUE(services.HasGameMode("signout"));
    EXPECT_TRUE(services.HasGameMode("INTROLOGOS"));
    EXPECT_FALSE(services.HasGameMode("NOSUCHMODE"));
    // The stored difficulty and the service's answer differ by one: 3 in the profile blackboard
    // comes back as 2.
    pGame->GetProfileBlackboard().SetInt(base::global::CRntString("SETTINGS"), base::global::CRntString("Difficulty"),
                                         3);
    EXPECT_EQ(services.GetDifficulty(), 2);
    services.SetTotalPlayTime(12.5f);
    EXPECT_FLOAT_EQ(services.GetTotalPlayTime(), 12.5f);
    // A newer request replaces the one still pending, so INTROLOGOS gives way to MAINMENU.
    services.RequestGameMode("MAINMENU");
    EXPECT_EQ(pGame->GetRequestedGameMode(), base::global::CRntString("MAINMENU"));
    // The main menu takes a screen script; modes without one ignore it.
    services.SetGameModeScreenScript("MAINMENU", "gui/scripts/ScreenA.lua");
    services.SetGameModeScreenScript("INTROLOGOS", "gui/scripts/ScreenB.lua");
    services.SetGameModeScreenScript("NOSUCHMODE", "gui/scripts/ScreenB.lua");
    const auto* pMenu = dynamic_cast<const CMainMenuMode*>(pGame->GetGameMode(base::global::CRntString("MAINMENU")));
    ASSERT_NE(pMenu, nullptr);
    // The two ScreenB calls came after the menu's own, so finding ScreenA here shows that neither
    // a mode without a screen script nor an unknown name changed the menu.
    EXPECT_STREQ(pMenu->GetNextScreen().CStr(), "gui/scripts/ScreenA.lua");
    EXPECT_STREQ(services.GetGameModeName(), "");
    EXPECT_FALSE(services.IsScenarioLoadRequested());
    // The flag is checked before and after the call, and the third argument, "RoomA", is the one
    // that ends up as the scenario of the request.
    services.RequestScenarioLoad("hero", "LevelA", "RoomA", "Start01", 1, "", "");
    EXPECT_TRUE(services.IsScenarioLoadRequested());
    EXPECT_STREQ(pGame->GetScenarioRequest().sScenario.CStr(), "RoomA");
    EXPECT_FALSE(services.IsCutscenePlaying());
    EXPECT_FALSE(services.IsQTERunning());
    EXPECT_FALSE(services.IsTeamCombatActive());

    // Sound and music: the managers exist and answer the code below them; the
    // sound system runs without a stream pack.
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    ASSERT_NE(pSound, nullptr);
    EXPECT_NE(pSound->GetSoundSystem(), nullptr);
    // Compared by address: the global accessor has to return the live manager itself and not the
    // null service that answers when no game is up.
    EXPECT_EQ(&GetSoundService(), static_cast<ISoundService*>(pSound));
    ASSERT_NE(CMusicManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(&GetMusicService(), static_cast<IMusicService*>(CMusicManager::GetInstancePtr()));
    EXPECT_NE(base::stats::CStatsRegistry::GetInstancePtr(), nullptr);

    // Rich presence is filled, hears the pad observers' idle mark, and a user
    // signing in online after it was destroyed makes it again.
    CRichPresenceManager* pPresence = CRichPresenceManager::GetInstancePtr();
    ASSERT_NE(pPresence, nullptr);
    // Pins the size of the table filled at start-up; adding or removing a scenario map means
    // changing this number too.
    EXPECT_EQ(pPresence->GetScenarioMaps().GetCount(), 51);
    GetGameFlowServices().SetPresenceIdle(true);
    EXPECT_TRUE(pPresence->IsIdle());
    // pPresence dangles from here on, so the checks after this line fetch the instance again.
    CRichPresenceManager::DestroyInstance();
    CSignInManager::GetInstancePtr()->SignIn(0, "");
    EXPECT_NE(CRichPresenceManager::GetInstancePtr(), nullptr);
    // The scoreboards hold the eight boards; the boss rush waits, timer paused.
    ASSERT_NE(CScoreboardManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(CScoreboardManager::GetInstancePtr()->GetDefinitionCount(), 8);
    ASSERT_NE(CBossRush::GetInstancePtr(), nullptr);
    EXPECT_FALSE(CBossRush::GetInstancePtr()->IsInBossRush());
    EXPECT_TRUE(CBossRush::GetInstancePtr()->IsTimerPaused());
}

TEST_F(GameInitTest, PadObserversWaitOnAnAnimatedCameraThatKeepsTheGui) {
    InitGame();
    const IGameFlowServices& game = GetGameFlowServices();
    EXPECT_FALSE(game.IsAnimatedCameraWaiting()) << "no camera yet";
    CGameManager* pManager = CGameManager::GetInstancePtr();
    ASSERT_NE(pManager, nullptr);
    // InitGame makes no camera, so the test creates one itself; the check before this line covers
    // the answer without any.
    pManager->CreateMainCamera();
    CCameraComponent* pCamera = CCameraComponent::Of(pManager->GetCamera());
    ASSERT_NE(pCamera, nullptr);
    CAnimatedCameraCtrl* pAnimated = CAnimatedCameraCtrl::Of(pCamera);
    ASSERT_NE(pAnimated, nullptr);
    // The animated controller already exists on the new camera but isn't the top one, and being
    // present isn't enough to count as waiting.
    EXPECT_FALSE(game.IsAnimatedCameraWaiting()) << "another controller on top";
    // Without HideGUI the observers wait, with it they don't. The second round plays over the
    // first on the same camera, so it also shows that the new parameters replace the old flag.
    for (bool bHideGui : {false, true}) {
        CProps params;
        params.SetString(base::global::CRntString("AnimationPath"), "cams/take.bccam");
        params.SetBool(base::global::CRntString("HideGUI"), bHideGui);
        pCamera->PlayCameraAnimation(params, nullptr);
        ASSERT_EQ(pCamera->GetTopCtrl(), pAnimated);
        EXPECT_EQ(game.IsAnimatedCameraWaiting(), !bHideGui);
    }
}

TEST_F(GameInitTest, PackWinsOverTheFolderAndTheFolderStillServes) {
    // The two copies of maps/both.txt hold different text, so the bytes read back tell which
    // source won.
    PutDataPack("maps/both.txt", "pack copy");
    std::ofstream("only_here.txt") << "loose";
    fs::create_directories("maps");
    std::ofstream("maps/both.txt") << "folder copy";
    // Called last because the table of contents has to cover data.pack and the loose files above.
    // This script defines no Init.main, and start-up goes on without one.
    PutSystemFiles("Init = {}");
    InitGame();
    EXPECT_EQ(Read("maps/both.txt"), "pack copy");
    // The queue device must follow the same order as the default read device: pack first, then
    // folder.
    EXPECT_EQ(Read("rom_queue:maps/both.txt"), "pack copy");
    EXPECT_EQ(Read("only_here.txt"), "loose");
    EXPECT_EQ(Read("rom_queue:only_here.txt"), "loose");
    EXPECT_EQ(Read("nowhere.txt"), "<none>");
}

TEST_F(GameInitTest, StartUpScriptRunsFromTheSystemPackage) {
    // Both marks are set inside Init.main, so they prove that main was called and not merely that
    // the chunk was loaded. Its SetProp call also needs the blackboard library to be in place
    // before main runs.
    PutSystemFiles(
        "Init = Init or {}\n"
        "function Init.main() Init.bStarted = true; ProfileBlackboard.SetProp('S', 'k', 'b', true) end\n");
    InitGame();
    ASSERT_NE(g_pScriptState, nullptr);
    ASSERT_NE(CLuaLibraryManager::GetInstance()->FindLibrary(base::global::CRntString("Init")), nullptr);
    EXPECT_EQ(CLuaLibraryManager::GetInstance()->GetLibraryCount(), 1);
    lua_getglobal(g_pScriptState, "Init");
    lua_getfield(g_pScriptState, -1, "bStarted");
    EXPECT_TRUE(lua_toboolean(g_pScriptState, -1));
    // The global and its field were pushed one after the other; popping both leaves the Lua stack
    // as it was found.
    lua_pop(g_pScriptState, 2);
    // The blackboard libraries work on the game manager's blackboards.
    EXPECT_EQ(GetScriptProfileBlackboard(), &CGameManager::GetInstancePtr()->GetProfileBlackboard());
    EXPECT_EQ(GetScriptVolatileBlackboard(), &CGameManager::GetInstancePtr()->GetVolatileBlackboard());
    EXPECT_TRUE(CGameManager::GetInstancePtr()->GetProfileBlackboard().ExistsProp(base::global::CRntString("S"),
                                                                                  base::global::CRntString("k")));
    // The script side holds pointers into the game manager, so shutting down has to clear them
    // before a later script could follow one to a destroyed blackboard.
    ShutdownGame();
    EXPECT_EQ(GetScriptProfileBlackboard(), nullptr);
    EXPECT_EQ(GetScriptVolatileBlackboard(), nullptr);
}

// A handle without a scene item that counts its deletion.
class CCountedHandle : public engine::items::IItem {
public:
    // The counter is borrowed and written in the destructor, so it has to outlive the handle.
    CCountedHandle(uint32_t uId, int* pDeaths) : IItem(uId), m_pDeaths(pDeaths) {}
    ~CCountedHandle() override { ++*m_pDeaths; }
    void Init() override {}
    void Release() override {}
    void* GetSubItem() override { return nullptr; }
    int* m_pDeaths;
};

TEST_F(GameInitTest, EngineComesUpWithTheWindowAndGoesAtShutDown) {
    // The script's main installs a small qvemessage table whose function stores the text it
    // receives in Init.sVersion. The table doesn't exist until main has run, so the version text
    // has to be passed after that.
    PutSystemFiles(
        "Init = Init or {}\n"
        "function Init.main() qvemessage = { SetTextVersion = function(s) Init.sVersion = s end } end\n");
    InitGame();
    CEngine* pEngine = CEngine::GetInstancePtr();
    ASSERT_NE(pEngine, nullptr);
    EXPECT_TRUE(pEngine->IsReady());
    EXPECT_NE(engine::render::CRenderSystem::GetInstancePtr(), nullptr);
    EXPECT_NE(GetMainWindow(), nullptr);
    EXPECT_EQ(WindowHooks.FrameHook, &RunFrame);
    EXPECT_FALSE(pEngine->IsLoadingScreenActive());
    // The front end's script got the version text.
    ASSERT_NE(g_pScriptState, nullptr);
    lua_getglobal(g_pScriptState, "Init");
    lua_getfield(g_pScriptState, -1, "sVersion");
    // lua_tostring gives null for a value that is neither string nor number, so this stops the
    // test before the comparison.
    ASSERT_TRUE(lua_isstring(g_pScriptState, -1));
    EXPECT_STREQ(lua_tostring(g_pScriptState, -1), "v1.0.684542");
    lua_pop(g_pScriptState, 2);

    // Unloading a pack deletes the engine items waiting for deletion.
    int deaths = 0;
    // Once created, the item is left to the engine. DestroyItem only marks it, so the count is
    // still 0 after that call, and the unload brings it to 1; pItem must not be used after the
    // unload.
    auto* pItem = base::mem::New<CCountedHandle>(base::mem::E_ALLOC_GRX, pEngine->TakeNextItemId(), &deaths);
    ASSERT_TRUE(pEngine->FinishItemCreation(pItem, nullptr));
    ASSERT_TRUE(pEngine->DestroyItem(pItem));
    EXPECT_EQ(deaths, 0);
    OnPackUnloaded(0, base::global::CRntList<base::global::CRntString>());
    EXPECT_EQ(deaths, 1);

    ShutdownGame();
    EXPECT_EQ(CEngine::GetInstancePtr(), nullptr);
    EXPECT_EQ(engine::render::CRenderSystem::GetInstancePtr(), nullptr);
    EXPECT_EQ(win32::GetWindowCount(), 0u);
}

TEST_F(GameInitTest, ShutDownLeavesNothingBehind) {
    InitGame();
    // These addresses are kept only to be compared after the shutdown. The objects behind them may
    // be gone by then, so the pointers are never followed.
    const IGameFlowServices* pServices = &GetGameFlowServices();
    const sound::ISoundGameState* pSoundState = &sound::GetSoundGameState();
    const IBossRushGame* pBossRushGame = &GetBossRushGame();
    ShutdownGame();
    EXPECT_EQ(CFileManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(base::packages::CPackLoader::GetInstancePtr(), nullptr);
    EXPECT_EQ(CGameManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(base::global::CGlobalRntStringsMng::GetInstancePtr(), nullptr);
    EXPECT_EQ(base::res::CResManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(g_pScriptState, nullptr);
    EXPECT_FALSE(IEntityRegistry::IsInstalled());
    EXPECT_EQ(CFrameTimer::GetInstancePtr(), nullptr);
    EXPECT_EQ(win32::GetWindowCount(), 0u);
    EXPECT_EQ(WindowHooks.FrameHook, nullptr);
    EXPECT_EQ(input::CInputManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(CVirtualKeyboard::GetInstancePtr(), nullptr);
    EXPECT_EQ(GetKeyboardBindings(), nullptr);
    // Counts objects not yet released, so an input device or interface that the shutdown forgot
    // would show up here even with the input manager gone.
    EXPECT_EQ(dinput::GetLiveObjectCount(), 0u);
    EXPECT_EQ(sound::CSoundManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(CMusicManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(CRichPresenceManager::GetInstancePtr(), nullptr);
    // The interfaces the game answered are back on their null answers.
    EXPECT_NE(&GetGameFlowServices(), pServices);
    EXPECT_NE(&sound::GetSoundGameState(), pSoundState);
    EXPECT_NE(&GetBossRushGame(), pBossRushGame);
    EXPECT_EQ(base::stats::CStatsRegistry::GetInstancePtr(), nullptr);
    EXPECT_EQ(CScoreboardManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(CBossRush::GetInstancePtr(), nullptr);
    // The null services answer again.
    EXPECT_FALSE(GetSoundService().UnloadBank(base::global::CRntString("tone")));
    // The null music service answers -1, so the check tells it apart from a real manager reporting
    // a volume.
    EXPECT_EQ(GetMusicService().GetMusicVolume(), -1.0f);

    // A second round starts from scratch.
    InitGame();
    // The first shutdown must not leave a singleton or flag that makes the second start-up skip a
    // step, so one device, the loader thread and the game manager are checked again.
    EXPECT_NE(CFileManager::GetInstancePtr()->GetDevice(CStrId(kBinariesDevice)), nullptr);
    EXPECT_TRUE(base::packages::CPackLoader::GetInstancePtr()->IsRunning());
    EXPECT_TRUE(CGameManager::GetInstancePtr()->IsInitialised());
}

// The frame hook is a plain function pointer and can't carry state, so the frame functions count
// in this global; each test that uses it sets it to 0 first.
int g_iFrames = 0;
int CountingFrame() {
    ++g_iFrames;
    // The hook's result is passed on unchanged, so counting doesn't alter how the pump runs.
    return RunFrame();
}

TEST_F(GameInitTest, RunsHeadlessFramesUntilTheWindowCloses) {
    InitGame();
    // Replaced after InitGame, which installs RunFrame as the hook and would overwrite an earlier
    // choice.
    WindowHooks.FrameHook = &CountingFrame;
    g_iFrames = 0;
    // With no user to close the window, this limit is what ends the pump: four frames run, then
    // the window is gone.
    win32::SetHeadlessFrameLimit(4);
    PumpMessages();
    EXPECT_EQ(g_iFrames, 4);
    EXPECT_EQ(win32::GetWindowCount(), 0u);
}

// Frame 1 presses Space through SDL; frame 2 looks at what the game sees.
bool g_bSpaceSeen = false;
bool g_bCrossHeld = false;
int KeyPressingFrame() {
    ++g_iFrames;
    // The game's frame runs before the test's own step. The event pushed at the end of frame 1 is
    // therefore picked up in frame 2, and the state read after that frame's run already includes
    // it.
    const int iResult = RunFrame();
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    if (g_iFrames == 1) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = SDL_SCANCODE_SPACE;
        // SDL copies the event into its queue, so the local variable may go out of scope.
        SDL_PushEvent(&event);
    } else if (g_iFrames == 2) {
        g_bSpaceSeen = pInput->FindKey("Spc")->bPressed;
        // Checks the second half of the path: the raw key state has been turned into the pad
        // button that Space is bound to in the current key configuration.
        g_bCrossHeld = pInput->GetPad()->IsButtonHeld(input::PadButtonBit(input::E_PAD_CROSS), 0);
    }
    return iResult;
}

TEST_F(GameInitTest, AKeyPressedThroughSdlReachesTheKeyboardPadInTheNextFrame) {
    InitGame();
    // No mode starts: the intro would make the "Menu" key configuration current.
    CGameManager::GetInstance()->CancelModeRequest();
    WindowHooks.FrameHook = &KeyPressingFrame;
    g_iFrames = 0;
    g_bSpaceSeen = g_bCrossHeld = false;
    // Three frames leave one to spare after the frame that looks at the keys.
    win32::SetHeadlessFrameLimit(3);
    PumpMessages();
    EXPECT_EQ(g_iFrames, 3);
    EXPECT_TRUE(g_bSpaceSeen);
    EXPECT_TRUE(g_bCrossHeld);
    // No key-up is ever pushed in this test, so the input state is reset here rather than carried
    // into the next one.
    dinput::ResetDirectInput();
}

TEST_F(GameInitTest, AnIOErrorBeforeTheGuiEndsTheGame) {
    InitGame();
    CFileManager* pFiles = CFileManager::GetInstance();
    // A missing file is not an error.
    EXPECT_EQ(Read("rom:missing.txt"), "<none>");
    EXPECT_FALSE(IsQuitRequested());
    // Nor is a failed write of the saved game's own device: its request reports it, and the game goes on.
    fs::create_directories(fs::path(m_settings) / "blocked");
    EXPECT_FALSE(pFiles->WriteFile(CPath("savedata:blocked"), "x", 1));
    EXPECT_FALSE(HasQuitOnFileError());
    EXPECT_FALSE(IsQuitRequested());
    // A write that fails elsewhere is: a folder stands where the file should go.
    fs::create_directories("blocked");
    // The "rom:" device is rooted at the program folder, which is also the current directory, so
    // it meets the folder created just above.
    EXPECT_FALSE(pFiles->WriteFile(CPath("rom:blocked"), "x", 1));
    EXPECT_TRUE(HasQuitOnFileError());
    // Without the message manager the game ends at once, not at the next frame's delivery.
    EXPECT_TRUE(IsQuitRequested());
    // A delivery after the quit was already requested must not take the request back.
    DeliverFileDeviceError();
    EXPECT_TRUE(IsQuitRequested());
    // The pump then ends before any frame.
    g_iFrames = 0;
    // The counting hook is there only to prove that it isn't called.
    WindowHooks.FrameHook = &CountingFrame;
    PumpMessages();
    EXPECT_EQ(g_iFrames, 0);
}

// The frame in which a write fails with no GUI to show the dialog is the last one.
int FailingWriteFrame() {
    ++g_iFrames;
    // Only the first frame writes, and RunFrame isn't called at all, so the quit can come from
    // nothing but the file-error hook.
    if (g_iFrames == 1) CFileManager::GetInstance()->WriteFile(CPath("rom:blocked"), "x", 1);
    return 1;
}

TEST_F(GameInitTest, AnIOErrorInAFrameBeforeTheGuiEndsTheGameAfterThatFrame) {
    InitGame();
    fs::create_directories("blocked");
    // Set higher than the expected count: if the error didn't end the run, five frames would be
    // counted instead of one.
    win32::SetHeadlessFrameLimit(5);
    g_iFrames = 0;
    WindowHooks.FrameHook = &FailingWriteFrame;
    PumpMessages();
    EXPECT_EQ(g_iFrames, 1);
    EXPECT_TRUE(HasQuitOnFileError());
}

// A read error on the pack loader's thread during play: the main thread shows
// the general I/O error dialog, and accepting it ends the run as an I/O-error quit.
TEST_F(GameInitTest, AnIOErrorDuringPlayShowsTheDialogWhoseAcceptanceEndsTheGame) {
    InitGame();
    // The message manager is what sets this case apart from the two before: with it present, an
    // error leads to a dialog and not to an immediate quit.
    GUI::CGUIManager::GetInstance()->CreateMessageManager();
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    ASSERT_NE(pMessages, nullptr);
    pMessages->AddMessageStyle("Dialog", GUI::CLabel::Create("DialogLabel"), nullptr);
    pMessages->AddMessageStyle("Hint", GUI::CLabel::Create("HintLabel"), nullptr);
    // A hint is put up first so that the delivery below has something to flush.
    pMessages->ShowMessage("Hint", "#HINT", nullptr);
    // The hook on this thread may only record the error, as GUI objects belong to the main thread.
    // Joining before the checks makes the record visible here without a race.
    std::thread loader([] { OnFileDeviceError(0, nullptr, 5); });
    loader.join();
    EXPECT_EQ(pMessages->GetShownId(), 0) << "nothing built on the loader's thread";
    DeliverFileDeviceError();
    ASSERT_EQ(pMessages->GetQueueLength(), 1) << "the hint flushed";
    const GUI::SMessageInfo* pInfo = pMessages->GetQueueHead()->m_pInfo;
    EXPECT_STREQ(pInfo->m_sText.CStr(), "#GUI_ERROR_GENERALIOERROR");
    EXPECT_STREQ(pInfo->m_sStyle.CStr(), "Dialog");
    // Accepting doesn't call the quit code directly; the message carries this action by name, and
    // AcceptShownMessage below sets it off.
    EXPECT_STREQ(pInfo->m_settings.m_sOnAccept.CStr(), "Game.RequestExit");
    EXPECT_FALSE(IsQuitRequested()) << "the game goes on until the dialog is accepted";
    // The first delivery consumed the recorded error, so this one must not queue a second dialog.
    DeliverFileDeviceError();
    EXPECT_EQ(pMessages->GetQueueLength(), 1) << "delivered once";
    pMessages->AcceptShownMessage();
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_TRUE(HasQuitOnFileError()) << "the run ends as an I/O-error quit";
}

TEST_F(GameInitTest, SaveDataRootDefaultsWithoutASettingsFolder) {
    SetSaveDataFolder("");
    // SetUp has already set a settings folder, so this also shows that the earlier path is
    // dropped. The game is never started in this test.
    EXPECT_STREQ(GetSaveDataFolder(), "./savedata/");
    SetSaveDataFolder(nullptr);
    EXPECT_STREQ(GetSaveDataFolder(), "./savedata/");
}

}  // namespace
