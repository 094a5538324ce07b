// Sound emitters and area sounds: range rules, loop and one-shot modes, stops,
// the entity's positional sounds, the sound file's emitters and the area
// sound's three sounds, over the real sound manager and its mixer. Played
// requests are recorded on their way to the manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/log/Log.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "game/components/objects/sound/AreaSoundComponent.h"
#include "game/components/objects/sound/EntitySoundActors.h"
#include "game/components/objects/sound/GameEntitySounds.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SoundFile.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "tests/support/files/ScratchFiles.h"
#include "tools/level/RecordSource.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

using base::global::CRntString;
using base::math::CVector3D;
using sound::ISoundActor;

namespace {

// Encodes half a second of a 440 Hz tone as Ogg data. The encoder's result is checked with EXPECT,
// so a failed encode marks the test as failed but still returns whatever is in the buffer.
std::vector<uint8_t> MakeOgg() {
    tools::sound::STone tone;
    tone.fSeconds = 0.5f;
    tone.notes = {440.0f};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.4f, bytes));
    return bytes;
}

// One request as the components made it.
struct SPlayed {
    std::string sName;
    std::string sEntity;  // "" for a 2-D sound
    float fMin = 0.0f;
    float fMax = 0.0f;
    bool bLoop = false;
    float fFade = 0.0f;
};

// Records each play and passes it on to the sound manager.
struct SRecordingService : ISoundService {
    void PlaySound(base::global::CWeakPtr<ISoundActor>& out, int iCategory, const char* szName, float fVolume,
                   float fPitch, bool bLoop, float fFadeIn) override {
        // The entry is stored before the call is passed on, so played lists what the components
        // asked for, whether or not the manager starts a sound. The empty entity name and zero
        // distances mark the 2-D path. Category, volume and pitch are not kept.
        played.push_back(SPlayed{szName, "", 0.0f, 0.0f, bLoop, fFadeIn});
        sound::CSoundManager::GetInstance()->PlaySound(out, iCategory, szName, fVolume, fPitch, bLoop, fFadeIn);
    }
    void PlayEntitySound(const SEntitySoundRequest& r) override {
        // r.pEntity is dereferenced here, so each request must name an entity. CStr() is copied
        // into a std::string, which keeps the record readable after the entity is deleted.
        played.push_back(
            SPlayed{r.szName, r.pEntity->GetName().CStr(), r.fMinDistance, r.fMaxDistance, r.bLoop, r.fFadeIn});
        sound::CSoundManager::GetInstance()->PlayEntitySound(r);
    }
    bool FadeOutActor(ISoundActor* pActor, float fSeconds) override {
        // Fades are passed through without a record, so the size of played counts starts only.
        return sound::CSoundManager::GetInstance()->FadeOutActor(pActor, fSeconds);
    }
    std::vector<SPlayed> played;
};

// Finds the entities it made; destroying one deletes it at once.
class CSoundRegistry : public IEntityRegistry {
public:
    ~CSoundRegistry() override {
        // TearDown deletes the entities and empties the list first, so after a normal run this
        // loop has nothing left to do.
        for (CEntity* p : m_Entities) base::mem::Delete(p);
    }
    CEntity* FindEntity(const CRntString& sName) const override {
        // Linear search in creation order: if two entities share a name, the older one is
        // returned.
        for (CEntity* p : m_Entities)
            if (p->GetName() == sName) return p;
        return nullptr;
    }
    CEntity* CreateEntity(const char* szName, bool) override {
        // The registry owns the entity from here on. The name is not checked for duplicates, and
        // the flag argument is ignored.
        m_Entities.push_back(base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName)));
        return m_Entities.back();
    }
    // Freezes the entity but leaves it in m_Entities, so pointers to it stay valid until TearDown
    // deletes the list.
    void DestroyEntity(CEntity* pEntity) override { pEntity->Freeze(); }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    std::vector<CEntity*> m_Entities;
};

