// How a run of the program ends, each run bounded by its frame count and by
// what its log shows, with time limits far above the work: a signal during a
// long frame wait, frame rates that are none, script errors after start-up, a
// level that is not there, damaged room files and file lists, settings files
// the user changed by hand, and screen modes the screen does not have.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRunFixture.h"
#include "app/frame/FrameLoop.h"
#include "app/main/GameMain.h"
#include "platform/d3d9/TestControls.h"
#include "platform/win32/SdlWindow.h"
#include "window/WindowLayer.h"

namespace {

class ProgramEndTest : public ProgramRunFixture {
protected:
    // The program's whole run in a child process of this test, on a screen
    // that offers only 1024 x 768 (the adapter's modes are a test control);
    // the run's stderr ends with the number of frames it presented.
    SRun RunOnASmallScreen() {
        const std::string errors = (m_dir / "stderr.txt").string();
        m_start = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HOME", m_home.c_str(), 1);
            ::unsetenv("LOCAL_STEAM_DIR");
            ::setenv("HEADLESS_FRAMES", "4", 1);
            ::setenv("DUSKMERE_LOG", "info", 1);
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(m_game.c_str()) != 0) ::_exit(127);
            d3d9::test::SetAdapterModes({{1024, 768, 60, d3d9::D3DFMT_X8R8G8B8}, {1024, 768, 60, d3d9::D3DFMT_R5G6B5}});
            d3d9::test::EnableCallRecorder(true);
            char szName[] = "duskmere";
            char* argv[] = {szName, nullptr};
            const int iCode = GameMain(1, argv);
            int iPresents = 0;
            for (const std::string& line : d3d9::test::TakeRecordedCalls())
                if (line.rfind("Present", 0) == 0) ++iPresents;
            std::fprintf(stderr, "presents: %d\n", iPresents);
            std::fflush(stderr);
            ::_exit(iCode);
        }
        return Wait(pid, 200.0);
    }

    // The program's whole run in a child process of this test; once the given
    // number of frames has run, the user closes the window (SDL's close event,
    // as a desktop sends it). The run's stderr ends with the seconds from the
    // close to the end of the shut-down.
    SRun RunAndCloseTheWindow(uint32_t uAfterFrames) {
        const std::string errors = (m_dir / "stderr.txt").string();
        m_start = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HOME", m_home.c_str(), 1);
            ::unsetenv("LOCAL_STEAM_DIR");
            ::setenv("HEADLESS_FRAMES", "100000", 1);  // a bound: the close must come long before
            ::setenv("DUSKMERE_LOG", "info", 1);
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(m_game.c_str()) != 0) ::_exit(127);
            std::atomic<bool> bClosed{false};
            Clock::time_point closed;
            std::thread user([&] {
                const Clock::time_point limit = Clock::now() + std::chrono::seconds(240);
                while (GetFramesRun() < uAfterFrames && Clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                SDL_Window* pWindow = win32::GetSdlWindow(GetMainWindow());
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.event = SDL_WINDOWEVENT_CLOSE;
                event.window.windowID = pWindow != nullptr ? SDL_GetWindowID(pWindow) : 0;
                closed = Clock::now();
                bClosed = SDL_PushEvent(&event) == 1;
            });
            char szName[] = "duskmere";
            char* argv[] = {szName, nullptr};
            const int iCode = GameMain(1, argv);
            const double fSeconds = std::chrono::duration<double>(Clock::now() - closed).count();
            user.join();
            std::fprintf(stderr, "closed: %s, ended %.3f s after the close\n", bClosed ? "yes" : "no", fSeconds);
            std::fflush(stderr);
            ::_exit(iCode);
        }
        return Wait(pid, 300.0);
    }
};

// The seconds after "ended " in a run's log, or -1.
double SecondsAfterTheClose(const std::string& log) {
    const size_t at = log.find(", ended ");
    return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + 8);
}

// The number after "presents: " in a run's log, or -1.
int Presents(const std::string& log) {
    const size_t at = log.find("presents: ");
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + 10);
}

