// The sound manager: category caps and rate limits, loaded sounds and their
// references, 2-D, positional and entity sounds, statistics and the mixer's
// levels read back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/FileManager.h"
#include "base/file/IDevice.h"
#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "base/stats/StatsRegistry.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityClassData.h"
#include "game/core/sound/IMusicService.h"
#include "game/core/types/Props.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "services/system/IGameFlowServices.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

namespace {

using base::global::CRntString;
using base::global::CStrId;
using base::global::CWeakPtr;
using base::math::CVector3D;
using sound::CSoundManager;
using sound::ISoundActor;

// Builds a one-note tone in memory, so the tests need no sound files on disk. A failed encode
// marks the test as failed but still returns, since EXPECT does not stop it.
std::vector<uint8_t> MakeOgg(float fSeconds) {
    tools::sound::STone tone;
    tone.fSeconds = fSeconds;
    tone.notes = {440.0f};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.4f, bytes));
    return bytes;
}

// Files by name, read into fresh buffers.
class CMemDevice : public base::file::IDevice {
public:
    const CStrId& GetName() const override { return m_name; }
    bool Mount() override { return true; }
    void Unmount() override {}
    bool IsMounted() const override { return true; }
    // The return value is 0 for a file that exists and 1 for one that does not, in line with the
    // flag in info.
    int32_t GetInfo(const CStrId& file, base::file::SFileInfo& info, uint32_t) override {
        info.m_bExists = m_files.count(file.CStr()) != 0;
        return info.m_bExists ? 0 : 1;
    }
    int32_t ReadFile(const CStrId& file, base::file::IBuffer** ppOut, bool, base::mem::IAllocator*, uint32_t uAlignment,
                     uint32_t uTag) override {
        auto it = m_files.find(file.CStr());
        // On failure the output pointer is left untouched, so a caller has to go by the return
        // value.
        if (ppOut == nullptr || it == m_files.end()) return 1;
        // Each read makes a new buffer that the device does not keep track of, and ReleaseFile
        // does nothing, so the buffer is the caller's to free. The alignment is raised to at least
        // 16.
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, uint32_t(it->second.size()), nullptr, uAlignment < 16 ? 16 : uAlignment, uTag);
        // The stored bytes are copied, so the same file can be read again whatever the caller does
        // with its buffer.
        std::memcpy(pBuffer->GetData(), it->second.data(), it->second.size());
        *ppOut = pBuffer;
        return 0;
    }
    int32_t ReleaseFile(const CStrId&, bool) override { return 0; }
    void Dump() override {}

    CStrId m_name{"mem"};
    std::map<std::string, std::vector<uint8_t>> m_files;
};

struct SGameState : sound::ISoundGameState {
    CEntity* GetPlayer() const override { return pPlayer; }
    // Null until a test sets it, which stands for a game without a player.
    CEntity* pPlayer = nullptr;
};

struct SMusicRecorder : IMusicService {
    // Keeps every time step, so a test can check how often the music was updated as well as with
    // what value.
    void Update(float fDt) override { steps.push_back(fDt); }
    std::vector<float> steps;
};

// What the seams answer in a case.
struct SWorld {
    // Game time moves only when a test changes it, so the rate limits can be checked at exact
    // moments.
    float fNow = 100.0f;
    bool bFading = false;
    bool bHidden = false;
    bool bCutscene = false;
    CEntity* pSpeaker = nullptr;
    CProps* pClassProps = nullptr;
}* g_pWorld = nullptr;

// The game as the sound manager sees it: the fader, the models, the cutscene and the subtitles.
class CTestGameFlowServices final : public IGameFlowServices {
public:
    // Each answer is read from g_pWorld at the time of the call, so a test can change the
    // situation between two sounds by setting a field.
    bool IsScreenFaderFadingOut() const override { return g_pWorld->bFading; }
    bool IsEntityModelHidden(CEntity*) const override { return g_pWorld->bHidden; }
    bool IsCutscenePlaying() const override { return g_pWorld->bCutscene; }
    CEntity* GetSubtitleSpeaker() const override { return g_pWorld->pSpeaker; }
};

