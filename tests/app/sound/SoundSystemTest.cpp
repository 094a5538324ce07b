// The sound system on the mixer: start-up choices, the stream path, actors
// and their sweep, streams from the stream pack, pending streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/log/Log.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundActorFMOD.h"
#include "services/sound/SoundStreamFMOD.h"
#include "services/sound/SoundSystemWIN.h"
#include "tools/pack/PackWriter.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

namespace {

using base::math::CVector3D;
using sound::CSoundActorFMOD;
using sound::CSoundSystemWIN;
using sound::ISoundActor;

// Encodes a 440 Hz tone in memory, so the tests need no sound files on disk. The length matters:
// tests that wait for a one-shot to end render slightly more than fSeconds.
std::vector<uint8_t> MakeOgg(float fSeconds, int iChannels = 1) {
    tools::sound::STone tone;
    tone.iChannels = iChannels;
    tone.fSeconds = fSeconds;
    tone.notes = {440.0f};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), iChannels, tone.iRate, 0.4f, bytes));
    return bytes;
}

// Stands in for the game. Tests change the fields between updates to steer the sound system: the
// loading screen and pause flags hold back the sweep of silent actors, and szMode decides whether
// pitch applies. It starts as an empty string, so pitch is off until a test sets "INGAME".
struct SGameState : sound::ISoundGameState {
    bool IsLoadingScreenActive() const override { return bLoading; }
    const char* GetCurrentModeName() const override { return szMode; }
    bool IsCurrentModePaused() const override { return bPaused; }
    bool bLoading = false;
    bool bPaused = false;
    const char* szMode = "";
};

// A sound resource over Ogg bytes.
base::res::CRes* MakeResource(const std::vector<uint8_t>& bytes, const char* szName = "sounds/tone.ogg") {
    // The bytes are copied into the buffer, so callers may pass a temporary vector. The buffer
    // goes into the resource, and the tests delete just the resource.
    auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(base::mem::E_ALLOC_APP, uint32_t(bytes.size()),
                                                                   nullptr, 16u, uint32_t(base::mem::E_ALLOC_SOUND));
    // An empty vector may give a null data pointer, which memcpy does not accept even for a size
    // of 0.
    if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
    return base::mem::New<base::res::CRes>(base::mem::E_ALLOC_RES, pBuffer, base::global::CStrId(szName));
}

// Owns the system, the pack device and one half-second tone shared by the actors. Neither the
// device nor the system exists until a test calls Start or StartWithStreams, so each test can set
// drivers, versions and injected errors first.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::log::SetSink(&base::log::SilentSink);
        FMOD::test::Reset();
        // With the manual clock, playback moves forward through RenderSeconds, so the end of a
        // sound does not depend on how fast the machine runs the test.
        FMOD::test::SetManualClock(true);
        // An empty driver list leads to the no-sound output, so the tests run on machines without
        // a sound card.
        FMOD::test::SetDrivers({});
        sound::SetSoundGameState(&m_state);
        m_pResource = MakeResource(MakeOgg(0.5f));
    }
    void TearDown() override {
        // The system goes first, while the pack its streams read from and the resource its actors
        // were made from still exist. Tests that delete the system themselves must set the pointer
        // back to null, or it would be deleted twice here.
        if (m_pSystem != nullptr) base::mem::Delete(m_pSystem);
        if (m_pDevice != nullptr) {
            m_pDevice->Unmount();
            base::mem::Delete(m_pDevice);
        }
        base::mem::Delete(m_pResource);
        sound::SetSoundGameState(nullptr);
        sound::SetMasterVolumeSource(nullptr);
        FMOD::test::Reset();
        base::log::SetSink(nullptr);
        // Comes after the system is deleted, because a running system with open streams still
        // holds live sounds.
        EXPECT_EQ(FMOD::test::GetLiveSoundCount(), 0);
    }

    // A system on a stream pack holding the named Ogg files, initialised.
    void StartWithStreams(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
        tools::pack::CPackWriter writer;
        for (const auto& file : files) ASSERT_TRUE(writer.AddEntry(file.first, file.second.data(), file.second.size()));
        // One pack per case: cases run in parallel in one working folder.
        const std::string sPack =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pack";
        ASSERT_TRUE(writer.Write(sPack.c_str()));
        m_pDevice = base::mem::New<base::file::CPackDeviceWin>(
            base::mem::E_ALLOC_APP, base::global::CStrId("packstream"), base::global::CStrId(sPack.c_str()));
        ASSERT_TRUE(m_pDevice->Mount());
        // Start passes m_pDevice to the new system, so the pack has to be written and mounted
        // before this call.
        Start();
    }
    // ASSERT_TRUE needs a function that returns void; when it fails it leaves this helper, not the
    // calling test. Without StartWithStreams the device is null, which is enough for actors, as
    // they play from a resource in memory.
    void Start() {
        m_pSystem = base::mem::New<CSoundSystemWIN>(base::mem::E_ALLOC_SOUND, m_pDevice);
        ASSERT_TRUE(m_pSystem->Init());
    }
    // Reads what the mixer holds for a channel, not what the actor or stream has stored, so a test
    // can tell a setting that was kept from one that was applied.
    FMOD::test::SChannelState Channel(int iIndex) {
        FMOD::test::SChannelState state;
        EXPECT_TRUE(FMOD::test::GetChannelState(m_pSystem->GetFmodSystem(), iIndex, &state));
        return state;
    }
    // Creates and starts an actor on the shared resource. The system keeps ownership and its sweep
    // may delete the actor in a later Update, so a test that needs to know whether it still exists
    // must hold a weak reference.
    CSoundActorFMOD* PlayNew(const char* szName, bool bLoop = false) {
        auto* pActor = static_cast<CSoundActorFMOD*>(m_pSystem->CreateActor(m_pResource, szName));
        EXPECT_NE(pActor, nullptr);
        if (pActor != nullptr) {
            EXPECT_TRUE(m_pSystem->PlayActor(pActor, bLoop));
        }
        return pActor;
    }

    SGameState m_state;
    base::res::CRes* m_pResource = nullptr;
    base::file::CPackDeviceWin* m_pDevice = nullptr;
    CSoundSystemWIN* m_pSystem = nullptr;
};

