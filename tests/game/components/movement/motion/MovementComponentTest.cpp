// The movement component's data: siblings, defaults, flag queries and facing queries.
#include "tests/game/components/movement/motion/MovementTestWorld.h"

#include "game/components/movement/animation/AnimationComponent.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Asks a movement component about its flags, siblings, speeds and facing, mostly right after
// setting a value and without an update in between. The answers are drawn from several places: the
// component's own fields, the current frame of the entity's animation, sibling components, and
// other entities looked up by name. Cases where such a source is absent are covered too, and there
// the answer is a default, false or null.
const char* const kFlagsClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim flyer 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
prop "Allow Gravity" b 0
track "Ignore Collision"
range 0 59
prop "Ignore Floor Collision" b 1
prop "Ignore Wall Collision" b 1
prop "Ignore Same Direction Wall Collision" b 1
prop "Ignore Ceiling Collision" b 1
track "Ignore Platforms"
range 0 59
)";

using Movement = MovementWorld;

// Without an animation there is no frame to read flags from, so the queries fall back to defaults.
// The two switches at the end belong to the component itself and work without an animation as
// well.
TEST_F(Movement, DefaultsWithoutAnimationAllowGravityAndIgnoreNothing) {
    SParts parts;
    parts.m_bAnimation = false;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    EXPECT_EQ(p->GetMoveDirection(), CVector3D(1, 0, 0));
    EXPECT_EQ(p->GetFacingDirection(), CVector3D(1, 0, 0));
    EXPECT_TRUE(p->IsGravityAllowed());
    EXPECT_FALSE(p->IgnoresFloorCollision());
    EXPECT_FALSE(p->IgnoresWallCollision());
    EXPECT_FALSE(p->IgnoresSameDirectionWallCollision());
    EXPECT_FALSE(p->IgnoresCeilingCollision());
    EXPECT_FALSE(p->IgnoresPlatforms());
    EXPECT_FALSE(p->IsAnimFlying());
    EXPECT_FALSE(p->IsOnRope());
    // The master switch and the override still answer.
    p->SetGravityEnabled(false);
    EXPECT_FALSE(p->IsGravityAllowed());
    p->m_bIgnoreCollisionOverride = true;
    EXPECT_TRUE(p->IgnoresWallCollision());
}

// Nothing is updated between Play and the queries, so the flags are looked up at the moment of
// asking. The relax action has no tracks and gives the defaults; the tracks of flyer cover frames
// 0 to 59.
TEST_F(Movement, FlagsComeFromTheCurrentFrameOfTheAction) {
    SParts parts;
    parts.m_pClassSource = kFlagsClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    Play(pHero, "relax");
    EXPECT_TRUE(p->IsGravityAllowed());
    EXPECT_FALSE(p->IsAnimFlying());
    EXPECT_FALSE(p->IgnoresFloorCollision());
    Play(pHero, "flyer");
    EXPECT_FALSE(p->IsGravityAllowed());
    EXPECT_TRUE(p->IsAnimFlying());
    EXPECT_TRUE(p->IgnoresFloorCollision());
    EXPECT_TRUE(p->IgnoresWallCollision());
    EXPECT_TRUE(p->IgnoresSameDirectionWallCollision());
    EXPECT_TRUE(p->IgnoresCeilingCollision());
    // The "Ignore Platforms" track carries no property; being inside its range is enough.
    EXPECT_TRUE(p->IgnoresPlatforms());
    AnimationOf(pHero)->m_sPrefix = "Rope";
    EXPECT_TRUE(p->IsOnRope());
}