class SoundObjects : public ::testing::Test {
protected:
    // The order matters: types are registered before a component is created by name, the sound
    // files are in place before their banks load, and the sound system exists before Listen uses
    // it. A failed ASSERT here makes gtest skip the test body, while TearDown still runs.
    void SetUp() override {
        base::log::SetSink(&base::log::SilentSink);
        RegisterAllTypes();
        FMOD::test::Reset();
        // Nothing in these tests advances the mixer's clock, so a fade that has just begun can be
        // checked for exactly 0 elapsed.
        FMOD::test::SetManualClock(true);
        FMOD::test::SetDrivers({});
        m_Files.Put("sounds/Hum.ogg", MakeOgg());
        m_Files.Put("sounds/Drop.ogg", MakeOgg());
        base::res::CResManager::GetInstance();
        m_pManager = sound::CSoundManager::GetInstance();
        m_pManager->InitWithDevice(nullptr);
        ASSERT_NE(System(), nullptr);
        // Banks go by the bare name, without the folder or extension of the file stored above. The
        // emitters use the same names.
        ASSERT_TRUE(m_pManager->LoadBank(CRntString("Hum")));
        ASSERT_TRUE(m_pManager->LoadBank(CRntString("Drop")));
        SetSoundService(&m_Service);
        IEntityRegistry::Install(&m_Registry);
        IEntitySounds::Install(&m_Sounds);
        Listen(CVector3D());
    }
    void TearDown() override {
        IEntitySounds::Install(nullptr);
        // Entities are deleted while the registry, the sound service and the manager are still up,
        // so anything their components call on the way out still finds them.
        for (CEntity* p : m_Registry.m_Entities) base::mem::Delete(p);
        // Without this the registry's destructor would delete the same pointers a second time.
        m_Registry.m_Entities.clear();
        IEntityRegistry::Install(nullptr);
        SetSoundService(nullptr);
        sound::CSoundManager::DestroyInstance();
        base::res::CResManager::Shutdown();
        FMOD::test::Reset();
        // Comes after the entities are gone, because their components were created through the
        // type registry.
        ShutdownTypeRegistry();
        base::log::SetSink(nullptr);
    }

    sound::ISoundSystem* System() const { return m_pManager->GetSoundSystem(); }
    // The second vector is a point one unit along z from the listener, not a direction: for (500,
    // 0, 0) it is (500, 0, 1). The y axis is up.
    void Listen(const CVector3D& v) { System()->SetListener(v, v + CVector3D(0, 0, 1), CVector3D(0, 1, 0)); }
    // An emitter entity at the place: near 100, far 1000, volume and pitch 1, enabled.
    CPositionalSoundComponent* MakeEmitter(const char* szName, const CVector3D& vAt, bool bLoop, float fPeriod,
                                           const char* szSound = "Hum") {
        CEntity* pEntity = m_Registry.CreateEntity(szName, false);
        auto* pSound = CreateTypedObjectByName<CPositionalSoundComponent>(CRntString("CPositionalSoundComponent"),
                                                                          base::mem::E_ALLOC_LOGIC);
        EXPECT_NE(pSound, nullptr);
        // The name given here is the one the component messages further down are addressed to.
        pSound->Setup(CRntString("POSITIONALSOUND"), 1, 0.05f);
        pEntity->AddComponent(pSound);
        pEntity->InitializeComponents();
        pEntity->StorePosition(vAt);
        SPositionalSoundValues values;
        values.m_bLoop = bLoop;
        values.m_fLaunchEvery = fPeriod;
        values.m_fMinAtt = 100.0f;
        values.m_fMaxAtt = 1000.0f;
        // Only slot 0 is filled. An empty szSound therefore gives an emitter with no name to
        // choose from.
        values.m_asSounds[0] = szSound;
        pSound->SetValues(values);
        // Enabled last, once the name, range and mode are in place, so the emitter does not go
        // live with default values.
        pSound->SetEnabled(true);
        return pSound;
    }
    // The null test comes first, so the sound system is never asked about a missing actor.
    bool Playing(ISoundActor* pActor) const { return pActor != nullptr && System()->IsActorPlaying(pActor); }