TEST_F(SoundSystemTest, InitChoosesOutputAndFormatFromTheDrivers) {
    // No driver: the no-sound output, and Init succeeds.
    Start();
    FMOD_OUTPUTTYPE eOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    m_pSystem->GetFmodSystem()->getOutput(&eOutput);
    EXPECT_EQ(eOutput, FMOD_OUTPUTTYPE_NOSOUND);
    // CSoundSystemFMOD on its own answers false from Init, unlike the CSoundSystemWIN that has
    // just started.
    EXPECT_FALSE(sound::CSoundSystemFMOD().Init());
    base::mem::Delete(m_pSystem);
    m_pSystem = nullptr;

    struct SCase {
        const char* szDriver;
        FMOD_CAPS caps;
        int iRate;
        FMOD_SOUND_FORMAT eFormat;
        unsigned int uDspLength;
        int iDspBuffers;
    } cases[] = {
        {"SigmaTel High Definition Audio", FMOD_CAPS_NONE, 48000, FMOD_SOUND_FORMAT_PCMFLOAT, 1024, 4},
        {"Plain Card", FMOD_CAPS_HARDWARE_EMULATED, 48000, FMOD_SOUND_FORMAT_PCM16, 1024, 10},
    };
    for (const SCase& c : cases) {
        // Init reads the driver list, so it must be set before Start. Each row has its own system,
        // deleted at the end of the loop, and the reported quad speaker mode must be taken over in
        // both.
        FMOD::test::SetDrivers({{c.szDriver, c.caps, FMOD_SPEAKERMODE_QUAD}});
        Start();
        FMOD::System* pFmod = m_pSystem->GetFmodSystem();
        int iRate = 0;
        FMOD_SOUND_FORMAT eFormat = FMOD_SOUND_FORMAT_NONE;
        pFmod->getSoftwareFormat(&iRate, &eFormat, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(iRate, c.iRate) << c.szDriver;
        EXPECT_EQ(eFormat, c.eFormat) << c.szDriver;
        unsigned int uLength = 0;
        int iBuffers = 0;
        pFmod->getDSPBufferSize(&uLength, &iBuffers);
        // The buffer count sets the latency: at 48000 Hz, 4 buffers of 1024 samples hold about 85
        // ms, and the 10 buffers for the driver with emulated hardware hold about 213 ms.
        EXPECT_EQ(uLength, c.uDspLength) << c.szDriver;
        EXPECT_EQ(iBuffers, c.iDspBuffers) << c.szDriver;
        FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_RAW;
        pFmod->getSpeakerMode(&eMode);
        EXPECT_EQ(eMode, FMOD_SPEAKERMODE_QUAD) << c.szDriver;
        base::mem::Delete(m_pSystem);
        m_pSystem = nullptr;
    }

    // The output buffer fails once: stereo, then a second init.
    FMOD::test::InjectError("System::init", FMOD_ERR_OUTPUT_CREATEBUFFER);
    Start();
    FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_RAW;
    m_pSystem->GetFmodSystem()->getSpeakerMode(&eMode);
    EXPECT_EQ(eMode, FMOD_SPEAKERMODE_STEREO);
    base::mem::Delete(m_pSystem);
    m_pSystem = nullptr;

    // A different error is not retried: a second attempt would succeed, as above, so a false
    // answer means there was none. Start is not used because it asserts that Init succeeds.
    FMOD::test::InjectError("System::init", FMOD_ERR_OUTPUT_INIT);
    m_pSystem = base::mem::New<CSoundSystemWIN>(base::mem::E_ALLOC_SOUND, nullptr);
    EXPECT_FALSE(m_pSystem->Init());
}

// The log sink is a plain function without state of its own, so the lines are collected in a
// global, which a test must clear before it records.
std::vector<std::string> g_errorLines;
void RecordErrors(base::log::ELevel eLevel, const char* szChannel, const char* szLine) {
    if (eLevel == base::log::ELevel::Error) g_errorLines.push_back(std::string(szChannel) + ": " + szLine);
}

TEST_F(SoundSystemTest, OldMixerVersionIsRefusedWithTheMessage) {
    // One below the required 00044412, so the check is tested right at its limit. Both numbers
    // appear in the message as eight hexadecimal digits.
    FMOD::test::SetReportedVersion(0x00044411);
    m_pSystem = base::mem::New<CSoundSystemWIN>(base::mem::E_ALLOC_SOUND, nullptr);
    g_errorLines.clear();
    // The recording sink is installed just around Init and replaced before the comparison, so no
    // other lines get into the list.
    base::log::SetSink(&RecordErrors);
    EXPECT_FALSE(m_pSystem->Init());
    base::log::SetSink(&base::log::SilentSink);
    EXPECT_EQ(g_errorLines,
              std::vector<std::string>{
                  "sound: Error! You are using an old version of FMOD 00044411. This program requires 00044412"});
}

TEST_F(SoundSystemTest, StreamPathRule) {
    Start();
    struct SCase {
        const char* szName;
        const char* szPath;
    } cases[] = {
        {"streams/music/in_game/credits.wav", "sounds/streams/music/in_game/credits.ogg"},
        {"Streams\\Taunts\\Hero.Intro.WAV", "sounds/streams/taunts/hero.ogg"},
        {"plain", "sounds/plain.ogg"},
        {"", "sounds/.ogg"},
    };
    // Second row: the name is lowercased, backslashes become slashes, and the text is cut at the
    // dot before "Intro", not the one before "WAV". With "sounds/" in front and ".ogg" behind,
    // that gives "sounds/streams/taunts/hero.ogg". An empty name gets no special treatment. The
    // returned string and the out parameter must agree.
    for (const SCase& c : cases) {
        base::global::CRntString sPath;
        EXPECT_STREQ(m_pSystem->BuildStreamPath(sPath, c.szName).CStr(), c.szPath) << c.szName;
        m_pSystem->GetStreamPath(sPath, c.szName);
        EXPECT_STREQ(sPath.CStr(), c.szPath) << c.szName;
    }
}

// The limit of three counts existing actors per name, playing or not: none of these is ever
// started. A fourth "Hit" is refused while "Step" is still accepted, and releasing one "Hit" frees
// its place for another.
TEST_F(SoundSystemTest, AtMostThreeActorsShareAName) {
    Start();
    EXPECT_EQ(m_pSystem->CreateActor(nullptr, "Hit"), nullptr);
    ISoundActor* apActors[3];
    // The loop variable is a reference to the array slot, so each created actor is stored for the
    // release further down.
    for (ISoundActor*& pActor : apActors) {
        pActor = m_pSystem->CreateActor(m_pResource, "Hit");
        ASSERT_NE(pActor, nullptr);
    }
    EXPECT_EQ(m_pSystem->CreateActor(m_pResource, "Hit"), nullptr);
    EXPECT_NE(m_pSystem->CreateActor(m_pResource, "Step"), nullptr);
    EXPECT_TRUE(m_pSystem->ReleaseActor(apActors[1]));
    EXPECT_NE(m_pSystem->CreateActor(m_pResource, "Hit"), nullptr);
    EXPECT_FALSE(m_pSystem->ReleaseActor(nullptr));
    EXPECT_FALSE(m_pSystem->ReleaseActor(apActors[1]));  // already gone: not deleted twice

    // Damaged or empty sound data: no actor, and a line naming the file, once.
    base::log::CLogCapture lines("sound");
    // 300 equal bytes are not an Ogg stream, so this resource fails in decoding, while the empty
    // one is refused with a message of its own.
    base::res::CRes* pBad = MakeResource(std::vector<uint8_t>(300, 0x4F), "sounds/room/bad.ogg");
    base::res::CRes* pEmpty = MakeResource({}, "sounds/room/empty.ogg");
    // The second round repeats both failures. Four refused actors must still give just two lines,
    // one for each file.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_pSystem->CreateActor(pBad, "Bad"), nullptr);
        EXPECT_EQ(m_pSystem->CreateActor(pEmpty, "Empty"), nullptr);
    }
    std::vector<std::string> named;
    // Counts just the lines that contain the folder of the two bad files, so that other messages
    // on the channel do not disturb the result.
    for (const std::string& line : lines.Lines())
        if (line.find("sounds/room/") != std::string::npos) named.push_back(line);
    ASSERT_EQ(named.size(), 2u) << lines.Text();
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The reason after the colon is left open.
    EXPECT_EQ(named[0].rfind("sound \"Bad\" (\"sounds/room/bad.ogg\") cannot be played: ", 0), 0u) << lines.Text();
    EXPECT_EQ(named[1], "sound \"Empty\" (\"sounds/room/empty.ogg\") is empty; it is not played");
    // No actor was made from either resource, so both can be deleted while the system is still
    // running.
    base::mem::Delete(pBad);
    base::mem::Delete(pEmpty);
}