TEST_F(Movement, SiblingsBindOnceAndReadAbsentWhenDestroyed) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CMovementComponent* p = MovementOf(pHero);
    CComponent* pLife = AddComponent(pHero, "CTestLife", "LIFE");
    EXPECT_EQ(p->GetSibling(CMovementComponent::E_SIBLING_LIFE), pLife);
    EXPECT_NE(p->GetAnimation(), nullptr);
    EXPECT_NE(p->GetSibling(CMovementComponent::E_SIBLING_MODEL_UPDATER), nullptr);
    // A component of another class under the key is not taken.
    AddComponent(pHero, "CTestLife", "GRAB");
    EXPECT_EQ(p->GetSibling(CMovementComponent::E_SIBLING_GRAB), nullptr);
    // The removal is only queued, and the entity's update carries it out. After that pLife must
    // not be used, and GetSibling has to answer null instead of the old pointer.
    ASSERT_TRUE(pHero->QueueComponentRemoval(pLife));
    pHero->Update(0.0f, false);
    EXPECT_EQ(p->GetSibling(CMovementComponent::E_SIBLING_LIFE), nullptr);
    p->BindSiblings();
    EXPECT_EQ(p->GetSibling(CMovementComponent::E_SIBLING_LIFE), nullptr);
}

// At a period of 0.05 s the speed is 200, which is 10 units per period. A period of 0 gives the
// constant kNoTunnellingSpeed instead of a division by zero.
TEST_F(Movement, TunnellingSpeedFromThePeriod) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CMovementComponent* p = MovementOf(pHero);
    p->SetUpdatePeriod(0.0f);
    p->Initialize();
    EXPECT_EQ(p->m_fTunnellingSpeed, CMovementComponent::kNoTunnellingSpeed);
    p->SetUpdatePeriod(0.05f);
    p->Initialize();
    EXPECT_FLOAT_EQ(p->m_fTunnellingSpeed, 200.0f);
    EXPECT_FLOAT_EQ(CMovementComponent::GetTimeStepOrDefault(*p), 0.05f);
    p->SetUpdatePeriod(-1.0f);
    EXPECT_FLOAT_EQ(CMovementComponent::GetTimeStepOrDefault(*p), 0.03333333f);
    // The update takes it from the frame clock's step; a step of 0 (no frame yet) divides nothing.
    p->SetUpdatePeriod(0.05f);
    // Brings the speed back to 200, so that the check below shows Update replacing it.
    p->Initialize();
    p->Update(kFrame);
    EXPECT_EQ(p->m_fTunnellingSpeed, CMovementComponent::kNoTunnellingSpeed);
    EXPECT_FALSE(p->m_bFast);
}

TEST_F(Movement, FacesOppositeToNeedsTwoNonZeroFacingsOfOppositeSign) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CTestEntity* pOther = MakeEntity("Boss01", SParts());
    SParts bare;
    bare.m_bAnimation = false;
    // Built by hand so that it has no movement. It still needs its registry entry: without it the
    // last check would just repeat the case of an unknown name.
    CTestEntity* pStill = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Rock"));
    m_Entities.push_back(pStill);
    m_Registry.m_Entities["Rock"] = pStill;
    struct SCase {
        float fOwn, fOther;
        bool bOpposite;
    } cases[] = {{1, -1, true}, {-0.5f, 2, true}, {1, 1, false}, {-1, -1, false}, {0, -1, false}, {1, 0, false}};
    // The signs count, not the lengths: -0.5 against 2 is opposite, while a 0 on either side gives
    // false.
    for (const SCase& c : cases) {
        MovementOf(pHero)->SetFacingDirection(CVector3D(c.fOwn, 0, 0));
        MovementOf(pOther)->SetFacingDirection(CVector3D(c.fOther, 0, 0));
        EXPECT_EQ(MovementOf(pHero)->FacesOppositeTo(CRntString("Boss01")), c.bOpposite) << c.fOwn << " " << c.fOther;
    }
    EXPECT_FALSE(MovementOf(pHero)->FacesOppositeTo(CRntString("Nobody")));
    EXPECT_FALSE(MovementOf(pHero)->FacesOppositeTo(CRntString("Rock")));  // no movement
}

