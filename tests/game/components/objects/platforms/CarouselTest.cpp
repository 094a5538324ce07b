// The carousel: the obstacle ring and its classes, the eased trunk and floor
// speeds, the track pattern and the heights it hands out, the obstacles'
// place, facing and height change, the player's carry along x, and the
// turning sound over the real sound manager and mixer.
//
// "Carousel01" stands at the origin with a class radius of 1200 and a moving
// platform under "MOVEMENT"; the obstacle classes are made by the class tool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "base/math/Angles.h"
#include "base/res/ResManager.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/objects/platforms/CarouselComponent.h"
#include "game/components/objects/platforms/CarouselObstacleComponent.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/files/ScratchFiles.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

using base::global::CRntString;
using base::math::CVector3D;
using EHeight = CCarouselObstacleComponent::EHeight;

namespace {

constexpr EHeight LOW = CCarouselObstacleComponent::E_HEIGHT_LOW;
constexpr EHeight MIDDLE = CCarouselObstacleComponent::E_HEIGHT_MIDDLE;
constexpr EHeight HIGH = CCarouselObstacleComponent::E_HEIGHT_HIGH;
constexpr EHeight NONE = CCarouselObstacleComponent::E_HEIGHT_NONE;

// An obstacle class: the obstacle component and a trigger, 80 x 200 x 60.
std::string ObstacleClass(const char* szName, bool bWithObstacle = true) {
    std::string s = std::string("class ") + szName +
                    "\nprop DimX f 80\nprop DimY f 200\nprop DimZ f 60\n"
                    "component TRIGGER CTriggerComponent 0 0\n";
    if (bWithObstacle) s += "component CAROUSEL_OBSTACLE CCarouselObstacleComponent 0 0\n";
    return s;
}

std::vector<uint8_t> MakeOgg() {
    tools::sound::STone tone;
    tone.fSeconds = 0.5f;
    tone.notes = {330.0f};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.4f, bytes));
    return bytes;
}

class Carousels : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        MakeScenario("vertex 0 -5000 -5000\nvertex 1 -5000 -5000\nvertex 0 -4999 -5000\npolygon 0 1 2 Ground \"\"\n");
        CGameManager::GetInstance();
        // The test's registry answers names, the player and the scenario; the manager makes the obstacles.
        IEntityRegistry::Install(&m_Registry);
        auto* pEntity = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Carousel01"));
        m_Entities.push_back(pEntity);
        m_Registry.m_Entities["Carousel01"] = pEntity;
        pEntity->SetRadius(1200.0f);
        m_pPlatform = CMovingPlatform::From(AddComponent(pEntity, "CMovingPlatform", "MOVEMENT"));
        m_pCarousel = CCarouselComponent::From(AddComponent(pEntity, "CCarouselComponent", "CAROUSEL"));
        ASSERT_NE(m_pPlatform, nullptr);
        ASSERT_NE(m_pCarousel, nullptr);
        pEntity->SetScenario(m_pScenario);
    }
    void TearDown() override {
        // The manager's entities (obstacles and supports) leave the test's scenario first.
        CGameManager::TEntityList made;
        CGameManager::Get().GetAllEntities(made);
        for (CEntity* pEntity : made)
            if (pEntity->GetScenario() != nullptr) pEntity->GetScenario()->RemoveEntity(pEntity);
        CGameManager::DestroyInstance();
        CCharClassManager::DestroyInstance();
        MovementWorld::TearDown();
    }
    // Registers the class made from the source under the name.
    static void Register(const char* szName, const std::string& sSource) {
        CCharClass* pClass = test_support::LoadClassSource(sSource);
        ASSERT_NE(pClass, nullptr);
        CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szName), pClass);
    }
    void RegisterObstacleClasses() {
        for (const char* szClass : CCarouselComponent::kObstacleClasses) Register(szClass, ObstacleClass(szClass));
        Register(CCarouselObstacleComponent::kSupportClass, "class carousel_obstacle_support\n");
    }
    CCarouselObstacleComponent* Obstacle(int32_t i) const {
        return CCarouselObstacleComponent::GetOf(m_pCarousel->GetObstacle(i));
    }
    CTestEntity* MakeHero(const CVector3D& vAt) {
        SParts bare;
        bare.m_bAnimation = false;
        bare.m_bModel = false;
        CTestEntity* pHero = MakeEntity("Hero", bare);
        pHero->StorePosition(vAt);
        m_Registry.m_pPlayer = pHero;
        return pHero;
    }

    CMovingPlatform* m_pPlatform = nullptr;
    CCarouselComponent* m_pCarousel = nullptr;
};