// A run's log line "<n> frames run" as the number, or -1.
int FramesRun(const std::string& log) {
    const size_t at = log.find(" frames run, ");
    if (at == std::string::npos) return -1;
    size_t begin = at;
    while (begin > 0 && log[begin - 1] >= '0' && log[begin - 1] <= '9') --begin;
    return begin == at ? -1 : std::atoi(log.c_str() + begin);
}

// At one frame every ten seconds, SIGTERM or SIGINT during the wait for the
// first frame ends the run long before the frame is due (the bound leaves room
// for the sanitizer build's shut-down on a loaded machine), with 0 and the
// settings whole.
TEST_F(ProgramEndTest, ASignalEndsALongFrameWaitLongBeforeTheFrameIsDue) {
    CopyDemo();
    UseSystemPackage("framerate_tiny");
    for (int iSignal : {SIGTERM, SIGINT}) {
        const pid_t pid = Start({{"HEADLESS_FRAMES", "3"}, {"DUSKMERE_LOG", "info"}});
        ASSERT_TRUE(WaitForOutput("main: frame loop running", 120.0)) << ReadAll(m_dir / "stderr.txt");
        const std::string settings = ReadAll(Config());
        m_start = Clock::now();
        ASSERT_EQ(::kill(pid, iSignal), 0);
        const SRun run = Wait(pid, 30.0);
        EXPECT_LT(run.fSeconds, 5.0) << iSignal;
        EXPECT_TRUE(run.bExited) << iSignal << ": killed instead of ending";
        EXPECT_EQ(run.iExitCode, 0) << iSignal << "\n" << run.sErrors;
        EXPECT_LE(FramesRun(run.sErrors), 1) << run.sErrors;  // the frame whose wait it ended does no more
        EXPECT_TRUE(Has(run.sErrors, "ending: window closed")) << run.sErrors;
        EXPECT_TRUE(Has(settings, "[SCREEN]\r\nwidth=1280\r\nheight=720\r\nfullscreen=true\r\n")) << settings;
        EXPECT_EQ(ReadAll(Config()), settings) << iSignal;
    }
}