// The class data of every entity: the world's class properties.
class CTestClassData : public IEntityClassData {
public:
    // The object is ignored: all entities share one set of class properties, and null means that
    // there are none.
    CProps* GetCharClassProps(CTypedObject*) override { return g_pWorld->pClassProps; }
};

// Runs the real sound manager over an in-memory file device and the test controls of FMOD, with
// the game replaced by the fields of m_world. SetUp puts all of this in place before the manager
// starts, and TearDown takes it down again and checks for leaked sounds.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Many tests ask for sounds that are refused, so the log is silenced. A test that needs
        // the lines captures them itself.
        base::log::SetSink(&base::log::SilentSink);
        FMOD::test::Reset();
        // With a manual clock playback moves by what a test renders, not by the real time that
        // passes.
        FMOD::test::SetManualClock(true);
        FMOD::test::SetDrivers({});
        // Must be set before the manager starts, because the time source and the game stubs follow
        // this pointer without a null check. TearDown clears it only after the manager is gone.
        g_pWorld = &m_world;
        // The keys are full paths, since the manager turns the bank name "tone" into
        // "sounds/tone.ogg".
        m_device.m_files["sounds/tone.ogg"] = MakeOgg(0.5f);
        m_device.m_files["sounds/bell.ogg"] = MakeOgg(0.5f);
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        // The device is added first, because the next call picks the default by its name.
        pFiles->AddDevice(m_device.GetName(), &m_device);
        pFiles->SetDefaultReadDevice(m_device.GetName());
        base::res::CResManager::GetInstance();
        sound::SetSoundGameState(&m_state);
        // The lambda has no capture and reads the clock through the global, so a change of
        // m_world.fNow counts from the next call.
        CSoundManager::SetGameTimeSource([] { return g_pWorld->fNow; });
        // The volume table is global, so it is reset here and again in TearDown to keep one test's
        // changes out of the next.
        CSoundManager::ResetCategoryVolumes();
        SetGameFlowServices(&m_game);
        IEntityClassData::Install(&m_ClassData);
        m_pManager = CSoundManager::GetInstance();
        m_pManager->InitWithDevice(nullptr);
        ASSERT_NE(m_pManager->GetSoundSystem(), nullptr);
    }
    // Takes things down from the user to the used: the sound manager, then the resources, then the
    // files they came from. The game stubs are unregistered afterwards, as they are members of the
    // fixture that is about to go.
    void TearDown() override {
        CSoundManager::DestroyInstance();
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveDevice(m_device.GetName());
        base::file::CFileManager::DestroyInstance();
        SetGameFlowServices(nullptr);
        IEntityClassData::Install(nullptr);
        CSoundManager::SetGameTimeSource(nullptr);
        CSoundManager::ResetCategoryVolumes();
        sound::SetSoundGameState(nullptr);
        sound::SetMasterVolumeSource(nullptr);
        SetMusicService(nullptr);
        base::stats::CStatsRegistry::DestroyInstance();
        g_pWorld = nullptr;
        // With the manager and the resources gone, no FMOD sound may be left. Every test gets this
        // leak check, and it has to come before the reset of the FMOD state.
        EXPECT_EQ(FMOD::test::GetLiveSoundCount(), 0);
        FMOD::test::Reset();
        base::log::SetSink(nullptr);
    }

    // Returns null when the request was refused. The sound system keeps the actor, so the raw
    // pointer is good only until that actor ends or is released.
    ISoundActor* Play(int iCategory, const char* szName = "tone", float fVolume = 1.0f) {
        CWeakPtr<ISoundActor> actor;
        m_pManager->PlaySound(actor, iCategory, szName, fVolume, 1.0f, false, 0.0f);
        return actor.Get();
    }
    // Plays at a fixed point with y = 2. The default range, 100 to 200, is a valid one and so
    // gives a positional sound.
    ISoundActor* PlayAt(int iCategory, float fMin = 100.0f, float fMax = 200.0f) {
        CWeakPtr<ISoundActor> actor;
        m_pManager->PlayPositionalSound("tone", actor, iCategory, CVector3D(1.0f, 2.0f, 3.0f), 1.0f, fMin, fMax, 1.0f,
                                        0.0f);
        return actor.Get();
    }
    // The request holds the address of a local weak pointer, so this relies on PlayEntitySound
    // filling it before it returns.
    ISoundActor* PlayOn(CEntity* pEntity, int iCategory = 0, float fMin = 100.0f, float fMax = 200.0f) {
        CWeakPtr<ISoundActor> actor;
        SEntitySoundRequest request;
        request.pOut = &actor;
        request.iCategory = iCategory;
        request.szName = "tone";
        request.pEntity = pEntity;
        request.fMinDistance = fMin;
        request.fMaxDistance = fMax;
        m_pManager->PlayEntitySound(request);
        return actor.Get();
    }
    FMOD::System* Fmod() const {
        // The cast is not checked; it holds as long as the manager's sound system is the FMOD one.
        return static_cast<sound::CSoundSystemFMOD*>(m_pManager->GetSoundSystem())->GetFmodSystem();
    }
    int Playing() const { return m_pManager->GetSoundSystem()->GetActiveActorCount(); }

    SWorld m_world;
    CTestGameFlowServices m_game;
    CTestClassData m_ClassData;
    SGameState m_state;
    CMemDevice m_device;
    CSoundManager* m_pManager = nullptr;
};

