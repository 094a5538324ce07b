// The sound, music and caption family from scripts: sounds by category and
// their rate limit, the entity's positional children, the script stream, the
// listener override, the music switch and lists, and the captions.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/res/ResManager.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/script/SScriptApiTables.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "platform/win32/Clock.h"
#include "script/ScriptApi.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "tests/game/flow/ScenarioFlowTest.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// Game time as the sound manager sees it: the time source set in SetUp reads this variable on
// demand, so a test moves time by assigning to it. SetUp puts it back to 1.0.
float g_fNow = 1.0f;
std::vector<std::string> g_Calls;

// The positional-sound component's answers: the sound each component was set up with.
class CTestEntitySounds : public IEntitySounds {
public:
    // Keeps just the first of the setup's sound names. Setting up the same component again
    // replaces its entry.
    void SetupPositionalSound(CComponent* pSound, const SPositionalSoundSetup& setup) override {
        m_Names[pSound] = setup.m_asSounds[0];
    }
    // Answers with a pointer into the map, or null for a component that was not set up. Map nodes
    // stay where they are when others are added, so the pointer holds until its entry is erased or
    // the map goes.
    const CRntString* GetPositionalSoundName(CComponent* pSound) override {
        auto it = m_Names.find(pSound);
        return it != m_Names.end() ? &it->second : nullptr;
    }
    std::map<CComponent*, CRntString> m_Names;
};

// Runs a sound manager on the FMOD test controls with one bank, "tone", loaded. Tests send Lua
// text through Try or Eval, then read the outcome from the managers and FMOD's channels.
class SoundMusicFunctionsTest : public ScenarioFlowTest {
protected:
    void SetUp() override {
        // The tables go in ahead of the base SetUp and are replaced by empty ones after the base
        // TearDown, so they cover the base fixture's whole life.
        SScriptApiTables tables;
        AddScriptApiTables(tables);
        SetScriptApiTables(tables);
        ScenarioFlowTest::SetUp();
        g_Calls.clear();
        FMOD::test::Reset();
        FMOD::test::SetManualClock(true);
        FMOD::test::SetDrivers({});
        tools::sound::STone tone;
        tone.fSeconds = 0.5f;
        tone.notes = {440.0f};
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.4f, bytes));
        // The file has to be in place before LoadBank below asks for "tone".
        m_Files.Put("sounds/tone.ogg", bytes);
        g_fNow = 1.0f;
        // The lambda captures nothing and reads the namespace variable when called, so a later
        // change to g_fNow counts at once.
        sound::CSoundManager::SetGameTimeSource([] { return g_fNow; });
        sound::CSoundManager::ResetCategoryVolumes();
        m_pSounds = sound::CSoundManager::GetInstance();
        m_pSounds->InitWithDevice(nullptr);
        // The helpers below use the sound system without a null check. A fatal failure here makes
        // gtest skip the test body, while TearDown still runs.
        ASSERT_NE(m_pSounds->GetSoundSystem(), nullptr);
        ASSERT_TRUE(m_pSounds->LoadBank(CRntString("tone")));
        // Hands out the address of a fixture member, so TearDown has to uninstall it before the
        // fixture is destroyed.
        IEntitySounds::Install(&m_EntitySounds);
    }
    // The caption manager holds a voice, which is a sound actor, so it is destroyed ahead of the
    // sound manager; the music manager goes before it too. The global hooks are then cleared so
    // that nothing carries over into the next test.
    void TearDown() override {
        CSubtitleManager::DestroyInstance();
        IEntitySounds::Install(nullptr);
        CMusicManager::DestroyInstance();
        sound::CSoundManager::DestroyInstance();
        base::res::CResManager::Shutdown();
        sound::CSoundManager::SetGameTimeSource(nullptr);
        sound::CSoundManager::ResetCategoryVolumes();
        sound::SetMasterVolumeSource(nullptr);
        FMOD::test::Reset();
        ScenarioFlowTest::TearDown();
        SetScriptApiTables(SScriptApiTables());
    }
    // Runs Lua text; "" or its error.
    static std::string Try(const std::string& code) {
        // On failure Lua leaves the message on its stack. It is copied before the pop, because the
        // pointer from lua_tostring is good only while the value is on the stack.
        if (luaL_dostring(g_pScriptState, code.c_str()) == 0) return "";
        std::string error = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return error;
    }
    // Stores the expression's text in the Lua global r and reads it back, so results compare as
    // strings such as "true" or "E_possnd1". In Lua, tostring raises an error when given no value,
    // so a call that returns nothing is counted with select('#', ...) instead.
    static std::string Eval(const std::string& expression) {
        const std::string error = Try("r = tostring(" + expression + ")");
        if (!error.empty()) return "error: " + error;
        lua_getglobal(g_pScriptState, "r");
        std::string s = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return s;
    }
    // The cast is unchecked: it relies on InitWithDevice having made the FMOD system.
    sound::CSoundSystemFMOD* System() const {
        return static_cast<sound::CSoundSystemFMOD*>(m_pSounds->GetSoundSystem());
    }
    int Playing() const { return m_pSounds->GetSoundSystem()->GetActiveActorCount(); }
    // The mode of the one channel in use; 0 when none is.
    unsigned int PlayingMode() const {
        // Stops at the first channel in use, so the answer is clear only while one sound plays.
        // With none, the 0 has no FMOD_3D bit and would read as a 2D sound, hence the check that
        // Playing() is 1 before this is called.
        for (int i = 0; i < 64; ++i) {
            FMOD::test::SChannelState state;
            if (FMOD::test::GetChannelState(System()->GetFmodSystem(), i, &state) && state.bInUse) return state.mode;
        }
        return 0;
    }

    sound::CSoundManager* m_pSounds = nullptr;
    CTestEntitySounds m_EntitySounds;
};

