// The program run on replays as its own process, as CI and the README's run
// command run it: every replay under data/replays against its references, a
// malformed replay, a changed one, and the same replay on an idle and on a
// loaded machine.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/main/ProgramRunFixture.h"
#include "tests/support/image/ImageCompare.h"

namespace {

// The replays under data/replays, by name.
std::vector<fs::path> Routes() {
    std::vector<fs::path> routes;
    for (const fs::directory_entry& entry : fs::directory_iterator(REPLAY_DIR))
        if (entry.path().extension() == ".replay") routes.push_back(entry.path());
    std::sort(routes.begin(), routes.end());
    return routes;
}

// The names of a replay's state records: one per mark line, then the end's.
std::vector<std::string> StateNames(const fs::path& route) {
    const std::string sRoute = route.stem().string();
    std::vector<std::string> names;
    std::istringstream in(ReadAll(route));
    std::string sLine;
    while (std::getline(in, sLine)) {
        std::istringstream words(sLine);
        std::string sFrame;
        std::string sKind;
        std::string sName;
        if (words >> sFrame >> sKind >> sName && sKind == "mark") names.push_back(sRoute + "." + sName);
    }
    names.push_back(sRoute);
    return names;
}

// The marks of a replay that write their frame ("<frame> mark <name> frame").
std::vector<std::string> FrameMarks(const fs::path& route) {
    const std::string sRoute = route.stem().string();
    std::vector<std::string> names;
    std::istringstream in(ReadAll(route));
    std::string sLine;
    while (std::getline(in, sLine)) {
        std::istringstream words(sLine);
        std::string sFrame;
        std::string sKind;
        std::string sName;
        std::string sFrameWord;
        if (words >> sFrame >> sKind >> sName >> sFrameWord && sKind == "mark" && sFrameWord == "frame")
            names.push_back(sRoute + "." + sName);
    }
    return names;
}

// A mark's frame is compared at half its size (a quarter of the pixels), each
// pixel's channels within the tolerance: the routes' 320 x 180 become 160 x 90.
constexpr uint32_t kFrameShrink = 2;
constexpr uint32_t kFrameTolerance = 8;

test::image::SImage Shrink(const test::image::SImage& full, uint32_t uShrink) {
    test::image::SImage small;
    small.uWidth = full.uWidth / uShrink;
    small.uHeight = full.uHeight / uShrink;
    small.rgba.resize(size_t{small.uWidth} * small.uHeight * 4);
    for (uint32_t y = 0; y < small.uHeight; ++y) {
        for (uint32_t x = 0; x < small.uWidth; ++x) {
            for (uint32_t c = 0; c < 4; ++c) {
                uint32_t uSum = 0;
                for (uint32_t dy = 0; dy < uShrink; ++dy) {
                    for (uint32_t dx = 0; dx < uShrink; ++dx) uSum += full.At(x * uShrink + dx, y * uShrink + dy)[c];
                }
                small.rgba[(size_t{y} * small.uWidth + x) * 4 + c] = static_cast<uint8_t>(uSum / (uShrink * uShrink));
            }
        }
    }
    return small;
}

class ReplayRunTest : public ProgramRunFixture {
protected:
    // Plays a replay; its state records go to the folder.
    SRun Play(const fs::path& route, const fs::path& out, std::map<std::string, const char*> env = {}) {
        fs::create_directories(out);
        const std::string sRoute = route.string();
        const std::string sOut = out.string();
        env["DUSKMERE_REPLAY"] = sRoute.c_str();
        env["DUSKMERE_REPLAY_OUT"] = sOut.c_str();
        env.emplace("DUSKMERE_LOG", "info");
        env.emplace("HEADLESS_FRAMES", nullptr);
        return Wait(Start(env), 600.0);
    }
    // A fresh copy of the demo for every run, so no run sees another's settings or saves.
    void FreshGame() {
        fs::remove_all(m_game);
        fs::remove_all(m_home);
        fs::create_directories(m_game);
        fs::create_directories(m_home);
        CopyDemo();
    }
};

// One case per route under data/replays, named after it, so each is listed
// and played on its own.
class ReplayRouteTest : public ReplayRunTest, public ::testing::WithParamInterface<fs::path> {};

TEST_P(ReplayRouteTest, MatchesItsReferences) {
    const fs::path& route = GetParam();
    FreshGame();
    // A route without its references proves nothing.
    for (const std::string& sName : StateNames(route))
        EXPECT_TRUE(fs::exists(route.parent_path() / (sName + ".ref"))) << sName << ".ref is missing";
    const fs::path out = m_dir / "out";
    const SRun run = Play(route, out);
    EXPECT_TRUE(run.bExited) << route;
    EXPECT_EQ(run.iExitCode, 0) << route << "\n" << run.sErrors;
    EXPECT_FALSE(Has(run.sErrors, "[error]")) << route << "\n" << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "replay: the end at frame")) << run.sErrors;
    for (const std::string& sName : StateNames(route)) {
        EXPECT_TRUE(Has(run.sErrors, "matches its reference '" + (route.parent_path() / (sName + ".ref")).string()))
            << sName << "\n"
            << run.sErrors;
        EXPECT_TRUE(fs::exists(out / (sName + ".state"))) << sName;
    }
    // The frames of the marks that ask for one match their golden images beside the route
    // (UPDATE_GOLDEN=1 writes them there).
    for (const std::string& sName : FrameMarks(route)) {
        test::image::SImage frame;
        ASSERT_TRUE(test::image::ReadPng((out / (sName + ".png")).string(), frame)) << sName << "\n" << run.sErrors;
        const test::image::SCompareResult result = test::image::CompareWithGolden(
            route.parent_path().string(), sName, Shrink(frame, kFrameShrink), kFrameTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }
}