TEST_F(Carousels, InitBuildsTheRingInTurnFromTheFourClasses) {
    RegisterObstacleClasses();
    m_pCarousel->Init(0.0f, 4);
    ASSERT_EQ(m_pCarousel->GetObstacleCount(), 4);
    const float afOffsets[] = {1.57f, -0.0007964f, -1.5715928f, 3.1407964f};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CEntity* pObstacle = m_pCarousel->GetObstacle(i);
        ASSERT_NE(pObstacle, nullptr);
        EXPECT_EQ(pObstacle->GetName(), CRntString(("Obstacle" + std::to_string(i)).c_str()));
        ASSERT_NE(pObstacle->GetCharClassName(), nullptr);
        EXPECT_EQ(*pObstacle->GetCharClassName(), CRntString(CCarouselComponent::kObstacleClasses[i]));
        CCarouselObstacleComponent* p = Obstacle(i);
        EXPECT_NEAR(p->GetAngleOffset(), afOffsets[i], 1e-5f);
        // No pattern yet: LOW, placed on the class radius of the carousel.
        EXPECT_EQ(p->GetHeight(), LOW);
        const float a = afOffsets[i];
        EXPECT_TRUE(
            pObstacle->GetPosition().IsNearlyEqual(CVector3D(1200 * std::cos(a), 150, 1200 * std::sin(a)), 0.05f));
        EXPECT_NEAR(pObstacle->GetDirection().y, 1.57f - a, 1e-5f);
        // The trigger box is the obstacle's size; the support follows the obstacle's name.
        CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pObstacle);
        ASSERT_NE(pTrigger, nullptr);
        EXPECT_EQ(pTrigger->GetDimensions(), CVector3D(80, 200, 60));
        ASSERT_NE(p->GetSupport(), nullptr);
        EXPECT_EQ(p->GetSupport()->GetName(), CRntString(("Obstacle" + std::to_string(i) + "Support").c_str()));
        EXPECT_EQ(pObstacle->GetScenario(), m_pScenario);
    }
    // A second Init lets the old ring go and wraps the trunk angle.
    CEntity* pOld = m_pCarousel->GetObstacle(0);
    m_pCarousel->Init(7.0f, 2);
    EXPECT_TRUE(pOld->IsFrozen());
    EXPECT_EQ(m_pCarousel->GetObstacleCount(), 2);
    EXPECT_NEAR(m_pCarousel->GetTrunkAngle(), 7.0f - 6.2831855f, 1e-5f);
}

TEST_F(Carousels, AMissingClassOrComponentLeavesOnlyThatObstacleOut) {
    Register("carousel_obstacle_behemonth", ObstacleClass("carousel_obstacle_behemonth"));
    Register("carousel_obstacle_manticore", ObstacleClass("carousel_obstacle_manticore", false));
    Register("carousel_obstacle_puwesil", ObstacleClass("carousel_obstacle_puwesil"));
    // No support class either: the obstacles stand without supports.
    m_pCarousel->Init(0.0f, 4);
    // The class goes by the place on the ring; the name by the obstacles made (the dropped
    // one still holds "Obstacle1" until the frame's end, so the manager makes it unique).
    ASSERT_EQ(m_pCarousel->GetObstacleCount(), 2);
    EXPECT_EQ(*m_pCarousel->GetObstacle(0)->GetCharClassName(), CRntString("carousel_obstacle_behemonth"));
    EXPECT_EQ(*m_pCarousel->GetObstacle(1)->GetCharClassName(), CRntString("carousel_obstacle_puwesil"));
    EXPECT_EQ(std::string(m_pCarousel->GetObstacle(1)->GetName().CStr()).rfind("Obstacle1", 0), 0u);
    EXPECT_NEAR(Obstacle(1)->GetAngleOffset(), 3.1407964f, 1e-5f);
    EXPECT_EQ(Obstacle(1)->GetSupport(), nullptr);
}