TEST_F(SoundMusicFunctionsTest, SoundsPlayByCategoryAndRenderIntoTheMixer) {
    // With 0 as second argument the call raises no error yet starts nothing; with 1 it starts one
    // actor.
    ASSERT_EQ(Try("Game.PlaySound('tone', 0, 1)"), "");
    EXPECT_EQ(Playing(), 0);
    ASSERT_EQ(Try("Game.PlaySound('tone', 1, 1)"), "");
    EXPECT_EQ(Playing(), 1);
    // Renders 0.05 s of a 0.5 s tone, so the sound is still running, and the peak shows that real
    // samples reached the mixer.
    const std::vector<float> frames = FMOD::test::RenderSeconds(System()->GetFmodSystem(), 0.05f);
    float fPeak = 0.0f;
    for (float f : frames) fPeak = std::max(fPeak, std::fabs(f));
    EXPECT_GT(fPeak, 0.05f);
    m_pSounds->GetSoundSystem()->ReleaseActors(true);

    // The GUI category plays one sound per 0.1 s of game time.
    struct SCase {
        float fNow;
        int iPlaying;
    };
    // Actors stay between the cases, so the counts add up: 1.0 starts the first, 1.05 comes 0.05 s
    // later and is dropped without an error, and 1.1 is far enough from 1.0 to start the second.
    for (const SCase& c : {SCase{1.0f, 1}, SCase{1.05f, 1}, SCase{1.1f, 2}}) {
        g_fNow = c.fNow;
        ASSERT_EQ(Try("Game.PlayGUISound('tone', 1, 1)"), "");
        EXPECT_EQ(Playing(), c.iPlaying) << c.fNow;
    }
}

TEST_F(SoundMusicFunctionsTest, EntityAndPointSoundsFallBackToTwoDimensionsWhenTheRangeIsReversed) {
    ASSERT_NE(Filed("Bell01"), nullptr);
    ASSERT_EQ(Try("Game.PlayEntitySound('tone', 'Nobody', 1, 100, 200, 1)"), "");
    EXPECT_EQ(Playing(), 0);
    struct SCase {
        const char* pszCall;
        bool b3D;
    };
    // The pair 100, 200 is in order and gives a 3D channel. Reversed as 200, 100, the sound still
    // plays, but without the FMOD_3D bit.
    const SCase aCases[] = {
        {"Game.PlayEntitySound('tone', 'Bell01', 1, 100, 200, 1)", true},
        {"Game.PlayEntitySound('tone', 'Bell01', 1, 200, 100, 1)", false},
        {"Game.PlayPosSound('tone', 1, 2, 3, 1, 100, 200, 1)", true},
        {"Game.PlayPosSound('tone', 1, 2, 3, 1, 200, 100, 1)", false},
    };
    for (const SCase& c : aCases) {
        ASSERT_EQ(Try(c.pszCall), "") << c.pszCall;
        ASSERT_EQ(Playing(), 1) << c.pszCall;
        EXPECT_EQ((PlayingMode() & FMOD_3D) != 0, c.b3D) << c.pszCall;
        // Both the count of 1 and PlayingMode need a single sound, so the actors are released
        // before the next case.
        m_pSounds->GetSoundSystem()->ReleaseActors(true);
    }
}