// A test name of a route's file name: its letters, digits and underscores.
std::string RouteName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string sName = info.param.stem().string();
    for (char& c : sName) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return sName;
}

INSTANTIATE_TEST_SUITE_P(Routes, ReplayRouteTest, ::testing::ValuesIn(Routes()), RouteName);

TEST_F(ReplayRunTest, ThereAreRoutes) { EXPECT_FALSE(Routes().empty()) << "no replay under " << REPLAY_DIR; }

// The options route's changes are kept in "l_config.ini": the graphics switches
// and the music volume (section SOUND, in tenths), the master volume left at 10.
TEST_F(ReplayRunTest, TheOptionsRouteKeepsItsSettings) {
    CopyDemo();
    const SRun run = Play(fs::path(REPLAY_DIR) / "options.replay", m_dir / "out");
    ASSERT_EQ(run.iExitCode, 0) << run.sErrors;
    const std::string sConfig = ReadAll(Config());
    for (const char* szLine :
         {"[GRAPHICS]", "motionblur=false", "morphologicalantialising=false", "[SOUND]", "musicvolume=9", "volume=10"})
        EXPECT_TRUE(Has(sConfig, szLine)) << szLine << " is not in\n" << sConfig;
}

TEST_F(ReplayRunTest, AMalformedReplayIsRefusedAtStartWithItsLineNumber) {
    CopyDemo();
    const fs::path route = m_dir / "bad.replay";
    std::ofstream(route) << "duskmere-replay 1\nseed 1\n10 key down d\n9 key up d\n";
    const SRun run = Play(route, m_dir / "out");
    EXPECT_TRUE(run.bExited);
    EXPECT_EQ(run.iExitCode, 1) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] replay: the replay is refused: " + route.string() +
                                     ": line 4: frame 9 comes after frame 10"))
        << run.sErrors;
    // Refused before anything starts.
    EXPECT_FALSE(Has(run.sErrors, "steam started")) << run.sErrors;
}