    test_support::CScratchFiles m_Files;
    SRecordingService m_Service;
    // Holds raw pointers to entities whose components use the manager, which is why TearDown
    // empties it explicitly instead of leaving that to the fixture's destruction.
    CSoundRegistry m_Registry;
    CGameEntitySounds m_Sounds;
    sound::CSoundManager* m_pManager = nullptr;
};

TEST_F(SoundObjects, WithoutNamesNothingStartsButTheOneShotTimerRuns) {
    CPositionalSoundComponent* pLoop = MakeEmitter("Loop01", CVector3D(), true, 0.0f, "");
    CPositionalSoundComponent* pShot = MakeEmitter("Shot01", CVector3D(), false, 0.5f, "");
    EXPECT_TRUE(pShot->ChooseSound() == CPositionalSoundComponent::kNoSound);
    // Three steps tell carrying the remainder from resetting: a timer set to zero at the launch
    // would end at 0.3, not 0.4.
    for (float fStep : {0.3f, 0.3f, 0.3f}) {
        pLoop->Update(fStep);
        pShot->Update(fStep);
    }
    EXPECT_TRUE(m_Service.played.empty());
    EXPECT_EQ(pLoop->GetLoopActor(), nullptr);
    EXPECT_EQ(pShot->GetOneShotActor(), nullptr);
    // 0.3 + 0.3 reaches the period (0.1 left), then 0.4.
    EXPECT_NEAR(pShot->GetLaunchTimer(), 0.4f, 1e-5f);
    // Out of range the timer stands still.
    Listen(CVector3D(5000, 0, 0));
    // The listener is at 5000, beyond the far distance of 1000, so this step must not count. If it
    // did, the timer would reach 0.7 and pass the period of 0.5.
    pShot->Update(0.3f);
    EXPECT_NEAR(pShot->GetLaunchTimer(), 0.4f, 1e-5f);
}

// All three cases are tried at exactly 1000, the far distance. A running loop survives there and a
// one-shot launches, so both accept distance <= far, while a new loop needs distance < far.
TEST_F(SoundObjects, TheFarDistanceKeepsARunningLoopStartsNoneAndLaunchesAOneShot) {
    CPositionalSoundComponent* pRunning = MakeEmitter("Loop01", CVector3D(), true, 0.0f);
    // 500 lies between near 100 and far 1000, so the loop may start.
    Listen(CVector3D(500, 0, 0));
    pRunning->Update(0.05f);
    ISoundActor* pLoop = pRunning->GetLoopActor();
    ASSERT_TRUE(Playing(pLoop));
    ASSERT_EQ(m_Service.played.size(), 1u);
    EXPECT_EQ(m_Service.played[0].sEntity, "Loop01");
    EXPECT_TRUE(m_Service.played[0].bLoop);
    EXPECT_EQ(m_Service.played[0].fMin, 100.0f);
    EXPECT_EQ(m_Service.played[0].fMax, 1000.0f);

    Listen(CVector3D(1000, 0, 0));
    pRunning->Update(0.05f);
    // The same pointer means the loop went on playing and was not stopped and started again.
    EXPECT_EQ(pRunning->GetLoopActor(), pLoop);
    CPositionalSoundComponent* pIdle = MakeEmitter("Loop02", CVector3D(), true, 0.0f);
    pIdle->Update(0.05f);
    EXPECT_EQ(pIdle->GetLoopActor(), nullptr);
    CPositionalSoundComponent* pShot = MakeEmitter("Shot01", CVector3D(), false, 0.1f, "Drop");
    // A single step of 0.1 reaches the period of 0.1, so the launch falls in this very update.
    pShot->Update(0.1f);
    EXPECT_TRUE(Playing(pShot->GetOneShotActor()));
    EXPECT_FALSE(m_Service.played.back().bLoop);

    // Farther: the loop goes at once.
    Listen(CVector3D(1000.5f, 0, 0));
    // Half a unit past the limit is enough to end the loop. pLoop must not be used after this.
    pRunning->Update(0.05f);
    EXPECT_EQ(pRunning->GetLoopActor(), nullptr);  // released (the actor is gone)
}