// A failed load must log exactly one line, with both the bank name and the file path it was looked
// for under. The load of an existing bank must log nothing.
TEST_F(SoundManagerTest, AMissingBankIsNamed) {
    base::log::CLogCapture lines("sound");
    EXPECT_FALSE(m_pManager->LoadBank(CRntString("room/none")));
    ASSERT_EQ(lines.Lines().size(), 1u) << lines.Text();
    EXPECT_EQ(lines.Lines()[0], "sound bank \"room/none\" (\"sounds/room/none.ogg\") is missing; it is not played");
    lines.Clear();
    EXPECT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    EXPECT_TRUE(lines.Lines().empty()) << lines.Text();
}

// The played volume is the smaller of the one asked for and the category's cap. In category 1 a
// request of 2.0 gives 0.85, and in category 0 a request of 0.5 stays 0.5.
TEST_F(SoundManagerTest, CategoryTableStartsWithTheCapsAndVolumesAreCapped) {
    const float afStart[6] = {0.75f, 0.85f, 1.0f, 0.75f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sound::g_afSoundCategoryVolumes[i], afStart[i]) << "entry " << i;
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    struct SCase {
        int iCategory;
        float fAsked;
        float fPlayed;
    } cases[] = {{0, 1.0f, 0.75f}, {1, 1.0f, 0.85f}, {2, 1.0f, 1.0f}, {3, 1.0f, 0.75f},
                 {4, 1.0f, 1.0f},  {0, 0.5f, 0.5f},  {1, 2.0f, 0.85f}};
    for (const SCase& c : cases) {
        m_world.fNow += 20.0f;  // past both rate limits
        ISoundActor* pActor = Play(c.iCategory, "tone", c.fAsked);
        ASSERT_NE(pActor, nullptr) << "category " << c.iCategory;
        EXPECT_EQ(pActor->GetVolume(), c.fPlayed) << "category " << c.iCategory;
        EXPECT_FALSE(pActor->IsPositional());
        // All seven cases play the same name, and the sound system refuses a fourth actor of one
        // name, so each is released before the next.
        m_pManager->GetSoundSystem()->ReleaseActor(pActor);
    }
}