TEST_F(SoundSystemTest, PlayActorSetsTheChannelAndVolumesFollow) {
    Start();
    auto* pActor = static_cast<CSoundActorFMOD*>(m_pSystem->CreateActor(m_pResource, "Door"));
    pActor->SetVolume(0.4f);  // no channel yet: only stored
    EXPECT_EQ(pActor->GetVolume(), 0.4f);
    // Positions and distances are given to the mixer divided by 100: an x of 100 becomes 1.0 and a
    // z of 300 becomes 3.0.
    pActor->SetPosition(CVector3D(100.0f, 200.0f, 300.0f));
    // The maximum comes first and the minimum second. Divided by 100, 3000 and 100 arrive at the
    // channel as a maximum of 30 and a minimum of 1.
    pActor->SetDistanceRange(3000.0f, 100.0f);
    ASSERT_TRUE(m_pSystem->PlayActor(pActor, true));
    EXPECT_TRUE(m_pSystem->IsActorPlaying(pActor));
    EXPECT_EQ(m_pSystem->GetActiveActorCount(), 1);
    FMOD::test::SChannelState state = Channel(pActor->GetChannelIndex());
    EXPECT_EQ(state.mode & (FMOD_3D | FMOD_3D_LINEARROLLOFF | FMOD_LOOP_NORMAL),
              FMOD_MODE(FMOD_3D | FMOD_3D_LINEARROLLOFF | FMOD_LOOP_NORMAL));
    EXPECT_FLOAT_EQ(state.position.x, 1.0f);
    EXPECT_FLOAT_EQ(state.position.z, 3.0f);
    EXPECT_FLOAT_EQ(state.fMinDistance, 1.0f);
    EXPECT_FLOAT_EQ(state.fMaxDistance, 30.0f);
    // The test never sets a pan level; 0.3 is what a positional actor gets by itself.
    EXPECT_FLOAT_EQ(state.fPanLevel, 0.3f);
    EXPECT_FLOAT_EQ(state.fVolume, 0.4f);
    EXPECT_FALSE(state.bPaused);

    // Mute silences the channel without losing the stored volume, so Unmute can bring back the 0.4
    // set before the actor was played.
    pActor->Mute();
    EXPECT_EQ(Channel(pActor->GetChannelIndex()).fVolume, 0.0f);
    pActor->Unmute();
    EXPECT_FLOAT_EQ(Channel(pActor->GetChannelIndex()).fVolume, 0.4f);

    // Pitch applies only in the mode "INGAME", scaled unless the actor ignores the time scale.
    auto* p2D = static_cast<CSoundActorFMOD*>(m_pSystem->CreateActor(m_pResource, "Bell"));
    p2D->SetPositional(false);
    p2D->SetPitch(2.0f);
    m_pSystem->SetPitchScale(0.5f);
    ASSERT_TRUE(m_pSystem->PlayActor(p2D, false));
    // The mode is still an empty string, so neither the pitch of 2.0 nor the scale of 0.5 reaches
    // the channel, and it plays at its base rate of 48000.
    EXPECT_FLOAT_EQ(Channel(p2D->GetChannelIndex()).fFrequency, 48000.0f);
    EXPECT_TRUE(Channel(p2D->GetChannelIndex()).mode & FMOD_2D);
    m_state.szMode = "INGAME";
    ASSERT_TRUE(m_pSystem->PlayActor(p2D, false));
    EXPECT_FLOAT_EQ(Channel(p2D->GetChannelIndex()).fFrequency, 48000.0f);  // 2.0 * 0.5
    // The previous case cannot tell a scaled pitch from an ignored one, since 2.0 * 0.5 is 1. Here
    // 48000 * 1.5 * 0.5 gives 36000, and with the time scale ignored below, 48000 * 1.5 gives
    // 72000.
    p2D->SetPitch(1.5f);
    ASSERT_TRUE(m_pSystem->PlayActor(p2D, false));
    EXPECT_FLOAT_EQ(Channel(p2D->GetChannelIndex()).fFrequency, 36000.0f);
    p2D->SetIgnoreTimeScale(true);
    ASSERT_TRUE(m_pSystem->PlayActor(p2D, false));
    EXPECT_FLOAT_EQ(Channel(p2D->GetChannelIndex()).fFrequency, 72000.0f);

    // When the channel cannot be set up, PlayActor answers false but does not delete the actor, so
    // it can still be released by hand.
    FMOD::test::InjectError("Channel::setMode", FMOD_ERR_INTERNAL);
    auto* pFailed = m_pSystem->CreateActor(m_pResource, "Fail");
    EXPECT_FALSE(m_pSystem->PlayActor(pFailed, false));
    EXPECT_TRUE(m_pSystem->ReleaseActor(pFailed));
}

