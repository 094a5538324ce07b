// The music manager on the mixer: the in-game states with their fades,
// silences and timeouts, combat detection, single tracks, credits and the
// menu music. Time is the frames' steps; the mixer renders each step.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundStreamFMOD.h"
#include "services/sound/SoundSystemFMOD.h"
#include "services/system/IGameFlowServices.h"
#include "tools/pack/PackWriter.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

namespace {

using base::global::CRntString;

// These lengths must match the table in SetUp, which encodes the tones. Calm outlasts the 5 s
// relax fade, while the 0.3 s tracks end within a few 0.125 s frames.
constexpr const char* kCalm = "streams/music/calm.wav";      // relax, 8 s
constexpr const char* kBreeze = "streams/music/breeze.wav";  // relax, 0.3 s
constexpr const char* kDawn = "streams/music/dawn.wav";      // relax, 0.3 s
constexpr const char* kFight = "streams/music/fight.wav";    // combat, 1 s (looped)
constexpr const char* kClash = "streams/music/clash.wav";    // combat, 1 s (looped)
constexpr const char* kJingle = "streams/music/jingle.wav";  // 0.3 s

// Encodes one 330 Hz tone of the wanted length in memory. A failed encode is reported with EXPECT
// because ASSERT macros need a function that returns void, so the caller still gets whatever bytes
// there are.
std::vector<uint8_t> MakeOgg(float fSeconds) {
    tools::sound::STone tone;
    tone.iRate = 16000;
    tone.fSeconds = fSeconds;
    tone.notes = {330.0f};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.3f, bytes));
    return bytes;
}

// "streams/music/x.wav" is read from "sounds/streams/music/x.ogg".
std::string PackName(const char* szTrack) {
    std::string s = std::string("sounds/") + szTrack;
    // Dropping four characters assumes an extension as long as ".wav"; a shorter or longer one
    // would leave a wrong entry name, and the pack would hold the track where the sound code does
    // not look.
    return s.substr(0, s.size() - 4) + ".ogg";
}

// Plain fields a test changes between frames. The getters read them at each call, so a new mode or
// a missing player counts from the next query on. The default "INGAME" lets the idle, relax and
// combat states run without further setup.
struct SGameState : sound::ISoundGameState {
    const char* GetCurrentModeName() const override { return szMode; }
    CEntity* GetPlayer() const override { return pPlayer; }
    bool IsLevelLoading() const override { return bLoading; }
    const char* szMode = "INGAME";
    CEntity* pPlayer = nullptr;
    bool bLoading = false;
};

// The switches behind CTestGameFlowServices. The pointer refers to the running fixture's m_world
// from SetUp to TearDown and is null outside that span, so the services may be asked only within
// it.
struct SWorld {
    bool bCombat = false;
    float fIntensity = 0.0f;
    bool bScenario = false;
    bool bCredits = false;
    bool bCutscene = false;
    bool bTravelBook = false;
}* g_pWorld = nullptr;

// The game as the music manager sees it: the team manager's combat, the scenario
// request, the credits, the cutscene and the travel book.
class CTestGameFlowServices final : public IGameFlowServices {
public:
    bool IsTeamCombatActive() const override { return g_pWorld->bCombat; }
    float GetTeamCombatIntensity() const override { return g_pWorld->fIntensity; }
    bool IsScenarioLoadRequested() const override { return g_pWorld->bScenario; }
    bool HasCreditsStarted() const override { return g_pWorld->bCredits; }
    bool IsCutscenePlaying() const override { return g_pWorld->bCutscene; }
    bool IsTravelBookOpen() const override { return g_pWorld->bTravelBook; }
};