TEST_F(SoundObjects, TwoDimensionalLoopsAndTheSwitches) {
    // Near above far: a plain 2-D loop, still bounded by the far distance.
    CPositionalSoundComponent* p = MakeEmitter("Flat01", CVector3D(), true, 0.0f);
    // With near 2000 above far 1000 the emitter turns to the 2-D request, which the recorder shows
    // by an empty entity name.
    p->SetNearDistance(2000.0f);
    Listen(CVector3D(900, 0, 0));
    p->Update(0.05f);
    ASSERT_NE(p->GetLoopActor(), nullptr);
    EXPECT_EQ(m_Service.played.back().sEntity, "");
    Listen(CVector3D(1500, 0, 0));
    // 1500 is inside the near distance but outside the far one, so the stop shows that far still
    // sets the limit for a 2-D loop.
    p->Update(0.05f);
    EXPECT_EQ(p->GetLoopActor(), nullptr);

    // Loop switched off while it plays: stopped at the next update, without fade.
    Listen(CVector3D());
    // Back in range, the same emitter starts a new loop by itself: leaving the range ended the
    // sound but did not disable the component.
    p->Update(0.05f);
    ASSERT_NE(p->GetLoopActor(), nullptr);
    p->SetLoop(false);
    p->Update(0.05f);
    EXPECT_EQ(p->GetLoopActor(), nullptr);

    // Disabling stops the current one-shot at once.
    p->SetLaunchPeriod(0.05f);
    // One step of 0.05 reaches the new period of 0.05 and launches the one-shot.
    p->Update(0.05f);
    ISoundActor* pShot = p->GetOneShotActor();
    ASSERT_TRUE(Playing(pShot));
    p->SetEnabled(false);
    // No Update runs in between: the one-shot is dropped inside SetEnabled, unlike the loop above,
    // which waited for the next update.
    EXPECT_EQ(p->GetOneShotActor(), nullptr);
}

TEST_F(SoundObjects, StopFadesALiveLoopAndOtherwiseLeavesTheEmitterOn) {
    CPositionalSoundComponent* p = MakeEmitter("Loop01", CVector3D(), true, 0.0f);
    // No loop is running yet, so this call has nothing to fade and must not disable the emitter.
    // The Update below can then still start the loop.
    p->Stop(0.5f);
    EXPECT_TRUE(p->IsEnabled());
    p->Update(0.05f);
    ISoundActor* pLoop = p->GetLoopActor();
    ASSERT_TRUE(Playing(pLoop));
    p->Stop(0.5f);
    EXPECT_FALSE(p->IsEnabled());
    // The component lets go of the actor at once, while the actor plays on in the sound system
    // until its fade ends. The test therefore keeps its own pointer from before the stop.
    EXPECT_EQ(p->GetLoopActor(), nullptr);
    ASSERT_TRUE(Playing(pLoop));  // fading, not cut
    EXPECT_EQ(pLoop->GetFadeOutDuration(), 0.5f);
    EXPECT_EQ(pLoop->GetFadeOutElapsed(), 0.0f);
}