TEST_F(SoundSystemTest, SweepReleasesSilentFadedEndedAndMarkedActors) {
    Start();
    CSoundActorFMOD* pSilent = PlayNew("Silent", true);
    CSoundActorFMOD* pFading = PlayNew("Fading", true);
    CSoundActorFMOD* pShort = PlayNew("Short");
    CSoundActorFMOD* pMarked = PlayNew("Marked", true);
    CSoundActorFMOD* pKept = PlayNew("Kept", true);
    // The sweep deletes the actor, after which the raw pointer must not be used. The weak
    // reference can still be asked and then reads null.
    base::global::CWeakPtr<ISoundActor> weakSilent(pSilent->GetWeakRef());
    pSilent->SetVolume(0.0f);
    pFading->FadeOut(1.5f);
    pMarked->MarkCutsceneSound();

    // A paused game mode stops the silence clock.
    m_state.bPaused = true;
    // 1.8 seconds at volume 0 would be more than enough for the sweep, as the steps below show,
    // but the actor stays because paused time does not count as silence.
    for (int i = 0; i < 3; ++i) m_pSystem->Update(0.6f);
    EXPECT_EQ(weakSilent.Get(), pSilent);
    m_state.bPaused = false;

    // The first 0.6 seconds of unpaused silence are too short for a release and 1.2 seconds are
    // enough, so the limit lies between the two.
    m_pSystem->Update(0.6f);
    EXPECT_EQ(weakSilent.Get(), pSilent);
    m_pSystem->Update(0.6f);  // 1.2 s silent
    EXPECT_EQ(weakSilent.Get(), nullptr);

    // The fade-out reached 1.8 of 1.5 s, and the 0.5 s one-shot ended in rendered time.
    std::vector<float> out = FMOD::test::RenderSeconds(m_pSystem->GetFmodSystem(), 0.6f);
    // A step of 0 seconds still runs the sweep, which picks up the ended one-shot without moving
    // the other clocks.
    m_pSystem->Update(0.0f);
    // The marked and the kept actor are left. Both loop at full volume, so the first can go just
    // because of its mark.
    EXPECT_EQ(m_pSystem->GetActiveActorCount(), 2);
    m_pSystem->ReleaseMarkedActors();
    EXPECT_EQ(m_pSystem->GetActiveActorCount(), 1);
    EXPECT_TRUE(m_pSystem->IsActorPlaying(pKept));
    (void)pShort;

    // Not playing actors go with ReleaseActors(false); all of them with true.
    ISoundActor* pIdle = m_pSystem->CreateActor(m_pResource, "Idle");
    base::global::CWeakPtr<ISoundActor> weakIdle(pIdle->GetWeakRef());
    m_pSystem->ReleaseActors(false);
    EXPECT_EQ(weakIdle.Get(), nullptr);
    EXPECT_TRUE(m_pSystem->IsActorPlaying(pKept));
    // Must be read before the release, because ReleaseActors(true) deletes the actor. The channel
    // is then checked to show that the mixer stopped it too.
    int iChannel = pKept->GetChannelIndex();
    m_pSystem->ReleaseActors(true);
    EXPECT_EQ(m_pSystem->GetActiveActorCount(), 0);
    EXPECT_FALSE(Channel(iChannel).bInUse);
}