class MusicManagerTest : public ::testing::Test {
protected:
    // The order matters: the world, the pack and the game-state pointers must be in place before
    // the sound manager opens the device, and the sound manager must be up before the music
    // manager that plays through it.
    void SetUp() override {
        base::log::SetSink(&base::log::SilentSink);
        FMOD::test::Reset();
        // With the manual clock, playing time moves by what Frame renders, so fades and track ends
        // fall on the same frame however fast the machine is.
        FMOD::test::SetManualClock(true);
        FMOD::test::SetDrivers({});
        g_pWorld = &m_world;
        tools::pack::CPackWriter writer;
        // The last three are the manager's own title, menu and credits tracks, which the tests
        // start through modes instead of naming them in a list.
        const std::pair<const char*, float> tracks[] = {{kCalm, 8.0f},
                                                        {kBreeze, 0.3f},
                                                        {kDawn, 0.3f},
                                                        {kFight, 1.0f},
                                                        {kClash, 1.0f},
                                                        {kJingle, 0.3f},
                                                        {"streams/music/in_game/musica_pantalla_inicial.wav", 2.0f},
                                                        {"streams/music/in_game/musica_menu.wav", 2.0f},
                                                        {"streams/music/in_game/credits.wav", 2.0f}};
        for (const auto& track : tracks) {
            const std::vector<uint8_t> bytes = MakeOgg(track.second);
            ASSERT_TRUE(writer.AddEntry(PackName(track.first), bytes.data(), bytes.size()));
        }
        // One pack per test name, so that tests running in the same folder do not overwrite a pack
        // another one has mounted.
        const std::string sPack =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pack";
        ASSERT_TRUE(writer.Write(sPack.c_str()));
        // The fixture owns this device; TearDown unmounts and deletes it after both managers are
        // gone, since streams may read from it until then.
        m_pDevice = base::mem::New<base::file::CPackDeviceWin>(
            base::mem::E_ALLOC_APP, base::global::CStrId("packstream"), base::global::CStrId(sPack.c_str()));
        ASSERT_TRUE(m_pDevice->Mount());
        m_state.pPlayer = &m_player;
        sound::SetSoundGameState(&m_state);
        SetGameFlowServices(&m_game);
        sound::CSoundManager::GetInstance()->InitWithDevice(m_pDevice);
        m_pMusic = CMusicManager::GetInstance();
        m_pMusic->Init();
    }
    // Takes things down in the reverse order of SetUp: the music manager first, then the sound
    // manager with its streams, then the device they read from.
    void TearDown() override {
        CMusicManager::DestroyInstance();
        sound::CSoundManager::DestroyInstance();
        m_pDevice->Unmount();
        base::mem::Delete(m_pDevice);
        // These globals point at members of this fixture, which die with the test; left set, they
        // would dangle into the next one.
        SetGameFlowServices(nullptr);
        sound::SetSoundGameState(nullptr);
        sound::SetMasterVolumeSource(nullptr);
        g_pWorld = nullptr;
        // Asked once both managers are destroyed and before the reset, so a sound that one of them
        // failed to release fails the test that leaked it.
        EXPECT_EQ(FMOD::test::GetLiveSoundCount(), 0);
        FMOD::test::Reset();
        base::log::SetSink(nullptr);
    }

