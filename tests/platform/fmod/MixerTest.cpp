// The mixer on rendered buffers: volume, pan, one-shot and looped lengths,
// sums, 3-D attenuation, groups, streams from files, damaged data and the
// test controls.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "base/log/Log.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

namespace {

using FMOD::test::RenderSeconds;

// Encodes a tone as Ogg Vorbis in memory, with fFrequency as the first note and extraNotes after
// it. The sample rate is the default of STone, which the length checks below take to be 48000. A
// failed encode is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::vector<uint8_t> MakeOgg(float fFrequency, float fSeconds, int iChannels = 1, float fAmplitude = 0.5f,
                             std::vector<float> extraNotes = {}) {
    tools::sound::STone tone;
    tone.iChannels = iChannels;
    tone.fSeconds = fSeconds;
    tone.fAmplitude = fAmplitude;
    tone.notes = {fFrequency};
    tone.notes.insert(tone.notes.end(), extraNotes.begin(), extraNotes.end());
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), iChannels, tone.iRate, 0.4f, bytes));
    return bytes;
}

// Frames are interleaved stereo, so iSide 0 walks the left samples and 1 the right, two floats at
// a time. An empty buffer gives 0.
float Peak(const std::vector<float>& frames, int iSide) {
    float fPeak = 0.0f;
    for (size_t i = size_t(iSide); i < frames.size(); i += 2) fPeak = std::max(fPeak, std::fabs(frames[i]));
    return fPeak;
}

// Sets up a system with eight channels, no sound device and a manual clock, so that playback moves
// on through the explicit Render calls and results repeat exactly. m_pTone is a quarter second of
// 440 Hz in mono, and m_tone keeps its encoded bytes for cases that cut, damage or reload them.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::log::SetSink(&base::log::SilentSink);
        // Reset comes before the other controls so that settings from an earlier case do not carry
        // over into the new system.
        FMOD::test::Reset();
        FMOD::test::SetManualClock(true);
        ASSERT_EQ(FMOD_System_Create(&m_pSystem), FMOD_OK);
        ASSERT_EQ(m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
        ASSERT_EQ(m_pSystem->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        m_tone = MakeOgg(440.0f, 0.25f);
        m_pTone = CreateSample(m_tone);
        ASSERT_NE(m_pTone, nullptr);
    }
    void TearDown() override {
        // Cases leave m_pTone to the system, so releasing the system has to free the sounds that
        // remain. The live count below checks that.
        m_pSystem->release();
        FMOD::test::Reset();
        base::log::SetSink(nullptr);
        EXPECT_EQ(FMOD::test::GetLiveSoundCount(), 0);
    }

    // With FMOD_OPENMEMORY the first argument is the data itself and not a file name, so the
    // length has to travel in the info structure, whose cbsize must be set. Cases that expect a
    // refusal pass pResult to get the error code.
    FMOD::Sound* CreateSample(const std::vector<uint8_t>& bytes, FMOD_RESULT* pResult = nullptr) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = unsigned(bytes.size());
        FMOD::Sound* pSound = nullptr;
        FMOD_RESULT result = m_pSystem->createSound(reinterpret_cast<const char*>(bytes.data()),
                                                    FMOD_OPENMEMORY | FMOD_2D | FMOD_LOOP_OFF, &info, &pSound);
        if (pResult != nullptr) *pResult = result;
        return pSound;
    }

    // The sound starts unpaused, but nothing is rendered before volume and pan are set, so they
    // apply from its first frame.
    FMOD::Channel* Play(FMOD::Sound* pSound, float fVolume = 1.0f, float fPan = 0.0f) {
        FMOD::Channel* pChannel = nullptr;
        EXPECT_EQ(m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &pChannel), FMOD_OK);
        if (pChannel != nullptr) {
            pChannel->setVolume(fVolume);
            pChannel->setPan(fPan);
        }
        return pChannel;
    }

    // The result code is ignored on purpose of the default: when the call refuses a stale handle
    // and leaves the flag alone, the answer is false.
    bool IsPlaying(FMOD::Channel* pChannel) {
        bool bPlaying = false;
        pChannel->isPlaying(&bPlaying);
        return bPlaying;
    }

    FMOD::System* m_pSystem = nullptr;
    std::vector<uint8_t> m_tone;
    FMOD::Sound* m_pTone = nullptr;
};