// A one-shot that ended and was swept still counts as started; the starts are
// kept per name, and a shut-down system forgets them.
TEST_F(SoundSystemTest, StartsAreCountedPerNameAfterTheSoundHasEnded) {
    Start();
    // A name that was never started answers 0, and so does a null name below.
    EXPECT_EQ(m_pSystem->GetStartedActorCount("Short"), 0);
    PlayNew("Short");
    PlayNew("Long", true);
    // The 0.5 s one-shot ends in rendered time and the sweep releases it.
    FMOD::test::RenderSeconds(m_pSystem->GetFmodSystem(), 0.6f);
    m_pSystem->Update(0.0f);
    // The one that remains is "Long", which loops and so does not end with the rendered time.
    EXPECT_EQ(m_pSystem->GetActiveActorCount(), 1);
    EXPECT_EQ(m_pSystem->GetPlayingActorCount("Short"), 0);
    EXPECT_EQ(m_pSystem->GetStartedActorCount("Short"), 1);
    PlayNew("Short");
    EXPECT_EQ(m_pSystem->GetStartedActorCount("Short"), 2);
    EXPECT_EQ(m_pSystem->GetStartedActorCount("Long"), 1);
    EXPECT_EQ(m_pSystem->GetStartedActorCount(nullptr), 0);
    // After Shutdown the system object still exists and can be asked. TearDown deletes it later,
    // so shutting down twice has to work.
    m_pSystem->Shutdown();
    EXPECT_EQ(m_pSystem->GetStartedActorCount("Short"), 0);
}