// HEADLESS_FRAMES still caps a replay: the marks before the cap are checked, the end is not.
TEST_F(ReplayRunTest, HeadlessFramesCutsAReplayShort) {
    CopyDemo();
    const SRun run = Play(fs::path(REPLAY_DIR) / "attract.replay", m_dir / "out", {{"HEADLESS_FRAMES", "320"}});
    EXPECT_EQ(run.iExitCode, 0) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "replay: mark 'intro' at frame 300 matches its reference")) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors,
                    "[warn] replay: the run ended after frame 320, before the replay's end after frame "
                    "1400: its end is not checked"))
        << run.sErrors;
}

// The attract route with one more key press ("Esc", the pad's start, which
// opens the in-game menu) 20 frames before its end: its end reference no
// longer holds, and the run names the first field that differs.
TEST_F(ReplayRunTest, AChangedReplayIsCaughtByItsReference) {
    CopyDemo();
    const fs::path source = fs::path(REPLAY_DIR) / "attract.replay";
    const fs::path folder = m_dir / "changed";
    fs::create_directories(folder);
    for (const std::string& sName : StateNames(source))
        fs::copy_file(source.parent_path() / (sName + ".ref"), folder / (sName + ".ref"));
    std::string text = ReadAll(source);
    const size_t uEnd = text.find(" end\n");
    ASSERT_NE(uEnd, std::string::npos) << "attract.replay has no end line";
    const size_t uLine = text.rfind('\n', uEnd) + 1;
    const std::string sEndFrame = text.substr(uLine, uEnd - uLine);
    const int iPress = std::stoi(sEndFrame) - 20;
    text.insert(uLine, std::to_string(iPress) + " key down Esc\n" + std::to_string(iPress + 5) + " key up Esc\n");
    std::ofstream(folder / "attract.replay") << text;
    const SRun run = Play(folder / "attract.replay", m_dir / "out");
    EXPECT_TRUE(run.bExited);
    EXPECT_EQ(run.iExitCode, 1) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "[error] replay: the state at the end (frame " + sEndFrame)) << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "differs from its reference '" + (folder / "attract.ref").string() + "' in '"))
        << run.sErrors;
    EXPECT_TRUE(Has(run.sErrors, "ending: replay check failed")) << run.sErrors;
}

// The second run shares one core with a thread that never sleeps, its own
// threads (loading screen, pack loader, renderer) included: both runs write
// the same state records, byte for byte.
TEST_F(ReplayRunTest, ALoadedMachineWritesTheSameStatesAsAnIdleOne) {
    const fs::path route = fs::path(REPLAY_DIR) / "attract.replay";
    FreshGame();
    const SRun idle = Play(route, m_dir / "idle");
    ASSERT_EQ(idle.iExitCode, 0) << idle.sErrors;

    FreshGame();
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(all), &all), 0);
    int iCore = CPU_SETSIZE - 1;
    while (iCore > 0 && !CPU_ISSET(iCore, &all)) --iCore;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(iCore, &one);
    // The program and the busy thread inherit the one core.
    ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
    std::atomic<bool> bStop{false};
    std::thread busy([&bStop] {
        volatile uint64_t uSpin = 0;
        while (!bStop.load(std::memory_order_relaxed)) uSpin = uSpin + 1;
    });
    const SRun loaded = Play(route, m_dir / "loaded");
    bStop = true;
    busy.join();
    ::sched_setaffinity(0, sizeof(all), &all);
    ASSERT_EQ(loaded.iExitCode, 0) << loaded.sErrors;

    for (const std::string& sName : StateNames(route)) {
        const std::string sIdle = ReadAll(m_dir / "idle" / (sName + ".state"));
        EXPECT_FALSE(sIdle.empty()) << sName;
        EXPECT_EQ(ReadAll(m_dir / "loaded" / (sName + ".state")), sIdle) << sName;
    }
}

}  // namespace