TEST_F(Carousels, SpeedsEaseTowardTheirTargetsFasterWhenSlowing) {
    struct SCase {
        float fTarget;
        float fFactor;
        float fSpeed;
        float fStep;
        float fExpected;
    };
    // Speeding up at 0.5 per s², slowing or turning back at 2; the step never overshoots.
    const SCase cases[] = {{1.0f, 1.0f, 0.0f, 0.1f, 0.05f},   {-1.0f, 1.0f, 1.0f, 0.1f, 0.8f},
                           {1.0f, -1.0f, 0.0f, 0.1f, -0.05f}, {1.0f, 1.0f, 0.99f, 0.1f, 1.0f},
                           {0.0f, 1.0f, -0.5f, 0.1f, -0.3f},  {1.0f, 1.0f, 0.2f, 0.0f, 0.2f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fTarget << " x" << c.fFactor << " from " << c.fSpeed);
        m_pCarousel->m_fTrunkDesiredAngularSpeed = c.fTarget;
        m_pCarousel->m_fFloorDesiredAngularSpeed = c.fTarget;
        m_pCarousel->Reset(0.0f, c.fFactor, c.fSpeed, c.fSpeed);
        m_pCarousel->Update(c.fStep);
        EXPECT_NEAR(m_pCarousel->GetTrunkSpeed(), c.fExpected, 1e-6f);
        EXPECT_NEAR(m_pCarousel->GetFloorSpeed(), c.fExpected, 1e-6f);
        EXPECT_NEAR(m_pCarousel->GetTrunkAngle(), c.fExpected * c.fStep, 1e-6f);
    }
    // The angles stay in (-pi, pi].
    m_pCarousel->m_fTrunkDesiredAngularSpeed = 3.0f;
    m_pCarousel->Reset(3.1f, 1.0f, 3.0f, 0.0f);
    m_pCarousel->Update(0.1f);
    EXPECT_NEAR(m_pCarousel->GetTrunkAngle(), 3.4f - 6.2831855f, 1e-5f);
    // The turned level entities follow the angles, about y and the other way round.
    SParts bare;
    bare.m_bAnimation = false;
    bare.m_bModel = false;
    CTestEntity* pTrunk = MakeEntity("LE_CarouselTrunk", bare);
    m_pCarousel->Init(0.5f, 0);
    m_pCarousel->Update(0.0f);
    EXPECT_EQ(pTrunk->GetDirection(), CVector3D(0, -0.5f, 0));
}

TEST_F(Carousels, TheTrackPatternAndTheHeightsItHandsOut) {
    m_pCarousel->SetTrackPattern("HLx M", false);
    const std::vector<EHeight> expected = {HIGH, LOW, MIDDLE};
    EXPECT_EQ(std::vector<EHeight>(m_pCarousel->GetPattern().begin(), m_pCarousel->GetPattern().end()), expected);
    // The cursor steps before it reads, forwards while the trunk turns forwards, back otherwise.
    EXPECT_EQ(m_pCarousel->NextHeight(), LOW);
    EXPECT_EQ(m_pCarousel->NextHeight(), MIDDLE);
    EXPECT_EQ(m_pCarousel->NextHeight(), HIGH);
    m_pCarousel->Reset(0.0f, 1.0f, -0.5f, 0.0f);
    EXPECT_EQ(m_pCarousel->NextHeight(), MIDDLE);
    EXPECT_EQ(m_pCarousel->NextHeight(), LOW);
    EXPECT_EQ(m_pCarousel->NextHeight(), HIGH);
    EXPECT_EQ(m_pCarousel->NextHeight(), MIDDLE) << "below zero the index wraps";
    m_pCarousel->SetTrackPattern("hml", false);
    EXPECT_EQ(m_pCarousel->GetPattern().GetCount(), 0u);
    EXPECT_EQ(m_pCarousel->NextHeight(), NONE);

    // Applied now: the front half draws in ring order, the back takes pattern[i - n].
    RegisterObstacleClasses();
    m_pCarousel->Reset(0.0f, 1.0f, 0.0f, 0.0f);
    m_pCarousel->Init(0.0f, 4);
    m_pCarousel->SetTrackPattern("HML", true);
    // Offsets 1.57 (not inside), -0.0008 (front), -1.5716 and 3.1408 (back).
    EXPECT_EQ(Obstacle(0)->GetHeight(), LOW);     // pattern[(0 - 4) mod 3] = pattern[2]
    EXPECT_EQ(Obstacle(1)->GetHeight(), MIDDLE);  // drawn: the cursor moves to 1
    EXPECT_EQ(Obstacle(2)->GetHeight(), MIDDLE);  // pattern[(2 - 4) mod 3] = pattern[1]
    EXPECT_EQ(Obstacle(3)->GetHeight(), LOW);     // pattern[(3 - 4) mod 3] = pattern[2]
    // An empty pattern applied gives none to the back, which shows LOW.
    m_pCarousel->SetTrackPattern("", true);
    EXPECT_EQ(Obstacle(3)->GetHeight(), NONE);
    EXPECT_EQ(CCarouselObstacleComponent::HeightOf(NONE), 150.0f);
}