TEST_F(SoundSystemTest, LoadingScreenKeepsActorsAndStillFadesStreams) {
    StartWithStreams({{"sounds/theme.ogg", MakeOgg(2.0f, 2)}});
    CSoundActorFMOD* pActor = PlayNew("Quiet", true);
    pActor->SetVolume(0.0f);
    ASSERT_TRUE(m_pSystem->CreateStream("Theme", false, true));
    // A new stream has volume 0 until its first update. Without this step the fade would start
    // from silence and not from full volume.
    m_pSystem->Update(0.0f);
    m_pSystem->FadeStream("Theme", 1.0f, 0.0f);
    m_state.bLoading = true;
    // Half a second brings the 1-second fade half way, the next step takes it to 0 and stops the
    // stream, and the third pass releases it. The actor is silent for these 2.5 seconds too, but
    // it is kept while the loading screen is up.
    m_pSystem->Update(0.5f);
    m_pSystem->Update(1.0f);
    m_pSystem->Update(1.0f);
    EXPECT_EQ(m_pSystem->GetActiveActorCount(), 1);
    EXPECT_FALSE(m_pSystem->IsStreamPresent("Theme"));  // faded to 0, stopped and released
    m_state.bLoading = false;
    // With the loading screen gone, 1.1 seconds of silence are over the limit and the actor is
    // swept.
    m_pSystem->Update(1.1f);
    EXPECT_EQ(m_pSystem->GetActiveActorCount(), 0);
}