TEST_F(Movement, InFrontAndBeyondFollowTheYawSign) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CTestEntity* pOther = MakeEntity("Boss01", SParts());
    pOther->StorePosition(CVector3D(100, 0, 0));
    CMovementComponent* p = MovementOf(pHero);
    pHero->SetDirection(CVector3D(0, 1.5f, 0));
    EXPECT_TRUE(p->IsInFrontOf(CRntString("Boss01")));
    EXPECT_TRUE(p->IsBeyondX(100.0f, 50.0f));
    EXPECT_FALSE(p->IsBeyondX(100.0f, 150.0f));
    // SetDirection changes the yaw but not the stored facing. IsInFrontOf follows the yaw and
    // turns false at once, while IsBeyondX needs the facing to be set as well.
    pHero->SetDirection(CVector3D(0, -1.5f, 0));
    EXPECT_FALSE(p->IsInFrontOf(CRntString("Boss01")));
    EXPECT_FALSE(p->IsBeyondX(-100.0f, 50.0f));  // the facing still points to +X
    p->SetFacingDirection(CVector3D(-1, 0, 0));
    EXPECT_TRUE(p->IsBeyondX(-100.0f, 50.0f));
    EXPECT_FALSE(p->IsBeyondX(-100.0f, 150.0f));
    pHero->SetDirection(CVector3D(0, 0, 0));
    EXPECT_FALSE(p->IsInFrontOf(CRntString("Boss01")));
    EXPECT_FALSE(p->IsInFrontOf(CRntString("Nobody")));
}

TEST_F(Movement, ImpulseLauncherResetAndHalt) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CTestEntity* pBoss = MakeEntity("Boss01", SParts());
    CMovementComponent* p = MovementOf(pHero);
    p->SetImpulseVelocity(CVector3D(5, 0, 0));
    EXPECT_FALSE(p->IsAirborne());
    p->SetImpulseVelocity(CVector3D(0, 3, 0));
    EXPECT_TRUE(p->IsAirborne());
    // The frame speed is the length of the velocity, 5 for 3 and 4. ResetState clears the frame
    // velocity but not this speed, so after a reset the two no longer match.
    p->SetVelocity(CVector3D(3, 4, 0));
    EXPECT_FLOAT_EQ(p->GetFrameSpeed(), 5.0f);
    p->SetSpeed(7.0f);
    p->SetUsingSmartObject(true);
    p->ResetState(true);
    EXPECT_EQ(p->GetSpeed(), 0.0f);
    EXPECT_EQ(p->GetImpulseVelocity(), CVector3D());
    EXPECT_EQ(p->GetFrameVelocity(), CVector3D());
    EXPECT_FLOAT_EQ(p->GetFrameSpeed(), 5.0f);  // kept
    EXPECT_FALSE(p->IsAirborne());
    EXPECT_FALSE(p->IsUsingSmartObject());

    p->SetLauncher(pBoss);
    EXPECT_EQ(p->GetLauncher(), pBoss);
    p->SetLauncher(nullptr);
    EXPECT_EQ(p->GetLauncher(), nullptr);

    EXPECT_FALSE(p->IsHalted());
    p->m_bGhost = true;
    EXPECT_TRUE(p->IsHalted());
    // Cleared first so that the next answer rests on the freeze alone; either state is enough to
    // halt.
    p->m_bGhost = false;
    pHero->Freeze();
    EXPECT_TRUE(p->IsHalted());
}

// A missing grab sibling counts as not active. The enabled state is read at each query, so
// switching the component off shows at once, with no new binding.
TEST_F(Movement, GrabActiveWhileTheGrabSiblingIsEnabled) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CMovementComponent* p = MovementOf(pHero);
    EXPECT_FALSE(p->IsGrabActive());
    CComponent* pGrab = AddComponent(pHero, "CGrabComponent", "GRAB");
    EXPECT_TRUE(p->IsGrabActive());
    pGrab->SetEnabled(false);
    EXPECT_FALSE(p->IsGrabActive());
}

}  // namespace