TEST_F(Carousels, ObstaclesRideTheTrunkTurnToFaceItAndChangeHeightAtTheBack) {
    RegisterObstacleClasses();
    m_pCarousel->SetTrackPattern("LMH", false);
    m_pCarousel->Init(0.0f, 4);
    ASSERT_EQ(Obstacle(1)->GetHeight(), HIGH);  // drawn at attachment: cursor 2
    m_pCarousel->GetOwner()->StorePosition(CVector3D(100, 50, 0));
    // Obstacle 1 at -0.0008 turns backwards past -1.57 (at 1 rad/s, about 1.6 s); it faced forwards.
    m_pCarousel->Reset(0.0f, 1.0f, -1.0f, 0.0f);
    m_pCarousel->m_fTrunkDesiredAngularSpeed = -1.0f;
    CCarouselObstacleComponent* p = Obstacle(1);
    CEntity* pObstacle = m_pCarousel->GetObstacle(1);
    int iChanges = 0;
    EHeight eLast = p->GetHeight();
    float fFacing = p->GetFacing();
    for (int i = 0; i < 60; ++i) {
        m_pCarousel->Update(kFrame);
        p->Update(kFrame);
        // The facing closes min(3 dt, 1) of its gap to 3.1415 each frame.
        EXPECT_NEAR(p->GetFacing(), fFacing + (3.1415f - fFacing) * 3.0f * kFrame, 1e-4f);
        fFacing = p->GetFacing();
        if (p->GetHeight() != eLast) {
            ++iChanges;
            eLast = p->GetHeight();
            EXPECT_LE(p->GetCurrentAngle(), -1.57f);
        }
    }
    EXPECT_EQ(iChanges, 1);
    EXPECT_EQ(eLast, LOW) << "backwards: cursor 4 -> 3";
    // Placed on m_fRadius around the carousel at the wrapped trunk angle plus the offset.
    const float a = p->GetCurrentAngle();
    EXPECT_NEAR(a, base::math::WrapAngle(m_pCarousel->GetTrunkAngle() + p->GetAngleOffset()), 1e-6f);
    EXPECT_TRUE(
        pObstacle->GetPosition().IsNearlyEqual(CVector3D(100 + 1450 * std::cos(a), 200, 1450 * std::sin(a)), 0.05f));
    EXPECT_NEAR(pObstacle->GetDirection().y, base::math::WrapAngle(p->GetFacing() + 1.57f - a), 1e-5f);
    EXPECT_EQ(p->GetSupport()->GetPosition(), pObstacle->GetPosition());
    // Reset faces every obstacle at once by the sign of the effective target.
    m_pCarousel->InvertRotation();
    m_pCarousel->Reset(0.0f, m_pCarousel->GetSpeedFactor(), 0.0f, 0.0f);
    EXPECT_EQ(p->GetFacing(), 0.0f);
}

TEST_F(Carousels, ThePlayerIsCarriedAlongXByTheFloorsTurnUnlessAWallIsInTheWay) {
    CTestEntity* pHero = MakeHero(CVector3D(0, 0, 1000));
    m_pCarousel->m_fFloorDesiredAngularSpeed = 0.5f;
    m_pCarousel->Reset(0.0f, 1.0f, 0.0f, 0.5f);
    m_pCarousel->Update(0.1f);
    // r = (0, 0, 1450) turned by -0.05 about y: only x changes.
    const float fExpected = 1450.0f * std::sin(-0.05f);
    m_pPlatform->AddPassenger(pHero);
    m_pPlatform->Update(0.1f);
    EXPECT_NEAR(pHero->GetPosition().x, fExpected, 1e-3f);
    EXPECT_EQ(pHero->GetPosition().y, 0.0f);
    EXPECT_EQ(pHero->GetPosition().z, 1000.0f);
    EXPECT_NEAR(m_pPlatform->GetExtraVelocity().x, fExpected / 0.1f, 1e-2f);
    EXPECT_EQ(m_pPlatform->GetExtraVelocity().z, 0.0f);
    // In front of the carousel's centre line the turn is all but along z: a tiny carry in x.
    pHero->StorePosition(CVector3D(700, 0, 0));
    m_pCarousel->Update(0.1f);
    m_pPlatform->Update(0.1f);
    EXPECT_NEAR(pHero->GetPosition().x - 700.0f, 1450.0f * (std::cos(0.05f) - 1.0f), 1e-3f);
    // On the axis nothing is carried; a step of 0 leaves the extra velocity.
    pHero->StorePosition(CVector3D(0, 80, 0));
    const CVector3D vVelocity = m_pPlatform->GetExtraVelocity();
    m_pCarousel->Update(0.0f);
    EXPECT_EQ(m_pPlatform->GetExtraVelocity(), vVelocity);
    m_pCarousel->Update(0.1f);
    EXPECT_EQ(m_pPlatform->GetExtraVelocity(), CVector3D());
    // A wall where the carry would take the player: nothing.
    MakeScenario(R"(
vertex -60 -500 500
vertex -60 500 500
vertex -60 -500 1500
vertex -60 500 1500
polygon 0 2 1 Wall ""
polygon 2 3 1 Wall ""
)");
    m_pCarousel->GetOwner()->SetRadius(30.0f);
    pHero->StorePosition(CVector3D(0, 0, 1000));
    m_pCarousel->Update(0.1f);
    EXPECT_EQ(m_pPlatform->GetExtraVelocity(), CVector3D());
    // Without a player the values stay.
    m_pPlatform->SetExtraVelocity(CVector3D(1, 2, 3));
    m_Registry.m_pPlayer = nullptr;
    m_pCarousel->Update(0.1f);
    EXPECT_EQ(m_pPlatform->GetExtraVelocity(), CVector3D(1, 2, 3));
}

