// The program as a user meets it, run as its own process on a copy of the
// demo folder under a fresh home folder: a normal headless run, a start from a
// folder without the data, damaged data, a failing and a never-ending start-up
// script, bad frame counts, and SIGINT or SIGTERM while it runs. Then a long
// headless run in this process, whose memory must stay flat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes its heap holds.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "ProgramRunFixture.h"
#include "app/frame/FrameLoop.h"
#include "app/game/GameInit.h"
#include "app/main/GameMain.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/steam/SteamFacade.h"
#include "window/WindowLayer.h"

namespace {

using ProgramRunTest = ProgramRunFixture;

TEST_F(ProgramRunTest, NormalHeadlessRunEndsWithZeroAndKeepsAUsableScreenSize) {
    CopyDemo();
    SRun run = Run();
    EXPECT_TRUE(run.bExited);
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_FALSE(Has(run.sErrors, "[error]")) << run.sErrors;
    // No settings file yet: the window took the default size, and that is what is kept.
    const std::string config = ReadAll(Config());
    EXPECT_TRUE(Has(config, "width=1280\r\nheight=720\r\n")) << config;
    // The user's own size stays as it was.
    PutConfig("[SCREEN]\r\nwidth=1920\r\nheight=1080\r\nfullscreen=false\r\n");
    run = Run();
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(ReadAll(Config()), "width=1920\r\nheight=1080\r\nfullscreen=false\r\n")) << ReadAll(Config());
}

// At the info level the program says what it did: its devices, the start-up
// script's main (which sets Init.bStarted), and one game-manager update per frame.
TEST_F(ProgramRunTest, InfoLevelShowsTheStartUpScriptRanAndOneGameUpdatePerFrame) {
    CopyDemo();
    const SRun run = Run({{"HEADLESS_FRAMES", "7"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[info] files: device 'packs' mounted")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[info] script: system script \"Init\" (system/scripts/init.lua): run"))
        << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[info] script: start-up script main ran")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[info] main: 7 frames run, 7 game-manager updates; ending: window closed"))
        << run.sErrors;
    // At the default level a normal run prints nothing of this.
    const SRun quiet = Run();
    EXPECT_EQ(quiet.iExitCode, 0);
    EXPECT_FALSE(Has(quiet.sErrors, "[info]")) << quiet.sErrors;
}

// A size no window can have (2147483647 once overflowed the frame arithmetic)
// starts at the default size, with the sanitizers watching.
TEST_F(ProgramRunTest, HugeScreenSizeStartsAtTheDefaultSize) {
    CopyDemo();
    for (const char* szSize : {"width=2147483647\r\nheight=600", "width=800\r\nheight=2147483647",
                               "width=-640\r\nheight=480", "width=abc\r\nheight=480"}) {
        PutConfig(std::string("[SCREEN]\r\n") + szSize + "\r\nfullscreen=false\r\n");
        const SRun run = Run();
        EXPECT_TRUE(run.bExited) << szSize;
        EXPECT_EQ(run.iExitCode, 0) << szSize << "\n" << run.sErrors;
        EXPECT_TRUE(Has(ReadAll(Config()), "width=1280\r\nheight=720\r\n")) << szSize << "\n" << ReadAll(Config());
    }
}

TEST_F(ProgramRunTest, StartedWithoutItsDataNamesTheMissingFilesAndTheFolder) {
    const SRun run = Run();
    EXPECT_TRUE(run.bExited);
    EXPECT_EQ(run.iExitCode, kErrorExitCode) << run.sErrors;
    const std::string folder = fs::canonical(m_game).string() + "/";
    for (const char* szFile : {"data.pack", "strmdata.pack", "system/files.toc", "system.pkg"}) {
        EXPECT_TRUE(Has(run.sErrors, std::string("'") + szFile + "' is missing in the folder '" + folder + "'"))
            << szFile << "\n"
            << run.sErrors;
    }
    EXPECT_TRUE(Has(run.sErrors, "system/scripts/init")) << run.sErrors;
}

// Damaged data files are named as damaged; one so large it cannot be read at
// all is an I/O error, which ends the game as well.
TEST_F(ProgramRunTest, DamagedDataFilesAreNamed) {
    CopyDemo();
    std::ofstream(m_game / "system.pkg", std::ios::binary | std::ios::trunc) << "not a package";
    fs::resize_file(m_game / "system" / "files.toc", 5ull << 30);  // sparse: no disk used
    const SRun run = Run();
    EXPECT_EQ(run.iExitCode, kErrorExitCode) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "'system.pkg' is damaged")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "'system/files.toc' is damaged")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "read error")) << run.sErrors;
    EXPECT_FALSE(Has(run.sErrors, "'data.pack'")) << run.sErrors;
}

TEST_F(ProgramRunTest, FailingStartUpScriptPrintsItsMessage) {
    CopyDemo();
    UseSystemPackage("script_error");
    const SRun run = Run();
    EXPECT_EQ(run.iExitCode, kErrorExitCode) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "script: system/scripts/init.lua:3: RoomA could not be set up")) << run.sErrors;
}