TEST_F(SoundManagerTest, RefusedRequestsPlayNothing) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    // Outside the table there is no cap to read.
    for (int iCategory : {-1, 5, 9}) {
        // Category 5 is refused although the volume table has an entry 5: only 0 to 4 can be
        // played.
        EXPECT_EQ(Play(iCategory), nullptr) << iCategory;
        EXPECT_EQ(PlayAt(iCategory), nullptr) << iCategory;
    }
    CEntity entity(CRntString("Hero"));
    EXPECT_EQ(PlayOn(&entity, 9), nullptr);
    // A volume of zero or less is refused outright. A master volume of zero is different, since
    // there a 2-D sound is still made.
    EXPECT_EQ(Play(0, "tone", 0.0f), nullptr);
    EXPECT_EQ(Play(0, "tone", -1.0f), nullptr);
    // A name never loaded is not loaded on demand.
    EXPECT_EQ(Play(0, "bell"), nullptr);
    EXPECT_FALSE(m_pManager->IsLoaded(CRntString("bell")));
    // The fourth actor of one name is refused by the sound system.
    EXPECT_NE(Play(0), nullptr);
    EXPECT_NE(Play(0), nullptr);
    EXPECT_NE(Play(0), nullptr);
    EXPECT_EQ(Play(0), nullptr);
    // Three is the total for the whole test, so it also shows that none of the refusals above left
    // an actor behind.
    EXPECT_EQ(Playing(), 3);
}

// Category 4 needs about 0.1 between two plays and category 3 needs 10. The clock is set by hand
// to one moment inside and one at the end of each interval.
TEST_F(SoundManagerTest, GuiAndSparseCategoriesAreRateLimitedInGameTime) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    // A second name is needed because the first part already uses up the three actors allowed for
    // "tone".
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("bell")));
    m_world.fNow = 1.0f;
    EXPECT_NE(Play(4, "tone"), nullptr);
    m_world.fNow = 1.05f;
    EXPECT_EQ(Play(4, "tone"), nullptr);
    // 0.1 after the accepted play at 1.0 but only 0.05 after the refused one, so a refusal must
    // not restart the interval.
    m_world.fNow = 1.1f;
    EXPECT_NE(Play(4, "tone"), nullptr);
    // Positional sounds are not limited.
    EXPECT_NE(PlayAt(4), nullptr);

    m_world.fNow = 10.0f;
    EXPECT_NE(Play(3, "bell"), nullptr);
    m_world.fNow = 15.0f;
    EXPECT_EQ(Play(3, "bell"), nullptr);  // refused: the timer stays at 10
    m_world.fNow = 20.0f;
    EXPECT_NE(Play(3, "bell"), nullptr);

    // An entity refused for speaking still takes the turn.
    m_pManager->GetSoundSystem()->ReleaseActors(true);
    CEntity speaker(CRntString("Hero"));
    CEntity other(CRntString("Guard"));
    m_world.pSpeaker = &speaker;
    m_world.fNow = 30.0f;
    // At 30 the interval since 20 is over, so the refusal comes from the speaker rule, yet the
    // timer still moves to 30. That is why 35 is too early for the other entity, although it is 15
    // after the last sound heard, and 40 is allowed.
    EXPECT_EQ(PlayOn(&speaker, 3), nullptr);
    m_world.fNow = 35.0f;
    EXPECT_EQ(PlayOn(&other, 3), nullptr);
    m_world.fNow = 40.0f;
    EXPECT_NE(PlayOn(&other, 3), nullptr);
}