// A frame rate that is no finite number above 0 is a script error: caught, it
// tells the script why; uncaught, it reaches the log. The frame clock keeps
// its period, so the run ends after its frames as usual.
TEST_F(ProgramEndTest, AFrameRateThatIsNoNumberIsAScriptError) {
    CopyDemo();
    UseSystemPackage("framerate_bad");
    const SRun run = Run({{"HEADLESS_FRAMES", "5"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_EQ(FramesRun(run.sErrors), 5) << run.sErrors;
    for (const char* szRate : {"0", "-30", "inf", "-inf", "1e-50"}) {
        EXPECT_TRUE(Has(run.sErrors, std::string("run: frame rate ") + szRate + ": Game.SetFramerate: "))
            << szRate << "\n"
            << run.sErrors;
    }
    EXPECT_FALSE(Has(run.sErrors, "accepted")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] script: system/scripts/init.lua:10: Game.SetFramerate: ")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "nan is no frame rate")) << run.sErrors;
}

// A script error in the mode-change callback is logged with the script's own
// message each time; the game goes on.
TEST_F(ProgramEndTest, AnErrorInTheModeChangeCallbackIsLoggedAndTheGameGoesOn) {
    CopyDemo();
    UseSystemPackage("mode_error");
    const SRun run = Run({{"HEADLESS_FRAMES", "5"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_EQ(FramesRun(run.sErrors), 5) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] script: system/scripts/init.lua:10: no screen for the mode INTROLOGOS"))
        << run.sErrors;
}

// A script's exit request ends the run as a closed window does: exit code 0,
// long before the frames are out.
TEST_F(ProgramEndTest, AScriptsExitRequestEndsTheRunWithZero) {
    CopyDemo();
    UseSystemPackage("request_exit");
    const SRun run = Run({{"HEADLESS_FRAMES", "600"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "run: exit requested")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "ending: window closed")) << run.sErrors;
    EXPECT_LT(FramesRun(run.sErrors), 600) << run.sErrors;
}

// A start-up script holds small tables until its memory is used up and goes
// on: the engine's reserve is kept, so the start goes on without a crash, the
// reason is named at error and the run ends with the error code.
TEST_F(ProgramEndTest, ScriptsThatUseUpTheirMemoryEndTheRunWithAnError) {
    CopyDemo();
    UseSystemPackage("script_memory");
    const SRun run = Run({{"HEADLESS_FRAMES", "30"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_TRUE(run.bExited) << run.sErrors;
    EXPECT_EQ(run.iExitCode, kErrorExitCode) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "run: memory used up")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] script: the scripts used up their 24 MiB of memory, the game ends"))
        << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] main: the game ended because of an error")) << run.sErrors;
}

// A level that is not there cannot be shown: the run ends with the error
// exit code long before its frames are out, naming the level's script.
TEST_F(ProgramEndTest, ALevelThatIsNotThereEndsTheRunWithAnError) {
    CopyDemo();
    UseSystemPackage("no_level");
    const SRun run = Run({{"HEADLESS_FRAMES", "600"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, kErrorExitCode) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors,
                    "[error] game: the level could not be loaded, the game ends: Level LUA Load Error: "
                    "File 'maps/levels/LevelZ/RoomZ/RoomZ.lua'"))
        << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "ending: game error")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] main: the game ended because of an error")) << run.sErrors;
    const int iFrames = FramesRun(run.sErrors);
    EXPECT_GT(iFrames, 0) << run.sErrors;
    EXPECT_LT(iFrames, 600) << run.sErrors;
}

// The room's level script is damaged: the script's own message is logged at
// error, and the room cannot be shown, so the run ends with the error code.
TEST_F(ProgramEndTest, ADamagedLevelScriptIsLoggedAndEndsTheRun) {
    CopyDemo();
    UseSystemPackage("to_room");
    // Cut after its header: a chunk that ends early.
    fs::resize_file(m_game / "maps/levels/levela/rooma/rooma.lc", 20);
    const SRun run = Run({{"HEADLESS_FRAMES", "60"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, kErrorExitCode) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] script: ")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors,
                    "[error] game: the level could not be loaded, the game ends: Level LUA Load Error: "
                    "File 'maps/levels/LevelA/RoomA/RoomA.lua'"))
        << run.sErrors;
    EXPECT_FALSE(Has(run.sErrors, "run: scenario loaded")) << run.sErrors;
    EXPECT_LT(FramesRun(run.sErrors), 60) << run.sErrors;
}

// Damaged room files are named at warn; the room is still shown.
TEST_F(ProgramEndTest, DamagedRoomFilesAreNamedAndTheRoomStillLoads) {
    CopyDemo();
    UseSystemPackage("to_room");
    for (const char* szFile : {"RoomA.bqvcd", "RoomA.bgph", "RoomA.bqvnd"}) {
        std::ofstream(m_game / "maps/levels/LevelA/RoomA" / szFile, std::ios::binary | std::ios::trunc)
            << "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f";
    }
    const SRun run = Run({{"HEADLESS_FRAMES", "40"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "run: scenario loaded LevelA RoomA")) << run.sErrors;
    for (const char* szFile : {"RoomA.bqvcd", "RoomA.bgph", "RoomA.bqvnd"}) {
        EXPECT_TRUE(Has(run.sErrors,
                        std::string("[warn] game: the room file 'maps/levels/LevelA/RoomA/") + szFile + "' is damaged"))
            << szFile << "\n"
            << run.sErrors;
    }
    EXPECT_FALSE(Has(run.sErrors, "RoomA.bqvld' is damaged")) << run.sErrors;
}

// Empty room files are named too: none of them may be empty.
TEST_F(ProgramEndTest, EmptyRoomFilesAreNamedAndTheRoomStillLoads) {
    CopyDemo();
    UseSystemPackage("to_room");
    for (const char* szFile : {"RoomA.bgph", "RoomA.bqvld"})
        std::ofstream(m_game / "maps/levels/LevelA/RoomA" / szFile, std::ios::binary | std::ios::trunc);
    const SRun run = Run({{"HEADLESS_FRAMES", "40"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "run: scenario loaded LevelA RoomA")) << run.sErrors;
    for (const char* szFile : {"RoomA.bgph", "RoomA.bqvld"}) {
        EXPECT_TRUE(Has(run.sErrors, std::string("[warn] game: the room file 'maps/levels/LevelA/RoomA/") + szFile +
                                         "' is empty: the room goes on without it"))
            << szFile << "\n"
            << run.sErrors;
    }
}

// What draws the room, damaged or missing, is named at warn with what the game
// does instead; the room is still shown.
TEST_F(ProgramEndTest, DamagedOrMissingRoomDrawingDataIsNamed) {
    const fs::path room = fs::path("maps/levels/LevelA/RoomA");
    struct SCase {
        const char* szName;
        std::vector<std::pair<std::string, std::string>> files;  // file, its new bytes ("-": removed)
        std::vector<std::string> lines;
    };
    const SCase kCases[] = {
        {"a light set of garbage and a missing model",
         {{"RoomA.bclgt", "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f"}, {"models/RoomA_Floor.bcmdl", "-"}},
         {"[warn] scene: light set \"maps/levels/LevelA/RoomA/RoomA.bclgt\" is damaged; the room has none of its "
          "lights",
          "[warn] scene: room model \"maps/levels/LevelA/RoomA/models/RoomA_Floor.bcmdl\" is missing or unreadable; "
          "the room is drawn without it"}},
        {"a light set in a model's place",
         {{"models/RoomA_Walls.bcmdl", "@RoomA.bclgt"}},
         {"[warn] graphics: \"maps/levels/LevelA/RoomA/models/RoomA_Walls.bcmdl\": the data's tag is QLTG, not the "
          "QMDL of its kind; not loaded",
          "[warn] scene: room model \"maps/levels/LevelA/RoomA/models/RoomA_Walls.bcmdl\" is damaged"}},
        {"a scene description cut short",
         {{"RoomA.bqvsd", std::string("BQVSD001\x05\x00\x00\x00", 12)}},
         {"[warn] scene: scene description \"maps/levels/LevelA/RoomA/RoomA.bqvsd\" is damaged; the room is drawn "
          "empty"}},
        {"a scene description without its tag",
         {{"RoomA.bqvsd", std::string("XQVSD001\x00\x00\x00\x00\x00\x00\x00\x00", 16)}},
         {"[warn] scene: scene description \"maps/levels/LevelA/RoomA/RoomA.bqvsd\" is damaged; the room is drawn "
          "empty"}},
        {"an empty scene description",
         {{"RoomA.bqvsd", ""}},
         {"[warn] scene: scene description \"maps/levels/LevelA/RoomA/RoomA.bqvsd\" "}},
        {"a missing scene description",
         {{"RoomA.bqvsd", "-"}},
         {"[warn] scene: scene description \"maps/levels/LevelA/RoomA/RoomA.bqvsd\" is missing; the room is drawn "
          "empty"}},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        fs::remove_all(m_game);
        fs::create_directories(m_game);
        CopyDemo();
        UseSystemPackage("to_room");
        for (const auto& [file, bytes] : c.files) {
            const fs::path target = m_game / room / file;
            if (bytes == "-") {
                fs::remove(target);
            } else if (!bytes.empty() && bytes[0] == '@') {
                fs::copy_file(m_game / room / bytes.substr(1), target, fs::copy_options::overwrite_existing);
            } else {
                std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
            }
        }
        const SRun run = Run({{"HEADLESS_FRAMES", "40"}, {"DUSKMERE_LOG", "info"}});
        EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
        EXPECT_TRUE(Has(run.sErrors, "run: scenario loaded LevelA RoomA")) << run.sErrors;
        for (const std::string& line : c.lines) EXPECT_TRUE(Has(run.sErrors, line)) << line << "\n" << run.sErrors;
    }
}

// Script requests that go wrong are named at warn with what the game does
// instead: a refused and an unmatched scenario request, a failing scheduled
// function, and a start-up script without a main.
TEST_F(ProgramEndTest, ScriptRequestsThatGoWrongAreNamed) {
    CopyDemo();
    UseSystemPackage("bad_flow");
    SRun run = Run({{"HEADLESS_FRAMES", "60"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "run: scenario loaded LevelA RoomA")) << run.sErrors;
    for (const char* szLine :
         {"[warn] game: scenario request refused (an empty, reserved or unsafe name): level 'LevelA', scenario "
          "'../RoomA', start '', class 'hero'; nothing is loaded",
          "[warn] game: the start point 'NoSuchStart' is not in the room 'RoomA'; the player stays where he was",
          "[warn] script: scheduled function 'Init.Broken' failed: "})
        EXPECT_TRUE(Has(run.sErrors, szLine)) << szLine << "\n" << run.sErrors;

    UseSystemPackage("no_main");
    run = Run({{"HEADLESS_FRAMES", "20"}, {"DUSKMERE_LOG", "info"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors,
                    "[warn] script: the start-up script \"system/scripts/init.lua\" has no main (missing, empty or "
                    "failed); the game stays in the intro"))
        << run.sErrors;
}

// A file list that does not list the start-up files its packages hold is
// named as damaged before the start fails for want of them.
TEST_F(ProgramEndTest, ADamagedFileListIsNamed) {
    CopyDemo();
    std::ofstream(m_game / "system" / "files.toc", std::ios::binary | std::ios::trunc)
        << std::string("\x11\x22\x33\x44\x10\x00\x00\x00\x55\x66\x77\x88\x20\x00\x00\x00", 16);
    const SRun run = Run();
    EXPECT_EQ(run.iExitCode, kErrorExitCode) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors,
                    "[warn] files: the file list 'system/files.toc' is damaged: it does not list "
                    "'system/scripts/init.lc'"))
        << run.sErrors;
}

// Settings files as users leave them: a read-only one is used and left as it
// is, with a warning; one that starts with a byte-order mark is read whole; a
// size no screen offers falls back with a warning that says so.
TEST_F(ProgramEndTest, SettingsFilesAsUsersLeaveThem) {
    CopyDemo();
    const std::string readOnly = "[SCREEN]\r\nwidth=800\r\nheight=600\r\nfullscreen=false\r\n";
    PutConfig(readOnly);
    fs::permissions(Config(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SRun run = Run();
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_EQ(ReadAll(Config()), readOnly);
    EXPECT_TRUE(Has(run.sErrors, "l_config.ini' is read-only: section SCREEN is not saved")) << run.sErrors;
    EXPECT_FALSE(Has(run.sErrors, "[error]")) << run.sErrors;
    fs::permissions(Config(), fs::perms::owner_read | fs::perms::owner_write);

    const std::string marked = "\xEF\xBB\xBF[SCREEN]\r\nwidth=800\r\nheight=600\r\nfullscreen=false\r\n";
    PutConfig(marked);
    run = Run();
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_EQ(ReadAll(Config()), marked);  // read whole, so nothing in it changed
    EXPECT_FALSE(Has(run.sErrors, "[warn]")) << run.sErrors;

    PutConfig("[SCREEN]\r\nwidth=16384\r\nheight=16384\r\nfullscreen=false\r\n");
    run = Run();
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors,
                    "[warn] game: the screen mode 16384 x 16384 in a window could not be had: the "
                    "game runs at 1280 x 720 full screen"))
        << run.sErrors;
    EXPECT_TRUE(Has(ReadAll(Config()), "width=1280\r\nheight=720\r\nfullscreen=true\r\n")) << ReadAll(Config());
}

// A run killed while it wrote its settings left the new text beside the
// file: the next start removes such files of its own and keeps the user's.
TEST_F(ProgramEndTest, TheNextStartRemovesWhatAKilledSettingsWriteLeft) {
    CopyDemo();
    const std::string settings = "[SCREEN]\r\nwidth=800\r\nheight=600\r\nfullscreen=false\r\n";
    PutConfig(settings);
    const fs::path folder = Config().parent_path();
    for (const char* szName : {"l_config.ini.Qx81Za", "s_config.ini.7Hk2pA"})
        std::ofstream(folder / szName, std::ios::binary) << settings;
    std::ofstream(folder / "l_config.ini.backup", std::ios::binary) << settings;
    const SRun run = Run();
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_FALSE(fs::exists(folder / "l_config.ini.Qx81Za"));
    EXPECT_FALSE(fs::exists(folder / "s_config.ini.7Hk2pA"));
    EXPECT_TRUE(fs::exists(folder / "l_config.ini.backup"));
    EXPECT_EQ(ReadAll(Config()), settings);
}

// The user closes the window: at the intro and in the room, the run ends
// with 0 after the frame the close came in, the window's end as the reason.
// (A level load runs inside one frame: a close during it is seen after it.)
TEST_F(ProgramEndTest, ClosingTheWindowEndsTheRunWithZeroAfterTheFrameItCameIn) {
    CopyDemo();
    for (uint32_t uFrames : {3u, 30u}) {
        if (uFrames == 30u) UseSystemPackage("to_room");
        const SRun run = RunAndCloseTheWindow(uFrames);
        EXPECT_TRUE(run.bExited) << uFrames;
        EXPECT_EQ(run.iExitCode, 0) << uFrames << "\n" << run.sErrors;
        EXPECT_TRUE(Has(run.sErrors, "closed: yes")) << run.sErrors;
        EXPECT_TRUE(Has(run.sErrors, "ending: window closed")) << run.sErrors;
        const double fSeconds = SecondsAfterTheClose(run.sErrors);
        EXPECT_GE(fSeconds, 0.0) << run.sErrors;
        // The frame the close came in finishes, and no other: at the intro that is
        // a few seconds at most with the shut-down; a room frame of the sanitizer
        // build on a loaded machine may take longer, so there the bound is the
        // frame count.
        EXPECT_LT(fSeconds, uFrames == 3u ? 5.0 : 30.0) << uFrames << "\n" << run.sErrors;
        EXPECT_GE(FramesRun(run.sErrors), static_cast<int>(uFrames)) << run.sErrors;
        EXPECT_LE(FramesRun(run.sErrors), static_cast<int>(uFrames) + 1) << run.sErrors;
        if (uFrames == 30u) {
            EXPECT_TRUE(Has(run.sErrors, "run: scenario loaded LevelA RoomA")) << run.sErrors;
        }
    }
}

// The settings ask for a mode the screen lacks, in a window or full screen:
// the device falls back once to the screen's mode, says so, and draws.
TEST_F(ProgramEndTest, AModeTheScreenLacksFallsBackOnceToOneItHas) {
    CopyDemo();
    for (const char* szFullScreen : {"true", "false"}) {
        PutConfig(std::string("[SCREEN]\r\nwidth=1280\r\nheight=720\r\nfullscreen=") + szFullScreen + "\r\n");
        const SRun run = RunOnASmallScreen();
        EXPECT_EQ(run.iExitCode, 0) << szFullScreen << "\n" << run.sErrors;
        EXPECT_EQ(FramesRun(run.sErrors), 4) << szFullScreen << "\n" << run.sErrors;
        EXPECT_GE(Presents(run.sErrors), 4) << szFullScreen << "\n" << run.sErrors;
        EXPECT_TRUE(Has(run.sErrors, std::string("[warn] game: the screen mode 1280 x 720 ") +
                                         (szFullScreen[0] == 't' ? "full screen" : "in a window") +
                                         " could not be had: the game runs at 1024 x 768 full screen"))
            << run.sErrors;
        EXPECT_TRUE(Has(ReadAll(Config()), "width=1024\r\nheight=768\r\nfullscreen=true\r\n")) << ReadAll(Config());
        // Once: the next start asks for the screen's own mode and needs no fallback.
        const SRun again = RunOnASmallScreen();
        EXPECT_EQ(again.iExitCode, 0) << again.sErrors;
        EXPECT_EQ(FramesRun(again.sErrors), 4) << again.sErrors;
        EXPECT_FALSE(Has(again.sErrors, "could not be had")) << again.sErrors;
    }
}

}  // namespace