TEST_F(MixerTest, HalfVolumeHalvesTheAmplitudeAndPanLeftSilencesTheRight) {
    FMOD::Channel* pChannel = Play(m_pTone, 1.0f);
    std::vector<float> full = RenderSeconds(m_pSystem, 0.1f);
    // Stopped so that the next render holds one channel alone. Each new Play starts at the first
    // sample, which makes the buffers comparable.
    pChannel->stop();
    pChannel = Play(m_pTone, 0.5f);
    std::vector<float> half = RenderSeconds(m_pSystem, 0.1f);
    // Vorbis is lossy, so the 0.5 amplitude of the tone is met only roughly. The ratios below
    // compare the same decoded samples and can be held much tighter.
    EXPECT_NEAR(Peak(full, 0), 0.5f, 0.05f);
    EXPECT_NEAR(Peak(half, 0) / Peak(full, 0), 0.5f, 1e-4f);
    EXPECT_NEAR(Peak(half, 1) / Peak(full, 1), 0.5f, 1e-4f);
    pChannel->stop();

    pChannel = Play(m_pTone, 1.0f, -1.0f);
    std::vector<float> left = RenderSeconds(m_pSystem, 0.1f);
    // Hard left makes the right side exactly zero, while the left keeps the level it had at
    // centre. Centre pan therefore plays both sides at full gain.
    EXPECT_EQ(Peak(left, 1), 0.0f);
    EXPECT_NEAR(Peak(left, 0), Peak(full, 0), 1e-4f);
}

TEST_F(MixerTest, OneShotEndsAtItsLengthAndALoopDoesNot) {
    unsigned int uLength = 0;
    ASSERT_EQ(m_pTone->getLength(&uLength, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // 0.25 s at 48000 Hz is 12000 frames, give or take one for rounding.
    EXPECT_NEAR(double(uLength), 0.25 * 48000, 1.0);
    FMOD::Channel* pChannel = Play(m_pTone);
    std::vector<float> frames(2 * uLength);
    // Render counts frames while the buffer counts floats, hence the factor 2 above. All but one
    // frame leaves the channel playing, and the single frame that follows ends it.
    FMOD::test::Render(m_pSystem, frames.data(), uLength - 1);
    EXPECT_TRUE(IsPlaying(pChannel));
    FMOD::test::Render(m_pSystem, frames.data(), 1);
    EXPECT_FALSE(IsPlaying(pChannel));
    EXPECT_EQ(Peak(RenderSeconds(m_pSystem, 0.05f), 0), 0.0f);

    pChannel = Play(m_pTone);
    // The loop is switched on at the channel, after Play but before any frame is rendered.
    ASSERT_EQ(pChannel->setMode(FMOD_LOOP_NORMAL), FMOD_OK);
    std::vector<float> first(2 * uLength), third(2 * uLength);
    FMOD::test::Render(m_pSystem, first.data(), uLength);
    FMOD::test::Render(m_pSystem, third.data(), uLength);
    // The second pass is overwritten here. The third must equal the first bit for bit, so a frame
    // lost or repeated at either loop seam would shift the samples and fail.
    FMOD::test::Render(m_pSystem, third.data(), uLength);
    EXPECT_TRUE(IsPlaying(pChannel));
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], third[i]) << i;
}

TEST_F(MixerTest, TwoSoundsSum) {
    std::vector<uint8_t> other = MakeOgg(660.0f, 0.25f, 1, 0.3f);
    FMOD::Sound* pOther = CreateSample(other);
    ASSERT_NE(pOther, nullptr);
    FMOD::Channel* pChannel = Play(m_pTone, 0.8f, 0.25f);
    std::vector<float> a = RenderSeconds(m_pSystem, 0.1f);
    pChannel->stop();
    pChannel = Play(pOther, 0.6f, -0.5f);
    std::vector<float> b = RenderSeconds(m_pSystem, 0.1f);
    pChannel->stop();
    // Same volumes and pans as in the solo runs, now on two channels at once.
    Play(m_pTone, 0.8f, 0.25f);
    Play(pOther, 0.6f, -0.5f);
    std::vector<float> both = RenderSeconds(m_pSystem, 0.1f);
    int iChannels = 0;
    m_pSystem->getChannelsPlaying(&iChannels);
    EXPECT_EQ(iChannels, 2);
    // The mix is a plain sum with no rescaling. The peaks reach at most about 0.5 * 0.8 + 0.3 *
    // 0.6 = 0.58, so full scale is not reached, and the tolerance only covers float rounding.
    for (size_t i = 0; i < both.size(); ++i) ASSERT_NEAR(both[i], a[i] + b[i], 1e-6f) << i;
    pOther->release();
}