TEST_F(SoundObjects, MessagesAndTheChoiceOfName) {
    CPositionalSoundComponent* p = MakeEmitter("Emitter01", CVector3D(), false, 0.0f, "");
    SComponentMessage init(CRntString("POSITIONALSOUND"), CRntString("InitSoundParams"), E_MESSAGE_SET);
    // The four floats are read in order as volume, pitch, near and far, as the getters below
    // confirm.
    init.m_Parameters.WriteFormat("ffff", 0.5f, 1.5f, 200.0f, 800.0f);
    EXPECT_EQ(p->OnMessage(init), E_MESSAGE_HANDLED);
    SComponentMessage loop(CRntString("POSITIONALSOUND"), CRntString("SetLoop"), E_MESSAGE_SET);
    // The "b" field takes a single byte, hence the cast: a bare 1 would be passed as an int.
    loop.m_Parameters.WriteFormat("b", static_cast<uint8_t>(1));
    EXPECT_EQ(p->OnMessage(loop), E_MESSAGE_HANDLED);
    SComponentMessage every(CRntString("POSITIONALSOUND"), CRntString("SetLaunchEvery"), E_MESSAGE_SET);
    every.m_Parameters.WriteFormat("f", 3.0f);
    EXPECT_EQ(p->OnMessage(every), E_MESSAGE_HANDLED);
    // Slot 2 is filled before the two-name message, to show that the message writes slots 0 and 1
    // and leaves later slots alone.
    p->SetSound(2, CRntString("Kept"));
    SComponentMessage names(CRntString("POSITIONALSOUND"), CRntString("SetCandidates"), E_MESSAGE_SET);
    names.m_Parameters.WriteFormat("ss", "Hum", "");
    EXPECT_EQ(p->OnMessage(names), E_MESSAGE_HANDLED);
    EXPECT_EQ(p->GetVolume(), 0.5f);
    EXPECT_EQ(p->GetPitch(), 1.5f);
    EXPECT_EQ(p->GetNearDistance(), 200.0f);
    EXPECT_EQ(p->GetFarDistance(), 800.0f);
    EXPECT_TRUE(p->IsLoop());
    EXPECT_EQ(p->GetLaunchPeriod(), 3.0f);
    EXPECT_TRUE(p->GetSound(0) == "Hum");
    EXPECT_TRUE(p->GetSound(1).IsEmpty());
    EXPECT_TRUE(p->GetSound(2) == "Kept");
    // A query is the base handler's.
    SComponentMessage query(CRntString("POSITIONALSOUND"), CRntString("SetLoop"), E_MESSAGE_QUERY);
    // Same name as the handled message above, but a query carries no value to set, so the
    // component must not report it as handled.
    EXPECT_NE(p->OnMessage(query), E_MESSAGE_HANDLED);

    // Each non-empty name in turn as likely; never an empty one.
    base::math::SRand(7);
    // Slots 0 and 2 hold names, so 200 draws should give about 100 each. The bound of 60 is more
    // than five standard deviations (about 7) below that, yet still catches a choice that strongly
    // favours one slot.
    int iHum = 0, iKept = 0;
    for (int i = 0; i < 200; ++i) {
        const CRntString s = p->ChooseSound();
        iHum += s == "Hum";
        iKept += s == "Kept";
    }
    // A draw that returned an empty name would add to neither counter and leave the sum below 200.
    EXPECT_EQ(iHum + iKept, 200);
    EXPECT_GT(iHum, 60);
    EXPECT_GT(iKept, 60);
}