class CarouselSounds : public Carousels {
protected:
    void SetUp() override {
        Carousels::SetUp();
        base::log::SetSink(&base::log::SilentSink);
        FMOD::test::Reset();
        FMOD::test::SetManualClock(true);
        FMOD::test::SetDrivers({});
        m_Files.Put("sounds/Turn.ogg", MakeOgg());
        base::res::CResManager::GetInstance();
        m_pSounds = sound::CSoundManager::GetInstance();
        m_pSounds->InitWithDevice(nullptr);
        ASSERT_TRUE(m_pSounds->LoadBank(CRntString("Turn")));
        SetSoundService(m_pSounds);
    }
    void TearDown() override {
        SetSoundService(nullptr);
        sound::CSoundManager::DestroyInstance();
        base::res::CResManager::Shutdown();
        FMOD::test::Reset();
        base::log::SetSink(nullptr);
        Carousels::TearDown();
    }
    void Name(const char* szSound) {
        SComponentMessage message(CRntString("CAROUSEL"), CRntString("SetSoundParams"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("s", szSound);
        EXPECT_EQ(m_pCarousel->OnMessage(message), E_MESSAGE_HANDLED);
    }
    // The floor held at the speed for one step.
    void Turn(float fSpeed) {
        m_pCarousel->m_fFloorDesiredAngularSpeed = fSpeed;
        m_pCarousel->Reset(0.0f, 1.0f, 0.0f, fSpeed);
        m_pCarousel->Update(kFrame);
    }

    test_support::CScratchFiles m_Files;
    sound::CSoundManager* m_pSounds = nullptr;
};

TEST_F(CarouselSounds, TheTurningSoundFollowsTheFloorAndFadesAtRest) {
    // No name: nothing plays.
    Turn(0.3f);
    EXPECT_EQ(m_pCarousel->GetSound(), nullptr);
    Name("Turn");
    EXPECT_EQ(m_pCarousel->GetSoundName(), CRntString("Turn"));
    Turn(0.3f);
    sound::ISoundActor* pSound = m_pCarousel->GetSound();
    ASSERT_NE(pSound, nullptr);
    EXPECT_FLOAT_EQ(pSound->GetPitch(), 1.0f) << "full speed";
    EXPECT_NEAR(pSound->GetVolume(), 0.3f, 1e-6f);
    EXPECT_EQ(pSound->GetFadeInDuration(), 0.2f);
    Turn(0.6f);
    EXPECT_EQ(m_pCarousel->GetSound(), pSound);
    EXPECT_FLOAT_EQ(pSound->GetPitch(), 1.1f) << "not limited above";
    EXPECT_NEAR(pSound->GetVolume(), 0.6f, 1e-6f);
    Turn(-0.15f);
    EXPECT_FLOAT_EQ(pSound->GetPitch(), 0.95f);
    // At rest it fades out and is let go.
    Turn(0.0f);
    EXPECT_EQ(m_pCarousel->GetSound(), nullptr);
    ASSERT_TRUE(m_pSounds->GetSoundSystem()->IsActorPlaying(pSound));
    EXPECT_EQ(pSound->GetFadeOutDuration(), 0.2f);
}

}  // namespace
