// The thrower trap's activation sound over the real sound manager and mixer:
// started at each activation, muted with the entity's other sounds, set by the
// listener's distance to a stream, started again while the weapon fires and
// faded out when it stops.
#include <gtest/gtest.h>

#include <vector>

#include "base/file/RntFile.h"
#include "base/res/ResManager.h"
#include "game/components/objects/sound/EntitySoundActors.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"
#include "game/core/sound/ISoundService.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "tests/game/components/objects/traps/TrapTestWorld.h"
#include "tests/support/files/ScratchFiles.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

using base::file::CRntFile;
using base::math::CVector3D;
using sound::ISoundActor;

namespace {

std::vector<uint8_t> MakeOgg() {
    tools::sound::STone tone;
    tone.fSeconds = 0.5f;
    tone.notes = {440.0f};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.4f, bytes));
    return bytes;
}

class ThrowerTrapSoundTest : public TrapWorld {
protected:
    void SetUp() override {
        TrapWorld::SetUp();
        FMOD::test::Reset();
        FMOD::test::SetManualClock(true);
        FMOD::test::SetDrivers({});
        m_Files.Put("sounds/Hiss.ogg", MakeOgg());
        base::res::CResManager::GetInstance();
        m_pSound = sound::CSoundManager::GetInstance();
        m_pSound->InitWithDevice(nullptr);
        ASSERT_NE(m_pSound->GetSoundSystem(), nullptr);
        ASSERT_TRUE(m_pSound->LoadBank(base::global::CRntString("Hiss")));
        SetSoundService(m_pSound);
        Listen(CVector3D());
    }
    void TearDown() override {
        SetSoundService(nullptr);
        sound::CSoundManager::DestroyInstance();
        base::res::CResManager::Shutdown();
        FMOD::test::Reset();
        TrapWorld::TearDown();
    }
    void Listen(const CVector3D& v) {
        m_pSound->GetSoundSystem()->SetListener(v, v + CVector3D(0, 0, 1), CVector3D(0, 1, 0));
    }
    bool Playing(ISoundActor* pActor) const {
        return pActor != nullptr && m_pSound->GetSoundSystem()->IsActorPlaying(pActor);
    }
    // A stream trap at the point with a looping "Hiss" whose volume follows the listener.
    CThrowerTrapStream* LoudStream(const CVector3D& vAt, const CVector3D& vAngles) {
        m_pTrap = Trap("Trap01", vAt, vAngles);
        CThrowerTrapStream* pStream = Stream(m_pTrap, 0.0f, 5.0f, 0.0f, 1000.0f);
        CRntFile sound;
        sound.WriteFormat("sbfffff", "Hiss", 1, 1.0f, 500.0f, 5000.0f, 0.1f, 0.25f);
        EXPECT_EQ(Send(m_pTrap, "SetSoundParams", sound), 1);
        CRntFile volume;
        volume.WriteFormat("bff", 1, 300.0f, 1000.0f);
        EXPECT_EQ(Send(m_pTrap, "SetStreamSoundParams", volume), 1);
        return pStream;
    }

    test_support::CScratchFiles m_Files;
    sound::CSoundManager* m_pSound = nullptr;
    CThrowerTrapComponent* m_pTrap = nullptr;
};

TEST_F(ThrowerTrapSoundTest, TheLoopFollowsTheListenersDistanceToTheStream) {
    CThrowerTrapStream* pStream = LoudStream(CVector3D(2000.0f, 300.0f, -400.0f), CVector3D(0.0f, 0.8f, 0.0f));
    pStream->RebuildGeometry();
    Listen(pStream->PointAlong(1010.0f));
    m_pTrap->ActivateWeapon();
    ISoundActor* pSound = m_pTrap->GetActivationSound();
    ASSERT_TRUE(Playing(pSound));
    EXPECT_FALSE(pSound->IsPositional());
    EXPECT_FLOAT_EQ(pSound->GetVolume(), 1.0f);
    // The in-game menu mutes it with the entity's other sounds.
    ISoundActor* apActors[4] = {};
    ASSERT_EQ(CollectEntitySoundActors(*m_pTrap->GetOwner(), apActors, 4), 1);
    EXPECT_EQ(apActors[0], pSound);

    Listen(pStream->PointAlong(1650.0f));
    m_pTrap->Update(0.1f);
    EXPECT_NEAR(pSound->GetVolume(), 0.5f, 1e-3f);
    // Gone while the stream fires and the listener is near: started again.
    m_pSound->GetSoundSystem()->ReleaseActor(pSound);
    EXPECT_EQ(m_pTrap->GetActivationSound(), nullptr);
    m_pTrap->Update(0.1f);
    ISoundActor* pAgain = m_pTrap->GetActivationSound();
    EXPECT_TRUE(Playing(pAgain));
    // The end of the stream fades it out and lets it go.
    pStream->Deactivate();
    EXPECT_EQ(m_pTrap->GetActivationSound(), nullptr);
    EXPECT_FLOAT_EQ(pAgain->GetFadeOutDuration(), 0.25f);
}

TEST_F(ThrowerTrapSoundTest, ADisabledSoundPlaysNothing) {
    LoudStream(CVector3D(), CVector3D());
    m_pTrap->m_bActivatedSoundEnabled = false;
    m_pTrap->ActivateWeapon();
    EXPECT_EQ(m_pTrap->GetActivationSound(), nullptr);
    ISoundActor* apActors[4] = {};
    EXPECT_EQ(CollectEntitySoundActors(*m_pTrap->GetOwner(), apActors, 4), 0);
}

}  // namespace