TEST_F(SoundManagerTest, PositionalSoundsAndTheirTwoDimensionalFallback) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    CWeakPtr<ISoundActor> actor;
    m_pManager->PlayPositionalSound("tone", actor, 1, CVector3D(1.0f, 2.0f, 3.0f), 0.6f, 100.0f, 300.0f, 1.5f, 0.25f);
    ASSERT_NE(actor.Get(), nullptr);
    float fMax = 0.0f, fMin = 0.0f;
    // The maximum comes first in this call, unlike the play calls, which take the minimum first.
    actor.Get()->GetDistanceRange(fMax, fMin);
    EXPECT_TRUE(actor.Get()->IsPositional());
    EXPECT_EQ(fMax, 300.0f);
    EXPECT_EQ(fMin, 100.0f);
    EXPECT_EQ(actor.Get()->GetPosition().y, 2.0f);
    // 0.6 is below the 0.85 cap of category 1, so it has to come through unchanged.
    EXPECT_EQ(actor.Get()->GetVolume(), 0.6f);

    // Maximum below minimum: a 2-D sound with the same volume, pitch and fade-in.
    m_pManager->PlayPositionalSound("tone", actor, 1, CVector3D(1.0f, 2.0f, 3.0f), 0.6f, 300.0f, 100.0f, 1.5f, 0.25f);
    ASSERT_NE(actor.Get(), nullptr);
    EXPECT_FALSE(actor.Get()->IsPositional());
    // The request gave y = 2, so a 0 shows that the position was dropped with the fallback.
    EXPECT_EQ(actor.Get()->GetPosition().y, 0.0f);
    EXPECT_EQ(actor.Get()->GetVolume(), 0.6f);
    EXPECT_EQ(actor.Get()->GetPitch(), 1.5f);
    EXPECT_EQ(actor.Get()->GetFadeInDuration(), 0.25f);
}

// At master volume zero positional sounds of categories 0 and 1 are refused, while category 2
// still gets its actor. The 2-D path has no such rule.
TEST_F(SoundManagerTest, AtMasterVolumeZeroOnlyVoicesArePositional) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    SMusicRecorder music;
    SetMusicService(&music);
    CSoundManager::SetMasterVolume(0.0f);
    // SetMasterVolume itself must update the music once, with a time step of 0, before any frame
    // has run.
    EXPECT_EQ(music.steps, (std::vector<float>{0.0f}));  // the music follows at once
    EXPECT_EQ(PlayAt(0), nullptr);
    EXPECT_EQ(PlayAt(1), nullptr);
    EXPECT_NE(PlayAt(2), nullptr);
    EXPECT_NE(Play(0), nullptr);  // made, and inaudible
    // The mixer's master group follows on the next frame.
    m_pManager->Update(0.016f);
    FMOD::ChannelGroup* pMaster = nullptr;
    // Starts at a value no volume has, so the 0 read back must come from the mixer.
    float fVolume = -1.0f;
    ASSERT_EQ(Fmod()->getMasterChannelGroup(&pMaster), FMOD_OK);
    pMaster->getVolume(&fVolume);
    EXPECT_EQ(fVolume, 0.0f);
}

TEST_F(SoundManagerTest, EachLoadTakesAReferenceAndTheLastUnloadRemovesTheSound) {
    EXPECT_FALSE(m_pManager->LoadBank(CRntString("missing")));
    EXPECT_EQ(m_pManager->GetLoadedCount(), 0);
    // The name is put in lower case and its extension replaced, so "Tone.wav" finds the Ogg file.
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("Tone.wav")));  // sounds/tone.ogg
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("Tone.wav")));
    base::res::CRes* pRes = base::res::CResManager::GetInstance()->FindResource(CStrId("sounds/tone.ogg"));
    ASSERT_NE(pRes, nullptr);
    // Two loads share one resource with two references, while the loaded count goes by sounds and
    // stays 1.
    EXPECT_EQ(pRes->GetRefCount(), 2);
    EXPECT_EQ(m_pManager->GetLoadedCount(), 1);

    EXPECT_TRUE(m_pManager->UnloadBank(CRntString("Tone.wav")));
    EXPECT_TRUE(m_pManager->IsLoaded(CRntString("tone.WAV")));  // names ignore letter case
    EXPECT_NE(Play(0, "Tone.wav"), nullptr);
    EXPECT_TRUE(m_pManager->UnloadBank(CRntString("Tone.wav")));
    EXPECT_FALSE(m_pManager->IsLoaded(CRntString("Tone.wav")));
    // The last unload must also take the resource out of the resource manager, not just out of the
    // sound manager's own list.
    EXPECT_EQ(base::res::CResManager::GetInstance()->FindResource(CStrId("sounds/tone.ogg")), nullptr);
    EXPECT_EQ(Play(0, "Tone.wav"), nullptr);
    // Unloading once more than was loaded is reported with false.
    EXPECT_FALSE(m_pManager->UnloadBank(CRntString("Tone.wav")));
}