TEST_F(SoundMusicFunctionsTest, APositionalChildIsMadeOncePerSound) {
    ASSERT_NE(Filed("E"), nullptr);
    const char* pszCreate = "Game.CreateEntityPositionalSound('E', 1, 1, 100, 200, 'tone', 'Node01', false, 0, 0)";
    EXPECT_EQ(Eval(pszCreate), "E_possnd1");
    // select('#', ...) counts returned values: "0" means the repeated call returned nothing at
    // all, whereas a returned nil would give "1".
    EXPECT_EQ(Eval(std::string("select('#', ") + pszCreate + ")"), "0");
    // Another sound on the same entity gets its own child, with the next number in its name.
    EXPECT_EQ(Eval("Game.CreateEntityPositionalSound('E', 1, 1, 100, 200, 'bell', '', false, 0, 0)"), "E_possnd2");
    EXPECT_EQ(Eval("select('#', Game.CreateEntityPositionalSound('Nobody', 1, 1, 1, 2, 'tone', '', false, 0, 0))"),
              "0");
    // Stopped at once, the child goes and the sound may be made again.
    ASSERT_EQ(Try("Game.StopEntityPositionalSound('E', 'tone', 0)"), "");
    // Removal of the stopped child is deferred until pending entities are destroyed.
    m_pManager->DestroyPendingEntities();
    EXPECT_NE(Eval(pszCreate), "nil");
}

TEST_F(SoundMusicFunctionsTest, PlayStreamPlaysOnlyTheExpectedStream) {
    struct SCase {
        const char* pszCall;
        bool bPending;
    };
    // The second name of PlayStream is the one to play, and the first guards it: it must be empty
    // or the same name, ignoring case. So '' with 'b' and 'B' with 'b' go ahead, 'a' with 'b' does
    // not, and an empty name to play is refused.
    const SCase aCases[] = {
        {"Game.PlayStream('a', 'b', false, 1)", false}, {"Game.PlayStreamSound('', false, 1)", false},
        {"Game.PlayStream('', '', false, 1)", false},   {"Game.PlayStream('', 'b', false, 1)", true},
        {"Game.PlayStream('B', 'b', true, 1)", true},   {"Game.PlayStreamSound('c', false, 1)", true},
    };
    for (const SCase& c : aCases) {
        ASSERT_EQ(Try(c.pszCall), "") << c.pszCall;
        EXPECT_EQ(System()->HasPendingStream(), c.bPending) << c.pszCall;
        // Without this, the stream left pending by the fourth row would let the two rows after it
        // pass by themselves.
        m_pSounds->GetSoundSystem()->StopAllStreams();
    }
}

TEST_F(SoundMusicFunctionsTest, TheListenerOverrideFollowsTheModeNames) {
    CEntity* pCamera = Filed("MainCamera");
    auto* pComponent = AddTestComponent<CTestCameraComponent>(pCamera, "CAMERA");
    ASSERT_EQ(m_pManager->GetCamera(), pCamera);
    struct SCase {
        const char* pszMode;
        bool bOverride;
        int32_t iMode;
    };
    // The rows share one component and their order matters: "Elsewhere" is no known mode, so it
    // keeps the 2 left by "OnTarget". "DEFAULT" sets mode 0 but leaves the override on. Letter
    // case is ignored.
    const SCase aCases[] = {
        {"oncamera", true, 1},
        {"OnTarget", true, 2},
        {"Elsewhere", true, 2},
        {"DEFAULT", true, 0},
    };
    for (const SCase& c : aCases) {
        ASSERT_EQ(Try(std::string("Game.OverrideSoundListener('") + c.pszMode + "')"), "") << c.pszMode;
        EXPECT_EQ(pComponent->IsSoundListenerOverridden(), c.bOverride) << c.pszMode;
        EXPECT_EQ(pComponent->GetSoundListenerOverrideMode(), c.iMode) << c.pszMode;
    }
    // The table ends in mode 0, so an override is set first to give the reset something to undo.
    ASSERT_EQ(Try("Game.OverrideSoundListener('OnCamera'); Game.ResetOverrideSoundListener()"), "");
    EXPECT_FALSE(pComponent->IsSoundListenerOverridden());
    EXPECT_EQ(pComponent->GetSoundListenerOverrideMode(), 0);
}

