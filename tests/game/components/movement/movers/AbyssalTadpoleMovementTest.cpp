// The tadpole: when a target draws a bite (depth not measured), the end of a
// bite, the return with its time limit, the water it never leaves, the scenery
// it never enters, the kept direction under "Ignore Rotation", and nothing at
// all without a target.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/movers/AbyssalTadpoleMovement.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kTadpoleClass = R"(
class TadpoleA
anim wander 150 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackbite 60 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim still 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Rotation"
range 0 59
)";

// A target whose movement reports swimming when asked to.
class CTestSwimmerMovement : public CMovementComponent {
    DECLARE_TYPE(CTestSwimmerMovement, CMovementComponent)
public:
    bool IsSwimming() const override { return m_bSwimming; }
    bool m_bSwimming = true;
};
DEFINE_TYPE(CTestSwimmerMovement) {}

class AbyssalTadpole : public MoversWorld {
protected:
    void SetUp() override {
        MoversWorld::SetUp();
        MakeScenario(kFlatFloor);
        // Water from y -800 to 250 (a point holds within 1 of it).
        CTestEntity* pPool = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString("PoolA"));
        m_Entities.push_back(pPool);
        pPool->StorePosition(CVector3D(0, -275, 0));
        auto* pTrigger = static_cast<CTriggerComponent*>(AddComponent(pPool, "CTriggerComponent", "TRIGGER"));
        ASSERT_NE(pTrigger, nullptr);
        pTrigger->SetDimensions(CVector3D(5000, 1050, 50000));
        pTrigger->SetSwimTrigger(true);
        m_pScenario->AddEntity(pPool);

        SParts parts;
        parts.m_pClassSource = kTadpoleClass;
        parts.m_bModel = false;
        CTestEntity* pTadpole = MakeMover("TadpoleA", "CAbyssalTadpoleMovement", parts);
        m_pTadpole = CAbyssalTadpoleMovement::From(pTadpole->GetComponent<CComponent>(CRntString("MOVEMENT")));
        ASSERT_NE(m_pTadpole, nullptr);
        m_pAnim = AnimationOf(pTadpole);
        pTadpole->StorePosition(CVector3D(0, 100, 0));

        SParts hero;
        hero.m_bAnimation = false;
        hero.m_bModel = false;
        m_pHero = MakeMover("Hero", "CTestSwimmerMovement", hero);
        m_Registry.m_pPlayer = m_pHero;
        m_pSwimmer = static_cast<CTestSwimmerMovement*>(m_pHero->GetComponent<CComponent>(CRntString("MOVEMENT")));
    }
    CEntity* Tadpole() const { return m_pTadpole->GetOwner(); }

    CAbyssalTadpoleMovement* m_pTadpole = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CTestEntity* m_pHero = nullptr;
    CTestSwimmerMovement* m_pSwimmer = nullptr;
};

TEST_F(AbyssalTadpole, ASwimmingTargetNearInXAndYDrawsABiteWhateverItsDepth) {
    struct SCase {
        CVector3D m_vTarget;
        bool m_bSwimming;
        bool m_bBites;
    };
    const SCase cases[] = {
        {CVector3D(399, 100, 20000), true, true}, {CVector3D(0, 100 + 399, 0), true, true},
        {CVector3D(100, 100, 0), false, false},   {CVector3D(401, 100, 0), true, false},
        {CVector3D(300, 380, 0), true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_vTarget.x << " " << c.m_vTarget.y << " " << c.m_bSwimming);
        m_pTadpole->m_iState = CAbyssalTadpoleMovement::E_STATE_WANDER;
        Play(Tadpole(), "still");
        Tadpole()->StorePosition(CVector3D(0, 100, 0));
        m_pHero->StorePosition(c.m_vTarget);
        m_pSwimmer->m_bSwimming = c.m_bSwimming;
        m_pTadpole->Update(kFrame);
        EXPECT_EQ(m_pTadpole->GetState(),
                  c.m_bBites ? CAbyssalTadpoleMovement::E_STATE_BITE : CAbyssalTadpoleMovement::E_STATE_WANDER);
        EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString(c.m_bBites ? "attackbite" : "wander"));
        if (c.m_bBites) {
            // The bite starts where the tadpole stands.
            EXPECT_EQ(Tadpole()->GetPosition(), CVector3D(0, 100, 0));
        } else {
            // The wander action starts 2.5 s in.
            EXPECT_EQ(m_pAnim->GetTime(), 2.5f);
        }
    }
    EXPECT_EQ(m_pTadpole->GetHome(), CVector3D(0, 100, 0));
    EXPECT_TRUE(m_pTadpole->IsDiving());
}

TEST_F(AbyssalTadpole, TheFrameABiteEndsTheTadpoleStaysAndTurnsHome) {
    m_pHero->StorePosition(CVector3D(200, 100, 0));
    m_pTadpole->Update(kFrame);
    ASSERT_EQ(m_pTadpole->GetState(), CAbyssalTadpoleMovement::E_STATE_BITE);
    // The bite moves the tadpole with the commanded motion.
    m_pTadpole->SetSpeed(300.0f);
    m_pTadpole->Update(kFrame);
    EXPECT_NEAR(Tadpole()->GetPosition().x, 10.0f, 1e-3f);
    Play(Tadpole(), "still");
    const CVector3D vBefore = Tadpole()->GetPosition();
    m_pTadpole->Update(kFrame);
    EXPECT_EQ(m_pTadpole->GetState(), CAbyssalTadpoleMovement::E_STATE_RETURN);
    EXPECT_EQ(Tadpole()->GetPosition(), vBefore);
}