    // The cast is unchecked and relies on the sound manager running the FMOD system. This and the
    // helpers below are static so that the captureless lambdas given to RunUntil can call them.
    static sound::CSoundSystemFMOD* System() {
        return static_cast<sound::CSoundSystemFMOD*>(sound::CSoundManager::GetInstance()->GetSoundSystem());
    }
    // One frame: the music's step, the opens done, the sound frame, then the mixer plays the step.
    void Frame(float fDt) {
        // The music goes first because its step may request a track. Waiting for the opens then
        // makes that track available in the same frame, whatever the loading thread's speed. A
        // zero step updates everything but renders no sound.
        m_pMusic->Update(fDt);
        FMOD::test::WaitForOpens(System()->GetFmodSystem());
        sound::CSoundManager::GetInstance()->Update(fDt);
        if (fDt > 0.0f) FMOD::test::RenderSeconds(System()->GetFmodSystem(), fDt);
    }
    void Run(float fSeconds, float fDt = 0.125f) {
        // The small margin keeps rounding from adding a frame. With the default step, which floats
        // hold exactly, 0.5 s is four frames and 2.875 s is 23.
        for (float f = 0.0f; f < fSeconds - 0.0001f; f += fDt) Frame(fDt);
    }
    // Frames until the condition holds (or the limit passes); the seconds they took.
    float RunUntil(bool (*pfnDone)(), float fLimit, float fDt = 0.125f) {
        // The condition is tested before each frame, so one that already holds returns 0. The
        // result is a multiple of fDt, and reaching the limit fails the test but still returns. A
        // plain function pointer is taken, hence lambdas without captures.
        float fElapsed = 0.0f;
        while (!pfnDone() && fElapsed < fLimit) {
            Frame(fDt);
            fElapsed += fDt;
        }
        EXPECT_TRUE(pfnDone());
        return fElapsed;
    }
    static float Volume(const char* szTrack) { return System()->GetStreamVolume(szTrack); }
    static bool Present(const char* szTrack) { return System()->IsStreamPresent(szTrack); }
    static int Streams() { return System()->GetStreamCount(); }
    // Also false when the track has no stream or its channel has no state, so a false result alone
    // does not prove that the track is playing.
    static bool Paused(const char* szTrack) {
        const sound::CSoundStreamFMOD* pStream = System()->FindStream(szTrack);
        FMOD::test::SChannelState state;
        return pStream != nullptr &&
               FMOD::test::GetChannelState(System()->GetFmodSystem(), pStream->GetChannelIndex(), &state) &&
               state.bPaused;
    }
    // Both values must change together: the flag alone is not enough, as an intensity of 0.5 lies
    // below the manager's threshold and 1.0 reaches it.
    void Fight(bool bOn) {
        m_world.bCombat = bOn;
        m_world.fIntensity = bOn ? 1.0f : 0.0f;
    }

    SWorld m_world;
    CTestGameFlowServices m_game;
    SGameState m_state;
    CEntity m_player{CRntString("Hero")};
    base::file::CPackDeviceWin* m_pDevice = nullptr;
    CMusicManager* m_pMusic = nullptr;
};

TEST_F(MusicManagerTest, StartValuesAndTrackLists) {
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    EXPECT_STREQ(m_pMusic->GetTitleTrack().CStr(), "streams/music/in_game/musica_pantalla_inicial.wav");
    EXPECT_STREQ(m_pMusic->GetMenuTrack().CStr(), "streams/music/in_game/musica_menu.wav");
    EXPECT_STREQ(m_pMusic->GetCreditsTrack().CStr(), "streams/music/in_game/credits.wav");
    EXPECT_EQ(m_pMusic->GetIdleCountdown(), 20.0f);
    EXPECT_EQ(m_pMusic->GetCombatTimeout(), 10.0f);
    EXPECT_TRUE(m_pMusic->IsMusicEnabled());
    EXPECT_EQ(m_pMusic->GetMusicVolume(), -1.0f);  // no track

    // Three adds give two entries, as the second repeats the first in other letters. Removing calm
    // leaves breeze, which the final Reset clears.
    m_pMusic->AddRelaxMusic(kCalm);
    m_pMusic->AddRelaxMusic("STREAMS/music/CALM.wav");  // names ignore letter case
    m_pMusic->AddRelaxMusic(kBreeze);
    m_pMusic->AddCombatMusic(kFight);
    EXPECT_EQ(m_pMusic->GetRelaxCount(), 2);
    m_pMusic->DelRelaxMusic(kCalm);
    EXPECT_EQ(m_pMusic->GetRelaxCount(), 1);
    m_pMusic->ClearCombatMusics();
    EXPECT_EQ(m_pMusic->GetCombatCount(), 0);
    m_pMusic->StartCombatMusic();  // an empty combat list starts nothing
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    m_pMusic->Reset();
    EXPECT_EQ(m_pMusic->GetRelaxCount(), 0);
}