TEST_F(SoundMusicFunctionsTest, MusicSwitchListsAndTheTimeStamp) {
    CMusicManager* pMusic = CMusicManager::GetInstance();
    ASSERT_EQ(Try("Game.PlayMusic('streams/music/theme.wav', true)"), "");
    EXPECT_EQ(pMusic->GetState(), CMusicManager::E_STATE_SINGLE);
    // Switching music off ends the current piece at once, and a play request made while it is off
    // is ignored without an error.
    ASSERT_EQ(Try("Game.EnableMusic(false)"), "");
    EXPECT_EQ(pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    EXPECT_EQ(Eval("Game.IsMusicEnabled()"), "false");
    ASSERT_EQ(Try("Game.PlayMusicWithoutFadeIn('streams/music/theme.wav', true)"), "");
    EXPECT_EQ(pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    ASSERT_EQ(Try("Game.EnableMusic(true)"), "");
    EXPECT_EQ(Eval("Game.IsMusicEnabled()"), "true");

    // The second 'Fight' is not added again and 'Boss' is deleted, which leaves one combat entry
    // and one relax entry.
    ASSERT_EQ(Try("Game.AddCombatMusic('Fight'); Game.AddCombatMusic('Fight'); Game.AddCombatMusic('Boss');"
                  "Game.AddRelaxMusic('Calm'); Game.DelCombatMusic('Boss')"),
              "");
    EXPECT_EQ(pMusic->GetCombatCount(), 1);
    EXPECT_EQ(pMusic->GetRelaxCount(), 1);
    ASSERT_EQ(Try("Game.ClearCombatMusics(); Game.ClearRelaxMusics()"), "");
    EXPECT_EQ(pMusic->GetCombatCount() + pMusic->GetRelaxCount(), 0);

    // Time has to move before the tick; at zero, the comparison below would prove little.
    win32::AdvanceTestClock(50);
    CFrameTimer::GetInstance()->Tick(1.0f);
    const float fNow = CFrameTimer::GetInstance()->GetGameTime();
    ASSERT_GT(fNow, 0.0f);
    // std::to_string keeps six decimals, an error of up to 0.0000005, which the tolerance of 1e-6
    // covers.
    EXPECT_EQ(Eval("math.abs(Game.GetTimeStamp() - " + std::to_string(fNow) + ") < 1e-6"), "true");
}

TEST_F(SoundMusicFunctionsTest, CaptionsAnswerWhetherTheirVoiceStarted) {
    tools::sound::STone tone;
    tone.fSeconds = 0.5f;
    tone.notes = {220.0f};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.4f, bytes));
    // The caption 'CAP_01' finds its voice under "taunts/" in lower case.
    m_Files.Put("sounds/taunts/cap_01.ogg", bytes);
    ASSERT_TRUE(m_pSounds->LoadBank(CRntString("taunts/cap_01.wav")));
    CSubtitleManager* pSubtitles = CSubtitleManager::GetInstance();

    EXPECT_EQ(Eval("Game.PlayCaptionSound('CAP_01', '', true, false, 1)"), "true");
    ASSERT_NE(pSubtitles->GetVoice(), nullptr);
    EXPECT_STREQ(pSubtitles->GetVoice()->GetName().CStr(), "taunts/cap_01.wav");
    EXPECT_FALSE(pSubtitles->GetVoice()->IsPositional());
    EXPECT_EQ(pSubtitles->GetSpeaker(), nullptr) << "scripts name no speaker";
    // A sixth argument makes the call fail before it interrupts anything, so the earlier voice is
    // still playing.
    EXPECT_EQ(Eval("Game.PlayCaptionSound('CAP_01', '', true, false, 1, 'extra')"), "false");
    EXPECT_EQ(Playing(), 1);
    // A caption whose voice the data lacks does not start; its interrupt has stopped the one before.
    EXPECT_EQ(Eval("Game.PlayCaptionSound('CAP_02', '', true, false, 1)"), "false") << "no such voice";
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Eval("Game.PlayCaptionSound('CAP_01', '', false, false, 1)"), "true");

    // Positional: the speaker by name, the node, interrupt, volume and the two distances.
    CEntity* pHero = Filed("Hero");
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(Eval("Game.PlayCaptionSoundPositional('CAP_01', '', 'Hero', 'Head', true, 1, 200, 300)"), "true");
    EXPECT_EQ(Playing(), 1) << "the voice before was interrupted";
    sound::ISoundActor* pVoice = pSubtitles->GetVoice();
    ASSERT_NE(pVoice, nullptr);
    EXPECT_TRUE(pVoice->IsPositional());
    float fMax = 0.0f;
    float fMin = 0.0f;
    // The maximum comes out first here, while the script passes the smaller distance first: 200,
    // then 300.
    pVoice->GetDistanceRange(fMax, fMin);
    EXPECT_EQ(fMin, 200.0f);
    EXPECT_EQ(fMax, 300.0f);
    EXPECT_EQ(pSubtitles->GetSpeaker(), pHero);
    EXPECT_EQ(Eval("Game.PlayCaptionSoundPositional('CAP_01', '', 'Nobody', 'Head', false, 1, 2, 3)"), "false");
    EXPECT_EQ(Try("Game.HideSubtitles()"), "");
    // pSubtitles must not be used past this point. TearDown calls DestroyInstance again, so a
    // second call has to be harmless.
    CSubtitleManager::DestroyInstance();
}

}  // namespace