TEST_F(ProgramRunTest, AFrameCountThatIsNoNumberIsRefused) {
    CopyDemo();
    for (const char* szFrames : {"abc", "0", "-5", "12x"}) {
        const SRun run = Run({{"HEADLESS_FRAMES", szFrames}});
        EXPECT_EQ(run.iExitCode, kErrorExitCode) << szFrames;
        EXPECT_TRUE(Has(run.sErrors, std::string("HEADLESS_FRAMES='") + szFrames + "' is no number of frames"))
            << run.sErrors;
    }
    EXPECT_FALSE(fs::exists(Config()));  // refused before anything started
}

// The start-up script never returns, also when it clears the hooks and sets
// one of its own first; the first SIGTERM or SIGINT still ends the program in
// an orderly way, within seconds (room for the sanitizer build's shut-down on
// a loaded machine).
TEST_F(ProgramRunTest, SignalEndsALoopingStartUpScriptInAnOrderlyWay) {
    CopyDemo();
    for (const char* szScript : {"script_loop", "script_hook_loop"})
        for (int iSignal : {SIGTERM, SIGINT}) {
            UseSystemPackage(szScript);
            fs::remove(m_game / "script_running");
            const pid_t pid = Start({{"HEADLESS_FRAMES", "5"}});
            const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
            while (!fs::exists(m_game / "script_running") && Clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(fs::exists(m_game / "script_running"));
            m_start = Clock::now();
            ASSERT_EQ(::kill(pid, iSignal), 0);
            const SRun run = Wait(pid, 30.0);
            EXPECT_LT(run.fSeconds, 5.0) << szScript << " " << iSignal;
            EXPECT_TRUE(run.bExited) << szScript << " " << iSignal << ": killed instead of ending";
            EXPECT_EQ(run.iExitCode, 0) << szScript << " " << iSignal << "\n" << run.sErrors;
        }
}

// The README's run, from the intro into the demo room: the attract route plays
// the front end. Once the room has loaded, a SIGTERM ends the run at the next
// frame, so the room's costly frames do not decide how long it takes.
TEST_F(ProgramRunTest, TheDemoPlaysFromTheIntroIntoTheRoom) {
    CopyDemo();
    constexpr const char* kLoaded = "demo: scenario loaded LevelA RoomA";
    const std::string sStates = m_dir.string();
    const pid_t pid = Start({{"HEADLESS_FRAMES", "1800"},
                             {"DUSKMERE_LOG", "info"},
                             {"DUSKMERE_REPLAY", REPLAY_DIR "/attract.replay"},
                             {"DUSKMERE_REPLAY_OUT", sStates.c_str()}});
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(600);
    bool bLoaded = false;
    // Ended, without reaping it: Wait() still reads its exit code.
    const auto ended = [pid] {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
    };
    while (!bLoaded && Clock::now() < limit && !ended()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bLoaded = Has(ReadAll(m_dir / "stderr.txt"), kLoaded);
    }
    if (bLoaded) {
        // A few frames of the room before the signal.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ::kill(pid, SIGTERM);
    }
    const SRun run = Wait(pid, 600.0);
    ASSERT_TRUE(run.bExited) << run.sErrors;
    ASSERT_EQ(run.iExitCode, 0) << run.sErrors;

    // The steps in the order they must come.
    size_t uAt = 0;
    for (const char* szStep : {"game mode  -> INTROLOGOS", "game mode INTROLOGOS -> CUTSCENE",
                               "game mode CUTSCENE -> INTROLOGOS", "game mode INTROLOGOS -> MAINMENU",
                               "game mode MAINMENU -> INGAME", "demo: RoomA init", kLoaded, "[info] main: "}) {
        const size_t uFound = run.sErrors.find(szStep, uAt);
        ASSERT_NE(uFound, std::string::npos) << "'" << szStep << "' missing or too early:\n" << run.sErrors;
        uAt = uFound;
    }
    // Once in the room, no other mode follows, and the run stayed within its frames.
    EXPECT_FALSE(Has(run.sErrors, "game mode INGAME ->")) << run.sErrors;
    unsigned uFrames = 0;
    ASSERT_EQ(std::sscanf(run.sErrors.c_str() + uAt, "[info] main: %u frames run", &uFrames), 1);
    EXPECT_LE(uFrames, 1800u);
    EXPECT_FALSE(Has(run.sErrors, "[error]")) << run.sErrors;
}

// Bytes held by the program's heaps: the global allocator's and the C heap's.
size_t HeldBytes() {
#if defined(__SANITIZE_ADDRESS__)
    const size_t heap = __sanitizer_get_current_allocated_bytes();
#else
    const size_t heap = mallinfo2().uordblks;
#endif
    return heap + base::mem::GetGlobalAllocator()->GetUsedBytes();
}

// The long run in frames: every frame draws through the engine; the demo plays its
// intro and loads its room first, so the first measure comes kWarmFrames after play
// began (every ring and cache filled: the player statistics keep 29 one-second samples
// of each kind), the second 40 s of frames at 60 a second later.
// A leak of the size once seen (about 500 bytes a frame) shows a thousand times over
// the limit. A run that never reaches play ends after kMaxFrames.
constexpr uint32_t kWarmFrames = 30u * 60u;
constexpr uint32_t kMeasuredFrames = 40u * 60u;
constexpr uint32_t kMaxFrames = 20000;
uint32_t g_uFrames = 0;
uint32_t g_uPlayFrames = 0;
size_t g_uHeldWarm = 0;
size_t g_uHeldLate = 0;

bool IsPlaying() {
    const CGameManager* pManager = CGameManager::GetInstancePtr();
    // Play: "INGAME" with its room loaded (the mode comes a frame or more before the load).
    if (pManager == nullptr || pManager->IsLoading() || pManager->GetScenario() == nullptr) return false;
    const char* szMode = pManager->GetCurrentGameModeName();
    return szMode != nullptr && std::string(szMode) == "INGAME";
}

// The front end waits for the player: once the main menu shows, the room is
// asked for as its "NEW GAME" asks for it.
bool g_bNewGameAsked = false;

void AskForNewGameInMainMenu() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (g_bNewGameAsked || pManager == nullptr || pManager->IsGameModeChangePending()) return;
    const char* szMode = pManager->GetCurrentGameModeName();
    if (szMode == nullptr || std::string(szMode) != "MAINMENU") return;
    g_bNewGameAsked = true;
    EXPECT_EQ(luaL_dostring(g_pScriptState, "Init.NewGame()"), 0) << lua_tostring(g_pScriptState, -1);
}