TEST_F(MixerTest, FrequencyPositionPauseMuteAndGroups) {
    FMOD::Channel* pChannel = Play(m_pTone);
    // Double the sound's own rate: 0.1 s is 4800 output frames, which consume 9600 of its 12000
    // frames, so it is still playing for the checks that follow.
    ASSERT_EQ(pChannel->setFrequency(96000.0f), FMOD_OK);
    RenderSeconds(m_pSystem, 0.1f);
    unsigned int uPosition = 0;
    pChannel->getPosition(&uPosition, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(uPosition, 9600u);  // twice the rate, twice as far
    EXPECT_EQ(pChannel->setFrequency(-1.0f), FMOD_ERR_INVALID_PARAM);
    // Positions in milliseconds count at the sound's own rate, whatever the playback frequency: 10
    // ms is 480 frames. The sound lasts 250 ms, so 1000 ms is refused below.
    ASSERT_EQ(pChannel->setPosition(10, FMOD_TIMEUNIT_MS), FMOD_OK);
    pChannel->getPosition(&uPosition, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(uPosition, 480u);
    EXPECT_EQ(pChannel->setPosition(1000, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_PARAM);

    pChannel->setPaused(true);
    // Paused means silent and standing still: the position is still 480 after this render.
    EXPECT_EQ(Peak(RenderSeconds(m_pSystem, 0.05f), 0), 0.0f);
    pChannel->getPosition(&uPosition, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(uPosition, 480u);
    pChannel->setPaused(false);
    pChannel->setFrequency(48000.0f);
    pChannel->setMute(true);
    EXPECT_EQ(Peak(RenderSeconds(m_pSystem, 0.02f), 0), 0.0f);
    pChannel->setMute(false);
    // The reference level for the group volumes below.
    float fAlone = Peak(RenderSeconds(m_pSystem, 0.02f), 0);

    FMOD::ChannelGroup* pMaster = nullptr;
    ASSERT_EQ(m_pSystem->getMasterChannelGroup(&pMaster), FMOD_OK);
    pMaster->setVolume(0.5f);
    FMOD::ChannelGroup* pGroup = nullptr;
    ASSERT_EQ(m_pSystem->createChannelGroup("music", &pGroup), FMOD_OK);
    pGroup->setVolume(0.5f);
    pChannel->setChannelGroup(pGroup);
    // Group and master volumes multiply: 0.5 * 0.5 gives a quarter. The tolerance is wide because
    // this render covers a later stretch of the tone than the reference did.
    EXPECT_NEAR(Peak(RenderSeconds(m_pSystem, 0.02f), 0), fAlone * 0.25f, 0.02f);
    pGroup->setPaused(true);
    EXPECT_EQ(Peak(RenderSeconds(m_pSystem, 0.02f), 0), 0.0f);
    // A channel silenced by its paused group still counts as playing.
    EXPECT_TRUE(IsPlaying(pChannel));
    // The master group cannot be released. Releasing another group succeeds and hands its channels
    // back to the master, as the lookup below confirms.
    EXPECT_EQ(pMaster->release(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(pGroup->release(), FMOD_OK);
    FMOD::ChannelGroup* pNow = nullptr;
    pChannel->getChannelGroup(&pNow);
    EXPECT_EQ(pNow, pMaster);

    pChannel->stop();
    void* pUser = nullptr;
    // Once stopped, the handle is refused by calls that read or change the playback, yet getIndex
    // still answers.
    EXPECT_EQ(pChannel->getUserData(&pUser), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(pChannel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    int iIndex = -1;
    EXPECT_EQ(pChannel->getIndex(&iIndex), FMOD_OK);
    EXPECT_GE(iIndex, 0);
}

TEST_F(MixerTest, ThreeDimensionalAttenuationAndPan) {
    // The listener stands at the origin looking along +z with +y up, which puts +x on the right.
    FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_EQ(m_pSystem->set3DListenerAttributes(0, &origin, nullptr, &forward, &up), FMOD_OK);
    FMOD::Channel* pChannel = Play(m_pTone);
    // The sound was created as 2-D, so the channel itself is switched to 3-D.
    ASSERT_EQ(pChannel->setMode(FMOD_3D | FMOD_3D_LINEARROLLOFF), FMOD_OK);
    pChannel->set3DMinMaxDistance(1.0f, 5.0f);
    pChannel->set3DPanLevel(1.0f);
    // Between the distances 1 and 5 the gain falls in a straight line, (5 - d) / (5 - 1): at d = 3
    // that is 2 / 4 = 0.5. The last two rows lie at the minimum distance, so their gains show the
    // pan alone.
    struct SCase {
        FMOD_VECTOR position;
        float fLeft;
        float fRight;
    } cases[] = {
        {{0, 0, 1}, 1.0f, 1.0f},   // ahead within the minimum: full
        {{0, 0, 3}, 0.5f, 0.5f},   // half way between minimum and maximum
        {{0, 0, 9}, 0.0f, 0.0f},   // beyond the maximum
        {{1, 0, 0}, 0.0f, 1.0f},   // right of the listener
        {{-1, 0, 0}, 1.0f, 0.0f},  // left
    };
    for (const SCase& c : cases) {
        pChannel->set3DAttributes(&c.position, nullptr);
        FMOD::test::SChannelState state;
        // The gains are read back without rendering. Index 0 is the channel started above, the
        // first on a fresh system.
        ASSERT_TRUE(FMOD::test::GetChannelState(m_pSystem, 0, &state));
        EXPECT_NEAR(state.fGainLeft, c.fLeft, 1e-5f) << c.position.x << "," << c.position.z;
        EXPECT_NEAR(state.fGainRight, c.fRight, 1e-5f) << c.position.x << "," << c.position.z;
    }
    // At level 1 this position to the right gave a left gain of 0. At level 0 the position no
    // longer moves the sound.
    pChannel->set3DPanLevel(0.0f);
    FMOD_VECTOR right{1, 0, 0};
    pChannel->set3DAttributes(&right, nullptr);
    FMOD::test::SChannelState state;
    FMOD::test::GetChannelState(m_pSystem, 0, &state);
    EXPECT_NEAR(state.fGainLeft, 1.0f, 1e-5f);  // no 3-D panning at level 0
    EXPECT_EQ(pChannel->set3DMinMaxDistance(5.0f, 1.0f), FMOD_ERR_INVALID_PARAM);
}

TEST_F(MixerTest, StreamPlaysItsDecodedSamplesInOrder) {
    std::vector<uint8_t> bytes = MakeOgg(300.0f, 0.3f, 2, 0.4f, {500.0f, 700.0f});
    {
        // The inner scope closes the file, so that all bytes are written before it is opened for
        // reading.
        std::ofstream file("stream.ogg", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The reference: every frame vorbisfile decodes, in order.
    std::vector<float> expected;
    OggVorbis_File file;
    ASSERT_EQ(ov_fopen("stream.ogg", &file), 0);
    for (;;) {
        float** ppPcm = nullptr;
        int iStream = 0;
        // A call returns at most 1024 frames and often fewer, so the loop runs until 0 marks the
        // end. A negative value is an error.
        long lRead = ov_read_float(&file, &ppPcm, 1024, &iStream);
        ASSERT_GE(lRead, 0);
        if (lRead == 0) break;
        for (long i = 0; i < lRead; ++i) {
            expected.push_back(ppPcm[0][i]);
            expected.push_back(ppPcm[1][i]);
        }
    }
    ov_clear(&file);

    // The stream is opened both ways and must sound the same. A non-blocking open returns before
    // the file is ready, so the case waits before it asks for the state.
    for (bool bNonBlocking : {false, true}) {
        FMOD::Sound* pStream = nullptr;
        FMOD_MODE mode = FMOD_CREATESTREAM | FMOD_2D | (bNonBlocking ? FMOD_MODE(FMOD_NONBLOCKING) : FMOD_MODE(0));
        ASSERT_EQ(m_pSystem->createStream("stream.ogg", mode, nullptr, &pStream), FMOD_OK);
        if (bNonBlocking) FMOD::test::WaitForOpens(m_pSystem);
        FMOD_OPENSTATE eState = FMOD_OPENSTATE_LOADING;
        ASSERT_EQ(pStream->getOpenState(&eState, nullptr, nullptr), FMOD_OK);
        ASSERT_EQ(eState, FMOD_OPENSTATE_READY);
        FMOD::Channel* pChannel = Play(pStream);
        // Room for 100 frames beyond the end, which must come out as silence.
        std::vector<float> rendered(expected.size() + 2 * 100);
        FMOD::test::Render(m_pSystem, rendered.data(), unsigned(rendered.size() / 2));
        // Exact equality holds because volume, pan and rate leave the decoded samples unchanged.
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(rendered[i], expected[i]) << i;
        for (size_t i = expected.size(); i < rendered.size(); ++i) ASSERT_EQ(rendered[i], 0.0f) << i;
        EXPECT_FALSE(IsPlaying(pChannel));
        pStream->release();
    }

    FMOD::Sound* pMissing = nullptr;
    // A blocking open reports the missing file at once. The non-blocking one returns FMOD_OK
    // together with a sound, and the error shows up later in getOpenState. That sound refuses to
    // play but still has to be released.
    EXPECT_EQ(m_pSystem->createStream("missing.ogg", FMOD_CREATESTREAM, nullptr, &pMissing), FMOD_ERR_FILE_NOTFOUND);
    ASSERT_EQ(m_pSystem->createStream("missing.ogg", FMOD_CREATESTREAM | FMOD_NONBLOCKING, nullptr, &pMissing),
              FMOD_OK);
    FMOD::test::WaitForOpens(m_pSystem);
    // Preset to the opposite value, so a call that left it alone would fail the check.
    FMOD_OPENSTATE eState = FMOD_OPENSTATE_READY;
    EXPECT_EQ(pMissing->getOpenState(&eState, nullptr, nullptr), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(eState, FMOD_OPENSTATE_ERROR);
    FMOD::Channel* pChannel = nullptr;
    EXPECT_NE(m_pSystem->playSound(FMOD_CHANNEL_FREE, pMissing, false, &pChannel), FMOD_OK);
    pMissing->release();
}

TEST_F(MixerTest, DamagedDataIsRefusedWithAnErrorNeverACrash) {
    std::vector<uint8_t> random(4000);
    // Fixed arithmetic instead of a random generator gives the same noise in every run.
    for (size_t i = 0; i < random.size(); ++i) random[i] = uint8_t((i * 2654435761u) >> 13);
    // Too short to hold the complete set of Vorbis headers.
    std::vector<uint8_t> header(m_tone.begin(), m_tone.begin() + 60);
    std::vector<uint8_t> damaged = m_tone;
    // XOR with a non-zero mask changes each of the 64 bytes, whatever it was.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] ^= 0x5A;
    std::vector<uint8_t> truncated(m_tone.begin(), m_tone.begin() + long(m_tone.size() * 6 / 10));
    // Rows with bMustFail set have to be refused. For the others both outcomes pass: an error code
    // without a sound, or a sound that renders finite samples.
    struct SCase {
        const char* szName;
        const std::vector<uint8_t>* pBytes;
        bool bMustFail;
    } cases[] = {{"random", &random, true},
                 {"header only", &header, true},
                 {"damaged middle", &damaged, false},
                 {"truncated", &truncated, false}};
    for (const SCase& c : cases) {
        FMOD_RESULT result = FMOD_OK;
        FMOD::Sound* pSound = CreateSample(*c.pBytes, &result);
        if (c.bMustFail) {
            EXPECT_NE(result, FMOD_OK) << c.szName;
        }
        if (pSound == nullptr) {
            EXPECT_NE(result, FMOD_OK) << c.szName;
            EXPECT_STRNE(FMOD_ErrorString(result), "No errors.");
            continue;
        }
        Play(pSound);
        std::vector<float> out = RenderSeconds(m_pSystem, 0.3f);
        for (float f : out) ASSERT_TRUE(std::isfinite(f)) << c.szName;
        pSound->release();
    }
    EXPECT_STREQ(FMOD_ErrorString(FMOD_OK), "No errors.");
    // Codes outside the table, above or below it, get a fixed text.
    EXPECT_STREQ(FMOD_ErrorString(12345), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(-1), "Unknown error.");
}

TEST_F(MixerTest, ChannelsAreReusedAndTakenOverByPriority) {
    std::vector<FMOD::Channel*> channels;
    for (int i = 0; i < 8; ++i) channels.push_back(Play(m_pTone));
    // In FMOD 0 is the most important priority and new sounds start in the middle of the range.
    // With all eight channels at 0 there is none to take over, and playSound fails.
    for (FMOD::Channel* p : channels) p->setPriority(0);
    FMOD::Channel* pChannel = nullptr;
    EXPECT_EQ(m_pSystem->playSound(FMOD_CHANNEL_FREE, m_pTone, false, &pChannel), FMOD_ERR_CHANNEL_ALLOC);
    // Now less important than a new sound, so this channel is the one taken over, and its pointer
    // comes back.
    channels[3]->setPriority(200);
    ASSERT_EQ(m_pSystem->playSound(FMOD_CHANNEL_FREE, m_pTone, false, &pChannel), FMOD_OK);
    EXPECT_EQ(pChannel, channels[3]);
    m_pTone->release();  // stops every channel it plays on
    // Loaded again so that m_pTone does not point to a released sound.
    m_pTone = CreateSample(m_tone);
    int iPlaying = -1;
    m_pSystem->getChannelsPlaying(&iPlaying);
    EXPECT_EQ(iPlaying, 0);
    FMOD::Channel* pOut = nullptr;
    // Eight channels have the indices 0 to 7.
    EXPECT_EQ(m_pSystem->getChannel(8, &pOut), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(m_pSystem->getChannel(7, &pOut), FMOD_OK);
}

// Stands outside the fixture because it needs the real clock and an init that fails. Injected
// errors are looked up by call name and used up by one call: the first init and the first
// playSound fail, and the same calls repeated succeed.
TEST(MixerSetupTest, NoSoundRunsOnTheWallClockAndControlsScriptFailures) {
    base::log::SetSink(&base::log::SilentSink);
    FMOD::test::Reset();
    FMOD::test::InjectError("System::init", FMOD_ERR_OUTPUT_CREATEBUFFER);
    FMOD::System* pSystem = nullptr;
    ASSERT_EQ(FMOD_System_Create(&pSystem), FMOD_OK);
    EXPECT_EQ(pSystem->init(4, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_OUTPUT_CREATEBUFFER);
    // Under SDL's dummy driver no device opens: the output is no sound, never a failure.
    ASSERT_EQ(pSystem->init(4, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD_OUTPUTTYPE eOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    pSystem->getOutput(&eOutput);
    EXPECT_EQ(eOutput, FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_EQ(pSystem->init(4, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);

    std::vector<uint8_t> bytes = MakeOgg(440.0f, 0.05f);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bytes.size());
    FMOD::Sound* pSound = nullptr;
    ASSERT_EQ(pSystem->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY, &info, &pSound),
              FMOD_OK);
    FMOD::Channel* pChannel = nullptr;
    FMOD::test::InjectError("System::playSound", FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &pChannel), FMOD_ERR_CHANNEL_ALLOC);
    pSystem->update();  // the time before this is mixed into nothing
    ASSERT_EQ(pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &pChannel), FMOD_OK);
    // Time passes without a device: the 50 ms sound ends after update has seen that much time.
    auto start = std::chrono::steady_clock::now();
    bool bPlaying = true;
    auto begin = std::chrono::steady_clock::now();
    // The limit of five seconds turns a sound that never ends into a failed check instead of a
    // hang.
    while (bPlaying && std::chrono::steady_clock::now() - begin < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pSystem->update();
        pChannel->isPlaying(&bPlaying);
    }
    EXPECT_FALSE(bPlaying);
    // The lower bound sits 10 ms under the length of the sound to leave room for timing
    // granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));

    // The scripted driver list takes effect on a system that is already initialised.
    FMOD::test::SetDrivers({{"Card A", FMOD_CAPS_HARDWARE_EMULATED, FMOD_SPEAKERMODE_5POINT1}});
    int iDrivers = 0;
    pSystem->getNumDrivers(&iDrivers);
    EXPECT_EQ(iDrivers, 1);
    // Three characters and the NUL fit, so "Card A" is cut to "Car" and the call still succeeds.
    char acName[4];
    ASSERT_EQ(pSystem->getDriverInfo(0, acName, sizeof(acName), nullptr), FMOD_OK);
    EXPECT_STREQ(acName, "Car");
    EXPECT_EQ(pSystem->getDriverInfo(1, acName, sizeof(acName), nullptr), FMOD_ERR_INVALID_PARAM);
    FMOD::test::SetReportedVersion(0x00044000);
    unsigned int uVersion = 0;
    pSystem->getVersion(&uVersion);
    EXPECT_EQ(uVersion, 0x00044000u);
    pSystem->release();
    // pSound was not released by itself, so this checks that the system freed it.
    EXPECT_EQ(FMOD::test::GetLiveSoundCount(), 0);
    FMOD::test::Reset();
    base::log::SetSink(nullptr);
}

}  // namespace