TEST_F(SoundManagerTest, SoundUnloadedWhilePlayingPlaysOnWithoutItsResource) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    CWeakPtr<ISoundActor> actor;
    m_pManager->PlaySound(actor, 0, "tone", 1.0f, 1.0f, false, 0.0f);
    ASSERT_NE(actor.Get(), nullptr);
    ASSERT_TRUE(m_pManager->UnloadBank(CRntString("tone")));
    // The mixer plays its own decoded copy to the end; the sanitizer build sees any read of freed data.
    for (int i = 0; i < 40 && actor.Get() != nullptr; ++i) {
        // Rendering moves the mixer forward, and Update then lets the manager release a finished
        // actor, which clears the weak pointer. The tone lasts 0.5 s and 40 steps of 0.05 s cover
        // 2 s, so the limit only stops a sound that never ends.
        FMOD::test::RenderSeconds(Fmod(), 0.05f);
        m_pManager->Update(0.05f);
    }
    EXPECT_EQ(actor.Get(), nullptr);
    m_pManager->ReleaseBanks(true);
}

TEST_F(SoundManagerTest, EntitySoundsFollowTheGameRules) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    CEntity player(CRntString("Hero"));
    CEntity guard(CRntString("Guard"));
    // Only this pointer makes an entity the player; the names play no part in it.
    m_state.pPlayer = &player;

    ISoundActor* pActor = PlayOn(&guard);
    ASSERT_NE(pActor, nullptr);
    EXPECT_TRUE(pActor->IsPositional());
    // Actors are released between the groups, so that the limit of three per name is never what
    // refuses a sound.
    m_pManager->GetSoundSystem()->ReleaseActors(true);

    // The screen fading out silences the player only.
    m_world.bFading = true;
    EXPECT_EQ(PlayOn(&player), nullptr);
    EXPECT_NE(PlayOn(&guard), nullptr);
    m_world.bFading = false;
    m_world.bHidden = true;
    // The guard was heard a moment ago and only the hidden flag has changed, so the refusal comes
    // from the hidden model.
    EXPECT_EQ(PlayOn(&guard), nullptr);
    m_world.bHidden = false;
    m_pManager->GetSoundSystem()->ReleaseActors(true);

    // "NumMaxInstanceSounds": an integer 0 silences; other values and types do not.
    CProps asFloat, asInt;
    // A zero stored as a float must not silence the class, so the rule depends on the type as well
    // as the value.
    asFloat.AddFloat(CRntString("NumMaxInstanceSounds"), 0.0f);
    asInt.AddInt(CRntString("NumMaxInstanceSounds"), 3);
    m_world.pClassProps = &asFloat;
    EXPECT_NE(PlayOn(&guard), nullptr);
    m_world.pClassProps = &asInt;
    EXPECT_NE(PlayOn(&guard), nullptr);
    m_pManager->GetSoundSystem()->ReleaseActors(true);
    asInt.SetInt(CRntString("NumMaxInstanceSounds"), 0);
    EXPECT_EQ(PlayOn(&guard), nullptr);
    // The 2-D fallback comes before the class rule.
    EXPECT_NE(PlayOn(&guard, 0, 300.0f, 100.0f), nullptr);
    EXPECT_EQ(PlayOn(nullptr), nullptr);
}