// The frame loop's frame, measured twice; the run ends (as a closed window ends it)
// after the second measure or kMaxFrames.
int MeasuredFrame() {
    AskForNewGameInMainMenu();
    // The room itself is not drawn: software drawing of this many frames of it takes
    // longer than the run may (the demo room tests draw it); the rest of each frame runs.
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->EnableSceneDraw(CEngine::kLevelSlot, false);
    const int iResult = RunFrame();
    ++g_uFrames;
    if (g_uPlayFrames > 0 || IsPlaying()) ++g_uPlayFrames;
    if (g_uPlayFrames == kWarmFrames) g_uHeldWarm = HeldBytes();
    if (g_uPlayFrames < kWarmFrames + kMeasuredFrames && g_uFrames < kMaxFrames) return iResult;
    g_uHeldLate = HeldBytes();
    return 0;
}

// The long run's frames driven as fast as the frozen clock lets them: what a frame
// keeps would grow between the two measures (the Steam call log once grew by
// 115 MB an hour).
TEST_F(ProgramRunTest, LongHeadlessRunKeepsItsMemoryFlat) {
    CopyDemo();
    const fs::path previous = fs::current_path();
    fs::current_path(m_game);
    ::setenv("HOME", m_home.c_str(), 1);
    ::unsetenv("LOCAL_STEAM_DIR");
    // The software rasterizer's worker threads make another scene buffer whenever
    // they fall behind, which a loaded machine decides: drawing in this thread
    // leaves only what the program itself keeps to be measured.
    ::setenv("LP_NUM_THREADS", "0", 1);
    win32::SetTestClock(1000);
    base::mem::InstallGlobalAllocator();
    ASSERT_TRUE(SteamStart());
    // As main does: every paint runs the Steam callbacks.
    WindowHooks.OverlayCallbacksHook = &SteamRunCallbacks;
    WindowHooks.OverlayActiveHook = &SteamIsOverlayActive;
    InitSettingsPaths();
    CreateApplication();
    ASSERT_TRUE(CheckStartup());
    WindowHooks.FrameHook = &MeasuredFrame;
    win32::SetHeadlessFrameLimit(0);
    const Clock::time_point start = Clock::now();
    PumpMessages();
    const double fSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    ShutdownGame();
    SteamStop();
    WindowHooks.OverlayCallbacksHook = nullptr;
    WindowHooks.OverlayActiveHook = nullptr;
    win32::UseRealClock();
    fs::current_path(previous);
    ASSERT_EQ(g_uPlayFrames, kWarmFrames + kMeasuredFrames) << "play not reached in " << g_uFrames << " frames";
    const double fGrowth = static_cast<double>(g_uHeldLate) - static_cast<double>(g_uHeldWarm);
    EXPECT_LE(fGrowth, 4096.0) << "grew by " << fGrowth << " bytes in " << kMeasuredFrames << " frames of play";
    EXPECT_LE(steam::CLocalSteamService::Get().GetCallLog().size(), steam::CLocalSteamService::kCallLogCapacity);
    RecordProperty("frames", static_cast<int>(g_uFrames));
    RecordProperty("seconds", static_cast<int>(fSeconds));
}

}  // namespace