TEST_F(AbyssalTadpole, AReturnEndsNearHomeOrAfterFourSecondsWhereverItIs) {
    m_pHero->StorePosition(CVector3D(-3000, 100, 0));
    m_pTadpole->Update(kFrame);
    // Home far away along +X.
    m_pTadpole->m_vHome = CVector3D(5000, 100, 0);
    m_pTadpole->m_iState = CAbyssalTadpoleMovement::E_STATE_RETURN;
    int iFrames = 0;
    while (m_pTadpole->GetState() == CAbyssalTadpoleMovement::E_STATE_RETURN && iFrames < 200) {
        m_pTadpole->Update(kFrame);
        ++iFrames;
    }
    EXPECT_GE(iFrames, 120);
    EXPECT_LE(iFrames, 122);
    EXPECT_NEAR(Tadpole()->GetPosition().x, 200.0f * kFrame * iFrames, 0.5f);
    EXPECT_EQ(m_pTadpole->GetReturnTime(), 0.0f);
    // Facing home: yaw +90 degrees.
    EXPECT_NEAR(Tadpole()->GetDirection().y, 1.5707964f, 1e-5f);

    // Within 50 of home the return ends at once.
    m_pTadpole->m_vHome = Tadpole()->GetPosition() + CVector3D(49, 0, 0);
    m_pTadpole->m_iState = CAbyssalTadpoleMovement::E_STATE_RETURN;
    m_pTadpole->Update(kFrame);
    EXPECT_EQ(m_pTadpole->GetState(), CAbyssalTadpoleMovement::E_STATE_WANDER);
}

TEST_F(AbyssalTadpole, ItNeverRisesOutOfTheWaterNorEntersScenery) {
    struct SCase {
        CVector3D m_vStart;
        CVector3D m_vHome;
        CVector3D m_vExpected;
    };
    // The return moves 200 / 30 per frame toward home.
    const float s = 200.0f * kFrame;
    const SCase cases[] = {
        // Up out of the water (its top at 250): the height stays.
        {CVector3D(0, 240, 0), CVector3D(0, 2000, 0), CVector3D(0, 240, 0)},
        // Up and sideways: only the height stays.
        {CVector3D(0, 240, 0), CVector3D(1000, 1240, 0), CVector3D(s * 0.70710677f, 240, 0)},
        // Inside the water it moves.
        {CVector3D(0, 100, 0), CVector3D(0, -900, 0), CVector3D(0, 100 - s, 0)},
        // Down into the floor at y 0: the whole move is cancelled.
        {CVector3D(300, 12, 0), CVector3D(1300, -988, 0), CVector3D(300, 12, 0)},
    };
    m_pHero->StorePosition(CVector3D(-3000, 100, 0));
    m_pSwimmer->m_bSwimming = false;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_vHome.x << " " << c.m_vHome.y);
        Tadpole()->StorePosition(c.m_vStart);
        m_pTadpole->m_bHomePending = false;
        m_pTadpole->m_vHome = c.m_vHome;
        m_pTadpole->m_iState = CAbyssalTadpoleMovement::E_STATE_RETURN;
        m_pTadpole->Update(kFrame);
        EXPECT_NEAR(Tadpole()->GetPosition().x, c.m_vExpected.x, 1e-3f);
        EXPECT_NEAR(Tadpole()->GetPosition().y, c.m_vExpected.y, 1e-3f);
        EXPECT_NEAR(Tadpole()->GetPosition().z, c.m_vExpected.z, 1e-3f);
    }
}

TEST_F(AbyssalTadpole, IgnoreRotationKeepsLastFramesDirectionOutsideTheReturn) {
    m_pHero->StorePosition(CVector3D(-3000, 100, 0));
    m_pSwimmer->m_bSwimming = false;
    const CVector3D vAngles(0.3f, 0.2f, 0.1f);
    Tadpole()->StoreTransform(CVector3D(0, 100, 0), vAngles);
    Play(Tadpole(), "still");
    m_pTadpole->Update(kFrame);
    EXPECT_EQ(Tadpole()->GetDirection(), vAngles);
    // Now "wander" plays, without the key: the tadpole turns to its target (-X).
    m_pTadpole->Update(kFrame);
    EXPECT_NEAR(Tadpole()->GetDirection().y, -1.5707964f, 1e-5f);
    EXPECT_NEAR(Tadpole()->GetDirection().x, 0.0f, 1e-5f);
}

TEST_F(AbyssalTadpole, WithoutATargetNothingHappensButTheHomeIsTaken) {
    m_Registry.m_pPlayer = nullptr;
    const CVector3D vAngles(0.3f, 0.2f, 0.1f);
    Tadpole()->StoreTransform(CVector3D(7, 100, 0), vAngles);
    m_pTadpole->SetSpeed(300.0f);
    m_pTadpole->SetMoveDirection(CVector3D(1, 0, 0));
    m_pTadpole->Update(kFrame);
    EXPECT_EQ(Tadpole()->GetPosition(), CVector3D(7, 100, 0));
    EXPECT_EQ(Tadpole()->GetDirection(), vAngles);
    EXPECT_EQ(m_pTadpole->GetHome(), CVector3D(7, 100, 0));
    EXPECT_FALSE(m_pTadpole->IsHomePending());
}

}  // namespace