TEST_F(SoundObjects, TheEntitysPositionalSoundsPlayThroughTheComponent) {
    CEntity* pHero = m_Registry.CreateEntity("Hero", false);
    pHero->StorePosition(CVector3D(300, 0, 0));
    // A node the hero's (missing) model cannot place: the loop stays at the emitter.
    CEntity* pChild = pHero->CreatePositionalSound(CRntString("Hum"), 1.0f, 1.0f, 100.0f, 1000.0f, CRntString("Hand"),
                                                   true, 0.0f, 0.5f);
    // The call returns the child entity that carries the emitter. The component is fetched from
    // that child, not from the hero.
    ASSERT_NE(pChild, nullptr);
    CPositionalSoundComponent* p = CPositionalSoundComponent::GetOf(pChild);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsLoop());
    EXPECT_TRUE(p->IsStoppedWithAction());
    EXPECT_EQ(p->GetStopFadeTime(), 0.5f);
    EXPECT_LT(p->GetLaunchPeriod(), 0.0f);
    // The question is asked by sound name, and must be answered with yes before the test has run a
    // single update on the component.
    EXPECT_TRUE(pHero->IsPlayingPositionalSound(CRntString("Hum")));
    p->Update(0.05f);
    p->Update(0.05f);
    ASSERT_NE(p->GetLoopActor(), nullptr);
    EXPECT_EQ(p->GetLoopActor()->GetPosition(), CVector3D(300, 0, 0));

    // The sound instances for muting, then the parent's stop with its fade.
    ISoundActor* apActors[4] = {};
    // Returns the number of actors written, at most the capacity passed in. Here the loop is the
    // only one.
    EXPECT_EQ(CollectEntitySoundActors(*pChild, apActors, 4), 1);
    EXPECT_EQ(apActors[0], p->GetLoopActor());
    pHero->StopPositionalSoundByName(CRntString("Hum"), 0.5f);
    // Stopping by name on the parent reaches the child's component, with the same result as
    // calling Stop on a live loop: disabled and its actor released.
    EXPECT_FALSE(p->IsEnabled());
    EXPECT_EQ(p->GetLoopActor(), nullptr);
    // The fade lasts 0.5 and the countdown stands at 0.75, so the child outlives its fading sound
    // by 0.25.
    EXPECT_FLOAT_EQ(pChild->GetDestroyCountdown(), 0.75f);
}

TEST_F(SoundObjects, ASoundFileEmitterPlaysWithTheLevel) {
    std::vector<uint8_t> bytes;
    std::string error;
    // Builds the binary file from text. Each line starts with type letters, one per value: the 17
    // letters of the long line match the 17 values from Drip to the final 1, empty strings
    // included.
    ASSERT_TRUE(
        tools::level::WriteRecordFile("header BQVND001\n"
                                      "i 0\n"
                                      "i 1\n"
                                      "sfffbfffssssffbff Drip 0 0 0  1 0 100 900  Hum \"\" \"\" \"\"  0.5 1  1  1 1\n"
                                      "i 0\n",
                                      &bytes, &error))
        << error;
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Writing left the position at the end, so it must go back to the start before ReadSoundData
    // can read anything.
    file.Seek(0, 0);
    CGameManager* pGame = CGameManager::GetInstance();
    CScenario* pScenario =
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    pGame->SetScenario(pScenario);
    ASSERT_TRUE(ReadSoundData(file, *pScenario));
    ASSERT_EQ(pScenario->GetEntities().GetCount(), 1);
    // Taking the head is valid only because the count was asserted to be 1 just above.
    CEntity* pDrip = pScenario->GetEntities().GetHead()->m_value;
    CPositionalSoundComponent* p = CPositionalSoundComponent::GetOf(pDrip);
    ASSERT_NE(p, nullptr);
    // No SetValues or SetEnabled is called here: the record alone has to leave the emitter ready
    // to play on its first update.
    p->Update(0.05f);
    ASSERT_TRUE(Playing(p->GetLoopActor()));
    EXPECT_EQ(m_Service.played.back().sEntity, "Drip");
    // What the in-game menu mutes.
    ISoundActor* apActors[4] = {};
    ASSERT_EQ(CollectEntitySoundActors(*pDrip, apActors, 4), 1);
    // Muting through the collected pointer must show on the component's own actor, which proves
    // that both are the same instance and not a copy.
    apActors[0]->Mute();
    EXPECT_EQ(p->GetLoopActor()->GetVolume(), 0.0f);
    // The scenario is detached before the game manager goes, and both steps happen while the sound
    // manager, destroyed in TearDown, still exists.
    pGame->SetScenario(nullptr);
    CGameManager::DestroyInstance();
}