TEST_F(SoundManagerTest, CutsceneSoundsAreMarkedAndFadeOutNeedsAPlayingActor) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    m_world.bCutscene = true;
    ISoundActor* pActor = Play(0);
    ASSERT_NE(pActor, nullptr);
    EXPECT_TRUE(pActor->IsCutsceneSound());
    // The mark is taken when an actor is made. Ending the cutscene leaves the first actor marked
    // and gives the next one no mark.
    m_world.bCutscene = false;
    EXPECT_FALSE(Play(0)->IsCutsceneSound());

    EXPECT_FALSE(m_pManager->FadeOutActor(nullptr, 1.0f));
    // Sets some elapsed time beforehand, to show that a new fade-out starts counting from 0 again.
    pActor->SetFadeOutElapsed(0.3f);
    EXPECT_TRUE(m_pManager->FadeOutActor(pActor, 2.0f));
    EXPECT_EQ(pActor->GetFadeOutDuration(), 2.0f);
    EXPECT_EQ(pActor->GetFadeOutElapsed(), 0.0f);
    // Releases the actor made during the cutscene and leaves the later one, so one of two remains.
    // pActor must not be used after this.
    m_pManager->GetSoundSystem()->ReleaseMarkedActors();
    EXPECT_EQ(Playing(), 1);
}

TEST_F(SoundManagerTest, UpdatePublishesThePlayingCount) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    Play(0);
    Play(1);
    m_pManager->Update(0.016f);
    EXPECT_EQ(base::stats::GetStat("NUM_SOUNDS"), 2.0f);
    m_pManager->GetSoundSystem()->ReleaseActors(true);
    // The number is published by Update, so the release shows in the statistic only after another
    // frame.
    m_pManager->Update(0.016f);
    EXPECT_EQ(base::stats::GetStat("NUM_SOUNDS"), 0.0f);
}

TEST_F(SoundManagerTest, ReleaseKeysKeepTheWholeAddress) {
    // These pointers are made up and must never be followed: the key may use the address but not
    // the resource behind it.
    const auto* pLow = reinterpret_cast<const base::res::CRes*>(uintptr_t(0x1));
    const auto* pHigh = reinterpret_cast<const base::res::CRes*>(uintptr_t(0x100000001ull));
    // 0x100000001 is 2^32 + 1 = 4294967297. Cut to 32 bits it would be 1, the same key as for the
    // other address.
    EXPECT_STREQ(CSoundManager::MakeReleaseKey(pHigh).CStr(), "4294967297");
    EXPECT_FALSE(CSoundManager::MakeReleaseKey(pLow) == CSoundManager::MakeReleaseKey(pHigh));
}

// Peak of the left channel over the first 0.05 s of an actor of the category.
float RenderedPeak(CSoundManager* pManager, FMOD::System* pFmod, int iCategory) {
    // The requested volume is 1.0, so the peak differs between categories only by their caps.
    CWeakPtr<ISoundActor> actor;
    pManager->PlaySound(actor, iCategory, "tone", 1.0f, 1.0f, false, 0.0f);
    EXPECT_NE(actor.Get(), nullptr);
    const std::vector<float> frames = FMOD::test::RenderSeconds(pFmod, 0.05f);
    float fPeak = 0.0f;
    // The samples of the two channels alternate, so a step of two stays on the left one. The
    // absolute value counts negative peaks too.
    for (size_t i = 0; i < frames.size(); i += 2) fPeak = std::max(fPeak, std::fabs(frames[i]));
    // Releases the sound so that the next measurement does not contain it as well.
    pManager->GetSoundSystem()->ReleaseActors(true);
    return fPeak;
}

TEST_F(SoundManagerTest, CategoryZeroRendersAtThreeQuartersOfFullAmplitude) {
    ASSERT_TRUE(m_pManager->LoadBank(CRntString("tone")));
    // Category 2 has a cap of 1.0 and serves as the reference. Dividing by it removes the tone's
    // own level and leaves the cap of category 0, 0.75.
    const float fFull = RenderedPeak(m_pManager, Fmod(), 2);
    const float fDefault = RenderedPeak(m_pManager, Fmod(), 0);
    // Stops the test if hardly anything was rendered, since the ratio below would then mean
    // nothing or divide by zero.
    ASSERT_GT(fFull, 0.1f);
    EXPECT_NEAR(fDefault / fFull, 0.75f, 0.001f);
}

}  // namespace