TEST_F(MusicManagerTest, EmptyRelaxListStillGoesFromIdleToRelax) {
    // Nineteen steps of 1 s leave 1 s of the 20 s idle countdown, so the state must still be idle;
    // the next frame uses it up. Whole-second steps keep the float comparisons exact.
    Run(19.0f, 1.0f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    Frame(1.0f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_RELAX);
    EXPECT_EQ(Streams(), 0);
    // Every 20 s the relax state tries again.
    Run(19.0f, 1.0f);
    // The gap started at 20 when relax began, so 19 frames leave 1. The next one reaches zero,
    // finds no track to start and sets the gap to 20 again.
    EXPECT_EQ(m_pMusic->GetRelaxGap(), 1.0f);
    Frame(1.0f);
    EXPECT_EQ(m_pMusic->GetRelaxGap(), 20.0f);
    // Outside the game nothing runs.
    m_state.szMode = "MAINMENU";
    Run(5.0f, 1.0f);
    EXPECT_EQ(m_pMusic->GetRelaxGap(), 20.0f);
}

TEST_F(MusicManagerTest, EndedRelaxTrackLeavesTwentySecondsOfSilenceThenTheNext) {
    m_pMusic->AddRelaxMusic(kBreeze);
    m_pMusic->AddRelaxMusic(kDawn);
    m_pMusic->StartRelaxMusic();
    Frame(0.125f);
    EXPECT_TRUE(Present(kBreeze));
    EXPECT_STREQ(m_pMusic->GetCurrentRelaxTrack().CStr(), kBreeze);
    EXPECT_LT(RunUntil([] { return Streams() == 0; }, 5.0f), 1.0f);  // the track ends and is swept
    // One frame of the first countdown ran while the track was still opening.
    EXPECT_NEAR(RunUntil([] { return Present(kDawn); }, 30.0f), 20.0f, 0.25f);
    EXPECT_STREQ(m_pMusic->GetCurrentRelaxTrack().CStr(), kDawn);
    // After the last, the first.
    RunUntil([] { return Streams() == 0; }, 5.0f);
    // The tolerance is smaller than one 0.125 s frame, so this demands exactly 160 frames of
    // silence. The first round allows more because of the frame spent opening.
    EXPECT_NEAR(RunUntil([] { return Present(kBreeze); }, 30.0f), 20.0f, 0.01f);
    EXPECT_STREQ(m_pMusic->GetCurrentRelaxTrack().CStr(), kBreeze);
}

TEST_F(MusicManagerTest, RelaxTrackStillPlayingIsKept) {
    m_pMusic->AddRelaxMusic(kBreeze);
    m_pMusic->AddRelaxMusic(kCalm);
    // Calm is second in the list, so finding it chosen later shows that a playing track goes
    // before list order.
    m_pMusic->StartSpecificCombatMusic(kCalm);  // calm plays, in any state
    Frame(0.125f);
    // The 2 s fade is still under way after 0.5 s, so calm is fading but present when relax music
    // is asked for.
    m_pMusic->StopMusic(2.0f);
    Run(0.5f);
    ASSERT_TRUE(Present(kCalm));
    const int iChannel = System()->FindStream(kCalm)->GetChannelIndex();
    m_pMusic->StartRelaxMusic();
    // The first listed track that already plays wins; it fades back in over 0.5 s.
    EXPECT_STREQ(m_pMusic->GetCurrentRelaxTrack().CStr(), kCalm);
    Run(0.5f);
    EXPECT_EQ(Streams(), 1);
    // The same channel shows that the running stream was taken over, not stopped and opened anew,
    // which would restart the track from its beginning.
    EXPECT_EQ(System()->FindStream(kCalm)->GetChannelIndex(), iChannel);
    EXPECT_NEAR(Volume(kCalm), 1.0f, 0.01f);
}

TEST_F(MusicManagerTest, CombatFadesInFastHoldsTenSecondsThenRelaxFadesBack) {
    m_pMusic->AddRelaxMusic(kCalm);
    m_pMusic->AddCombatMusic(kFight);
    m_pMusic->StartRelaxMusic();
    Run(5.25f);
    EXPECT_NEAR(Volume(kCalm), 1.0f, 0.01f);  // 5 s fade-in

    Fight(true);
    Frame(0.125f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_COMBAT);
    // One frame is 0.125 s: the fade-out has lost 0.125 / 0.5 = 0.25, and the fade-in has gained
    // 0.125 / 0.25 = 0.5.
    EXPECT_NEAR(Volume(kCalm), 0.75f, 0.01f);  // 0.5 s fade-out
    EXPECT_NEAR(Volume(kFight), 0.5f, 0.01f);  // 0.25 s fade-in
    Frame(0.125f);
    EXPECT_NEAR(Volume(kFight), 1.0f, 0.01f);
    Run(0.5f);
    EXPECT_FALSE(Present(kCalm));
    Run(3.0f);
    EXPECT_EQ(m_pMusic->GetCombatTimeout(), 10.0f);  // held while combat lasts

    Fight(false);
    // These 79 frames leave 0.125 s of the ten-second hold, so combat must still be on; the single
    // frame after them ends it.
    Run(9.875f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_COMBAT);
    Frame(0.125f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_RELAX);
    // The frame that switched to relax already moved the fades, so 0.125 + 2.375 = 2.5 s have
    // passed, half of the 5 s.
    Run(2.375f);
    EXPECT_NEAR(Volume(kFight), 0.5f, 0.01f);  // 5 s fades both ways
    EXPECT_NEAR(Volume(kCalm), 0.5f, 0.01f);
}

TEST_F(MusicManagerTest, CombatWithoutRelaxMusicEndsIdleAndSpecificCombatKeepsItsTrack) {
    m_pMusic->AddCombatMusic(kFight);
    m_pMusic->AddCombatMusic(kClash);
    Fight(true);
    Frame(0.125f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_COMBAT);
    EXPECT_STREQ(m_pMusic->GetCurrentCombatTrack().CStr(), kFight);
    // A request for a specific track is ignored once combat music runs; fight stays current and
    // clash is not even opened.
    m_pMusic->StartSpecificCombatMusic(kClash);
    Frame(0.125f);
    EXPECT_STREQ(m_pMusic->GetCurrentCombatTrack().CStr(), kFight);
    EXPECT_FALSE(Present(kClash));
    Fight(false);
    // The hold runs out after 80 frames. With no relax track listed the manager falls back to
    // idle, unlike the idle countdown, which enters relax even with an empty list.
    Run(10.0f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    EXPECT_EQ(m_pMusic->GetCombatTimeout(), 0.0f);
}

TEST_F(MusicManagerTest, CombatDetection) {
    // These checks ask the manager directly, without a frame, so its state stays idle. Each
    // blocking condition is set alone and then undone, so a failure points to that one condition.
    EXPECT_FALSE(m_pMusic->IsCombatActive());  // no team combat
    m_world.bCombat = true;
    m_world.fIntensity = 0.5f;
    EXPECT_FALSE(m_pMusic->IsCombatActive());  // below the threshold
    m_world.fIntensity = 1.0f;
    EXPECT_TRUE(m_pMusic->IsCombatActive());
    m_world.bScenario = true;
    EXPECT_FALSE(m_pMusic->IsCombatActive());
    m_world.bScenario = false;
    m_state.bLoading = true;
    EXPECT_FALSE(m_pMusic->IsCombatActive());
    m_state.bLoading = false;
    m_state.pPlayer = nullptr;
    EXPECT_FALSE(m_pMusic->IsCombatActive());
    m_state.pPlayer = &m_player;

    // The player's death: no combat for 3 s.
    m_pMusic->AddCombatMusic(kFight);
    // The world is still in combat, so without the suppression the first frame would start fight.
    // After 23 frames 0.125 s remain; the next frame uses that up, and the one after it must have
    // switched the state.
    m_pMusic->SetCombatSuppression(3.0f);
    EXPECT_FALSE(m_pMusic->IsCombatActive());
    Run(2.875f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    Frame(0.125f);
    EXPECT_TRUE(m_pMusic->IsCombatActive());
    Frame(0.125f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_COMBAT);
}

TEST_F(MusicManagerTest, IdleWaitsForCutscenesAndLoads) {
    m_world.bCutscene = true;
    // Twenty-five seconds would be enough to leave idle, so an untouched countdown shows that a
    // cutscene, and a load below, holds it at its full value.
    Run(25.0f, 1.0f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    EXPECT_EQ(m_pMusic->GetIdleCountdown(), 20.0f);
    m_world.bCutscene = false;
    m_state.bLoading = true;
    Run(25.0f, 1.0f);
    EXPECT_EQ(m_pMusic->GetIdleCountdown(), 20.0f);
}

TEST_F(MusicManagerTest, SingleTrackEndsThenOneSecondGivesIdle) {
    m_pMusic->AddRelaxMusic(kCalm);
    m_pMusic->StartRelaxMusic();
    // No frame has run since the relax request, so calm has not opened yet. This is the case where
    // a new track must cancel one that is still pending.
    m_pMusic->PlayMusic(kJingle, false, 0.0f);
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_SINGLE);
    m_pMusic->StartRelaxMusic();  // ignored while a single track plays
    m_pMusic->StartCombatMusic();
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_SINGLE);
    Frame(0.125f);
    EXPECT_TRUE(Present(kJingle));
    EXPECT_FALSE(Present(kCalm));  // replaced while it was still opening
    EXPECT_STREQ(m_pMusic->GetCurrentTrack().CStr(), kJingle);
    EXPECT_LT(RunUntil([] { return Streams() == 0; }, 2.0f), 1.0f);  // the jingle ends
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_SINGLE);
    // More than one second of silence; the frame the track spent opening counted as silence too.
    EXPECT_EQ(RunUntil([] { return CMusicManager::GetInstancePtr()->GetState() == CMusicManager::E_STATE_IDLE; }, 3.0f),
              1.0f);
}

TEST_F(MusicManagerTest, StopVolumeEnableAndSilentFlag) {
    // A fade of zero puts the track at full volume in its first frame, which gives the later fades
    // a known start.
    m_pMusic->PlayMusic(kCalm, true, 0.0f);
    Frame(0.125f);
    EXPECT_EQ(m_pMusic->GetMusicVolume(), 1.0f);
    m_pMusic->SetMusicVolume(0.5f);
    Frame(0.125f);
    // Halfway through the fade from 1.0 to 0.5. The frame after this finishes it, so ducking
    // starts from a settled volume.
    EXPECT_NEAR(m_pMusic->GetMusicVolume(), 0.75f, 0.01f);  // 0.25 s fade
    Frame(0.125f);
    m_pMusic->DuckMusic(0.2f);
    Run(0.25f);
    EXPECT_NEAR(m_pMusic->GetMusicVolume(), 0.2f, 0.01f);

    m_pMusic->StopMusic(-1.0f);  // negative: at once
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    Run(0.25f);
    EXPECT_EQ(Streams(), 0);
    EXPECT_EQ(m_pMusic->GetMusicVolume(), -1.0f);

    m_pMusic->EnableMusic(false);
    m_pMusic->PlayMusic(kCalm, true, 0.0f);
    Run(0.25f);
    EXPECT_EQ(Streams(), 0);
    m_pMusic->EnableMusic(true);
    m_pMusic->PlayMusic(kCalm, true, 0.0f);
    Frame(0.125f);
    EXPECT_TRUE(Present(kCalm));
    // Turning music off stops it at once, a track still opening included.
    m_pMusic->PlayMusic(kJingle, false, 0.0f);
    m_pMusic->EnableMusic(false);
    Run(0.25f);
    EXPECT_EQ(Streams(), 0);
    m_pMusic->EnableMusic(true);

    m_pMusic->AddRelaxMusic(kCalm);
    m_pMusic->SetSilentMusic(true);
    m_pMusic->StartRelaxMusic();
    // Longer than the idle countdown, so a manager that still updated would have changed the value
    // checked below.
    Run(25.0f, 1.0f);
    EXPECT_EQ(Streams(), 0);
    EXPECT_EQ(m_pMusic->GetIdleCountdown(), 20.0f);  // Update does nothing
}

TEST_F(MusicManagerTest, CreditsStopEverythingAndFadeTheirTrackIn) {
    m_pMusic->PlayMusic(kCalm, true, 0.0f);
    Frame(0.125f);
    m_state.szMode = "CREDITS";
    // The credits mode alone changes nothing: until the credits report that they have started, the
    // old track plays on and the credits time stays at zero.
    Frame(0.125f);
    EXPECT_TRUE(Present(kCalm));  // not started yet
    EXPECT_EQ(m_pMusic->GetCreditsTime(), 0.0f);
    m_world.bCredits = true;
    Frame(0.125f);
    EXPECT_FALSE(Present(kCalm));
    EXPECT_TRUE(Present("streams/music/in_game/credits.wav"));
    EXPECT_EQ(m_pMusic->GetState(), CMusicManager::E_STATE_SINGLE);
    EXPECT_EQ(m_pMusic->GetCreditsTime(), 0.125f);
    // With the frame that started the track this makes 0.5 s of the 1 s fade, hence half volume.
    Run(0.375f);
    EXPECT_NEAR(Volume("streams/music/in_game/credits.wav"), 0.5f, 0.01f);  // 1 s fade
    m_state.szMode = "MAINMENU";
    Frame(0.125f);
    EXPECT_EQ(m_pMusic->GetCreditsTime(), 0.0f);
}

TEST_F(MusicManagerTest, MainMenuPausesTheGameMusicAndLeavingResumesIt) {
    const char* szTitle = "streams/music/in_game/musica_pantalla_inicial.wav";
    // In this test m_state keeps the mode "INGAME" throughout; pausing and resuming come from
    // these notifications, not from the mode that Update can query.
    m_pMusic->OnGameModeChanged("INGAME");
    m_pMusic->PlayMusic(kCalm, true, 0.0f);
    Frame(0.125f);
    ASSERT_FALSE(Paused(kCalm));

    m_pMusic->OnGameModeChanged("MAINMENU");
    // Checked before any frame has run, so the pause must take effect within the notification
    // itself. The title track, by contrast, needs a frame to open.
    EXPECT_TRUE(Paused(kCalm));
    Frame(0.125f);
    EXPECT_TRUE(Present(szTitle));
    EXPECT_FALSE(Paused(szTitle));
    EXPECT_EQ(Volume(szTitle), 1.0f);
    EXPECT_STREQ(m_pMusic->GetMenuTrackInUse().CStr(), szTitle);

    m_pMusic->OnGameModeChanged("INGAME");
    EXPECT_FALSE(Paused(kCalm));
    Run(0.5f);
    EXPECT_NEAR(Volume(szTitle), 0.5f, 0.01f);  // 1 s fade-out
    // Together with the 0.5 s before, this is 1.125 s, just past the fade's end, so the faded-out
    // title must have been removed and not merely silenced.
    Run(0.625f);
    EXPECT_FALSE(Present(szTitle));

    // The in-game menu has music only while its travel book is open.
    m_pMusic->OnGameModeChanged("INGAME_MENU");
    EXPECT_FALSE(Paused(kCalm));
    m_pMusic->OnGameModeChanged("INGAME");
    // The book must be open before the mode change is announced, as the game music is expected to
    // be paused as soon as that call returns.
    m_world.bTravelBook = true;
    m_pMusic->OnGameModeChanged("INGAME_MENU");
    EXPECT_TRUE(Paused(kCalm));
    Frame(0.125f);
    EXPECT_TRUE(Present("streams/music/in_game/musica_menu.wav"));
}

}  // namespace