TEST_F(SoundObjects, AreaSoundsPlayAtTheVisitorAndLoopAtTheBox) {
    CEntity* pArea = m_Registry.CreateEntity("Cave01", false);
    auto* pSound =
        CreateTypedObjectByName<CAreaSoundComponent>(CRntString("CAreaSoundComponent"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pSound, nullptr);
    pSound->Setup(CRntString("TRIGGER"), 1, 0.1f);
    pArea->AddComponent(pSound);
    pArea->InitializeComponents();
    ASSERT_EQ(CAreaSoundComponent::GetOf(pArea), pSound);
    CEntity* pHero = m_Registry.CreateEntity("Hero", false);

    // Without names: nothing at all.
    pSound->OnEnter(pHero, CRntString(""));
    // SetValues has not been called yet, so this also covers a component left at its defaults.
    pSound->OnExit(pHero, CRntString(""));
    EXPECT_TRUE(m_Service.played.empty());

    SAreaSoundValues values;
    values.m_vBoxSize = CVector3D(200, 900, 50);
    values.m_fFadeIn = 0.25f;
    values.m_fFadeOut = 0.75f;
    values.m_sLoopSound = "Hum";
    values.m_sEnterSound = "Drop";
    values.m_sExitSound = "Drop";
    pSound->SetValues(values);
    pSound->OnEnter(pHero, CRntString(""));
    // One entry makes two requests in a fixed order: first the one-shot on the visitor, then the
    // loop on the area entity.
    ASSERT_EQ(m_Service.played.size(), 2u);
    EXPECT_EQ(m_Service.played[0].sEntity, "Hero");
    EXPECT_EQ(m_Service.played[0].fMin, 500.0f);
    EXPECT_EQ(m_Service.played[0].fMax, 2000.0f);
    EXPECT_FALSE(m_Service.played[0].bLoop);
    EXPECT_EQ(m_Service.played[1].sEntity, "Cave01");
    // Near and far are both 900, the longest side of the 200 x 900 x 50 box, whereas the visitor's
    // one-shot uses 500 and 2000 whatever the box.
    EXPECT_EQ(m_Service.played[1].fMin, 900.0f);
    EXPECT_EQ(m_Service.played[1].fMax, 900.0f);
    EXPECT_TRUE(m_Service.played[1].bLoop);
    EXPECT_EQ(m_Service.played[1].fFade, 0.25f);
    ISoundActor* pFirst = pSound->GetLoopActor();
    ASSERT_TRUE(Playing(pFirst));

    // A second entry starts the loop again and keeps the newest.
    pSound->OnEnter(pHero, CRntString(""));
    // There was no exit in between, so the component's single loop pointer now refers to the new
    // actor.
    ISoundActor* pSecond = pSound->GetLoopActor();
    ASSERT_TRUE(Playing(pSecond));
    EXPECT_NE(pSecond, pFirst);

    pSound->OnExit(pHero, CRntString(""));
    EXPECT_EQ(m_Service.played.back().sEntity, "Hero");
    // The exit clears the component's pointer at once, but the actor itself is still there and
    // fading, so its fade length is read through pSecond.
    EXPECT_EQ(pSound->GetLoopActor(), nullptr);
    EXPECT_EQ(pSecond->GetFadeOutDuration(), 0.75f);

    // A frozen area plays nothing.
    const size_t uPlayed = m_Service.played.size();
    pArea->Freeze();
    pSound->OnEnter(pHero, CRntString(""));
    // Entering would otherwise add two requests, the enter sound and the loop, so an unchanged
    // count covers both.
    EXPECT_EQ(m_Service.played.size(), uPlayed);
}

}  // namespace