TEST_F(SoundSystemTest, MusicAtSevenTenthsSpeechAtFullVolume) {
    StartWithStreams(
        {{"sounds/streams/music/in_game/credits.ogg", MakeOgg(1.0f, 2)}, {"sounds/voice/hero01.ogg", MakeOgg(0.5f)}});
    // False as the last argument opens the stream in the background. The call succeeds at once,
    // but the stream can be found by name just after the open has finished and an Update has taken
    // it over, so both steps below are needed.
    ASSERT_TRUE(m_pSystem->CreateStream("streams/music/in_game/credits.wav", true, false));
    EXPECT_TRUE(m_pSystem->HasPendingStream());
    EXPECT_FALSE(m_pSystem->IsStreamPresent("streams/music/in_game/credits.wav"));
    FMOD::test::WaitForOpens(m_pSystem->GetFmodSystem());
    m_pSystem->Update(0.016f);
    ASSERT_TRUE(m_pSystem->IsStreamPresent("streams/music/in_game/credits.wav"));
    EXPECT_FALSE(m_pSystem->IsStreamPresent("streams/music/in_game/CREDITS.wav"));  // case-sensitive
    sound::CSoundStreamFMOD* pMusic = m_pSystem->FindStream("streams/music/in_game/credits.wav");
    FMOD::test::SChannelState music = Channel(pMusic->GetChannelIndex());
    EXPECT_FLOAT_EQ(music.fVolume, 0.7f);
    EXPECT_EQ(music.iPriority, 0);
    EXPECT_TRUE(music.mode & FMOD_LOOP_NORMAL);
    EXPECT_EQ(music.pUserData, nullptr);
    m_pSystem->MuteMusic();
    // MuteMusic reaches the channel in the next Update. The channel stays in use at volume 0, so
    // the music goes on silently and is not stopped.
    m_pSystem->Update(0.016f);
    music = Channel(pMusic->GetChannelIndex());
    EXPECT_EQ(music.fVolume, 0.0f);
    EXPECT_TRUE(music.bInUse);
    m_pSystem->UnmuteMusic();

    // The pack entry is lowercase: the file path ignores the case of the name, but the stream
    // keeps the name as given and must be looked up with the same case. True as the last argument
    // opens it within the call, so no wait is needed.
    ASSERT_TRUE(m_pSystem->CreateStream("Voice/Hero01.wav", true, true));
    sound::CSoundStreamFMOD* pVoice = m_pSystem->FindStream("Voice/Hero01.wav");
    ASSERT_NE(pVoice, nullptr);
    EXPECT_TRUE(pVoice->IsImmediate());
    m_pSystem->Update(0.016f);
    FMOD::test::SChannelState voice = Channel(pVoice->GetChannelIndex());
    EXPECT_FLOAT_EQ(voice.fVolume, 1.0f);
    // The second argument is true for the voice as it was for the music, yet just the music
    // channel loops.
    EXPECT_TRUE(voice.mode & FMOD_LOOP_OFF);  // never loops
    EXPECT_EQ(m_pSystem->GetStreamCount(), 2);

    EXPECT_FLOAT_EQ(m_pSystem->GetStreamVolume("Voice/Hero01.wav"), 1.0f);
    // -1 marks an unknown name, which a real volume of 0 could not do.
    EXPECT_EQ(m_pSystem->GetStreamVolume("Nobody"), -1.0f);
    EXPECT_FALSE(m_pSystem->StopStream("Nobody"));
    m_pSystem->PauseAllStreams();
    EXPECT_TRUE(Channel(pVoice->GetChannelIndex()).bPaused);
    m_pSystem->ResumeAllStreams();
    EXPECT_FALSE(Channel(pVoice->GetChannelIndex()).bPaused);

    // The voice ends in rendered time; marked finished, then released on the next pass.
    FMOD::test::RenderSeconds(m_pSystem->GetFmodSystem(), 0.6f);
    m_pSystem->Update(0.016f);
    m_pSystem->Update(0.016f);
    EXPECT_FALSE(m_pSystem->IsStreamPresent("Voice/Hero01.wav"));
    EXPECT_TRUE(m_pSystem->IsStreamPresent("streams/music/in_game/credits.wav"));

    // An immediate open reports a missing file at once, while a background open of the same name
    // succeeds and fails later in Update.
    EXPECT_FALSE(m_pSystem->CreateStream("Missing", false, true));
    m_pSystem->MuteMaster();
    FMOD::ChannelGroup* pMaster = nullptr;
    m_pSystem->GetFmodSystem()->getMasterChannelGroup(&pMaster);
    float fMaster = 1.0f;
    pMaster->getVolume(&fMaster);
    EXPECT_EQ(fMaster, 0.0f);
    float fCategory = 0.8f;
    // The source is set while the master is muted, so UnmuteMaster has to read it: the level comes
    // back as 0.8, not as the 1.0 from before.
    sound::SetMasterVolumeSource(&fCategory);
    m_pSystem->UnmuteMaster();
    pMaster->getVolume(&fMaster);
    EXPECT_FLOAT_EQ(fMaster, 0.8f);
    // The debug prints are just run while a stream is present; their text is not checked.
    m_pSystem->DebugPrintStreams();
    m_pSystem->DebugPrintChannels();
}

// There is room for one pending stream. Creating a second one before the first has been taken over
// drops the first, together with its sound.
TEST_F(SoundSystemTest, ReplacedOrFailedPendingStreamsAreReleased) {
    StartWithStreams({{"sounds/a.ogg", MakeOgg(1.0f)}, {"sounds/b.ogg", MakeOgg(1.0f)}});
    // The live count is compared with this starting value, so sounds the system may hold for
    // itself do not matter.
    int iBefore = FMOD::test::GetLiveSoundCount();
    ASSERT_TRUE(m_pSystem->CreateStream("A", false, false));
    ASSERT_TRUE(m_pSystem->CreateStream("B", false, false));
    EXPECT_EQ(FMOD::test::GetLiveSoundCount(), iBefore + 1);  // A's sound went with its pending record
    FMOD::test::WaitForOpens(m_pSystem->GetFmodSystem());
    m_pSystem->Update(0.0f);
    EXPECT_FALSE(m_pSystem->IsStreamPresent("A"));
    EXPECT_TRUE(m_pSystem->IsStreamPresent("B"));

    // Answers true because nothing has failed yet. Update finds the failed open and drops the
    // pending record, leaving B as the one live sound above the starting count.
    ASSERT_TRUE(m_pSystem->CreateStream("Missing", false, false));  // opens in the background
    FMOD::test::WaitForOpens(m_pSystem->GetFmodSystem());
    m_pSystem->Update(0.0f);
    EXPECT_FALSE(m_pSystem->HasPendingStream());
    EXPECT_FALSE(m_pSystem->IsStreamPresent("Missing"));
    EXPECT_EQ(FMOD::test::GetLiveSoundCount(), iBefore + 1);

    m_pSystem->StopAllStreams();
    // StopAllStreams leaves the streams to be released by the next Update, which brings the live
    // count back to its start.
    m_pSystem->Update(0.0f);
    EXPECT_EQ(m_pSystem->GetStreamCount(), 0);
    EXPECT_EQ(FMOD::test::GetLiveSoundCount(), iBefore);
}

TEST_F(SoundSystemTest, DeletedActorReadsNullThroughItsWeakReference) {
    Start();
    ISoundActor* pActor = m_pSystem->CreateActor(m_pResource, "Gone");
    base::global::CWeakPtr<ISoundActor> weak(pActor->GetWeakRef());
    // Asking again gives the reference that the weak pointer already holds, so every holder sees
    // the actor disappear at the same moment.
    EXPECT_EQ(pActor->GetWeakRef(), weak.GetTarget());
    EXPECT_EQ(weak.Get(), pActor);
    // Shutdown deletes the actor and the mixer but not the system object. Later calls must
    // therefore cope with a missing mixer: CreateActor answers null and Update returns without
    // work.
    m_pSystem->Shutdown();
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_EQ(m_pSystem->GetFmodSystem(), nullptr);
    EXPECT_EQ(m_pSystem->CreateActor(m_pResource, "After"), nullptr);
    m_pSystem->Update(0.1f);  // nothing to do, no crash
}

}  // namespace
