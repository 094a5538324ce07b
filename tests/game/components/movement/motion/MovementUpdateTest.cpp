// The per-frame motion: the candidate, easing, the facing turn, gravity,
// falling and landing, the swept fall, the rail constraint and the ghost state.
#include <cmath>
#include <string>

#include "tests/game/components/movement/motion/MovementTestWorld.h"

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Steps the movement component by frames of 1/30 second and checks the position, velocity, action
// and flags that result. A test makes its entities through the fixture, places them, usually
// forces an action, and then calls Update; the rail and ghost tests call their single step
// directly. The class texts supply the actions that steer the motion, either by name, as with the
// falls and the turn, or by a marked track. Those track ranges span 0 to 59 of a 60-frame action,
// so a mark holds on whichever frame the action stands. Impulses count in units per frame, while
// speeds count in units per second.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallend 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim hitupfall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hitupfallend 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim hitupfallinit 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim still 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Movement"
range 0 59
anim locked 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Action Change"
range 0 59
anim ghostly 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ghost Time"
range 0 59
anim turn180 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim stomp 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Mark As Stomp Animation"
range 0 59
anim combo 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Air Combo"
range 0 59
prop "Gravity Factor" f 0.25
)";

// The same without "turn180".
const char* const kPlainClass = R"(
class Mage
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// A floor at y 0 from x -1000 to 1000 (normal up), without rail.
const char* const kFloor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

using MovementUpdate = MovementWorld;

// Without animation and model updater only the commanded speed acts: 90 units per second over 1/30
// second is 3 units along X. The frame velocity is measured back from that step, 3 / (1/30) = 90,
// and the previous position is where the frame began.
TEST_F(MovementUpdate, CommandedMotionAndTheMeasuredVelocity) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    p->SetSpeed(90.0f);
    p->Update(kFrame);
    EXPECT_FLOAT_EQ(pHero->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(p->GetFrameVelocity().x, 90.0f);
    EXPECT_EQ(p->GetPreviousPosition(), CVector3D(0, 0, 0));
    // A step of 0 moves nothing and keeps the last velocity.
    p->Update(0.0f);
    EXPECT_FLOAT_EQ(pHero->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(p->GetFrameVelocity().x, 90.0f);
}

TEST_F(MovementUpdate, IgnoreMovementFrameKeepsTheEntityAndZeroesTheVelocity) {
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    pHero->StorePosition(CVector3D(10, 0, 0));
    p->SetSpeed(90.0f);
    // A velocity other than zero is set beforehand, so the zero expected below must have been
    // written by Update and cannot be a leftover default.
    p->SetVelocity(CVector3D(90, 0, 0));
    Play(pHero, "still");
    p->Update(kFrame);
    EXPECT_EQ(pHero->GetPosition(), CVector3D(10, 0, 0));
    EXPECT_EQ(p->GetFrameVelocity(), CVector3D());
    EXPECT_EQ(p->GetFrameSpeed(), 0.0f);
}

TEST_F(MovementUpdate, EasingMovesTowardTheTargetAndSnapsWithinTenUnits) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    p->SetInterpolationTarget(CVector3D(300, 0, 0), 1.0f);
    p->Update(kFrame);
    // The step covers four times the frame's share of the remaining way: 4 / 30 = 0.1333, so 300
    // units give x = 40. The remaining time drops by one plain frame, from 1 to about 0.9667.
    const float t = 4.0f * kFrame;
    EXPECT_FLOAT_EQ(pHero->GetPosition().x, 300.0f * t);
    EXPECT_NEAR(p->m_fInterpolationTime, 1.0f - kFrame, 1e-6f);
    // Time is left, but the candidate falls within 10 units: the easing ends on the target.
    pHero->StorePosition(CVector3D(295, 0, 0));
    p->Update(kFrame);
    EXPECT_EQ(pHero->GetPosition(), CVector3D(300, 0, 0));
    EXPECT_EQ(p->m_fInterpolationTime, 0.0f);
    // Out of time: the target at once.
    p->SetInterpolationTarget(CVector3D(-500, 0, 0), 0.01f);
    // The 0.01 seconds are less than one frame of 0.0333, so the time runs out within this update.
    // The entity starts 800 units away at x 300, which rules out the 10-unit snap as the cause.
    p->Update(kFrame);
    EXPECT_EQ(pHero->GetPosition(), CVector3D(-500, 0, 0));
}

// A yaw of 1.5707964 looks along +X and the wanted facing is -X, half a turn away, which counts as
// a reversal. What happens next depends on whether the class has "turn180" and whether the playing
// action lets it start. In all three cases the wanted facing itself survives the update.
TEST_F(MovementUpdate, FacingTurnAndReversals) {
    struct SCase {
        const char* pName;
        const char* pClass;
        const char* pAction;
        float fExpectedYaw;
        const char* pExpectedAction;
    } cases[] = {
        // "turn180" refused by the playing action: the direction stays.
        {"Hero", kHeroClass, "locked", 1.5707964f, "locked"},
        // "turn180" plays: the action turns the entity, the direction stays this frame.
        {"Hero2", kHeroClass, "relax", 1.5707964f, "turn180"},
        // No "turn180": the direction turns at once.
        {"Mage", kPlainClass, "relax", -1.5707964f, "relax"},
    };
    for (const SCase& c : cases) {
        SParts parts;
        parts.m_pClassSource = c.pClass;
        // With a model updater these entities would start to fall, as there is no floor, and a
        // fall action could replace the one the case checks.
        parts.m_bModel = false;
        CTestEntity* pEntity = MakeEntity(c.pName, parts);
        CMovementComponent* p = MovementOf(pEntity);
        Play(pEntity, c.pAction);
        pEntity->SetDirection(CVector3D(0, 1.5707964f, 0));
        p->SetFacingDirection(CVector3D(-1, 0, 0));
        p->m_bTurnToFace = true;
        p->Update(kFrame);
        EXPECT_FLOAT_EQ(pEntity->GetDirection().y, c.fExpectedYaw) << c.pName;
        EXPECT_STREQ(AnimationOf(pEntity)->GetCurrentActionName().CStr(), c.pExpectedAction) << c.pName;
        EXPECT_EQ(p->GetFacingDirection(), CVector3D(-1, 0, 0)) << c.pName;
    }
    // A turn that is no reversal writes the yaw of the facing.
    CTestEntity* pHero = m_Entities[2];  // "Mage", in "relax"
    pHero->SetDirection(CVector3D(0, 0.2f, 0));
    MovementOf(pHero)->SetFacingDirection(CVector3D(1, 0, 1));
    // The yaw is atan2(x, z) of the facing, so (1, 0, 1) gives about 0.785. Coming from 0.2 that
    // is a turn of about 0.585, far from half a turn. m_bTurnToFace is still set from the loop.
    MovementOf(pHero)->Update(kFrame);
    EXPECT_FLOAT_EQ(pHero->GetDirection().y, std::atan2(1.0f, 1.0f));
}

TEST_F(MovementUpdate, GravityFromRestAndLeavingTheFloorRequestsFallInit) {
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    Play(pHero, "relax");
    pHero->StorePosition(CVector3D(0, 100, 0));
    float fExpectedY = 100.0f;
    // Each frame first moves the entity by the impulse it already has and then adds gravity, 2200
    // / 900 = 2.444 units per frame. The impulse therefore runs -2.444, -4.889, -7.333, while the
    // height trails one frame behind: 100, 97.556, 92.667.
    for (int i = 1; i <= 3; ++i) {
        p->Update(kFrame);
        EXPECT_FLOAT_EQ(p->GetImpulseVelocity().y, -float(i) * 2200.0f / 900.0f) << i;
        EXPECT_FLOAT_EQ(pHero->GetPosition().y, fExpectedY) << i;
        fExpectedY += p->GetImpulseVelocity().y;
    }
    EXPECT_TRUE(p->IsAirborne());
    EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "fallinit");
    // Without a model updater there is no fall step at all.
    SParts bare = parts;
    bare.m_bModel = false;
    CTestEntity* pMage = MakeEntity("Mage", bare);
    pMage->StorePosition(CVector3D(0, 100, 0));
    MovementOf(pMage)->Update(kFrame);
    // Two updates are needed, because the first frame of a real fall does not change the height
    // either; only the second would show it.
    MovementOf(pMage)->Update(kFrame);
    EXPECT_EQ(pMage->GetPosition().y, 100.0f);
    EXPECT_EQ(MovementOf(pMage)->GetImpulseVelocity(), CVector3D());
}

TEST_F(MovementUpdate, AirComboScalesGravityWhileTheAttackHoldsBothFlags) {
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    auto* pAttack = static_cast<CTestAttack*>(AddComponent(pHero, "CTestAttack", "ATTACK"));
    CMovementComponent* p = MovementOf(pHero);
    Play(pHero, "combo");
    // With both flags set, the old impulse is dropped and only scaled gravity remains: x is 0 and
    // y is -0.25 * 2.444 = -0.611. With either flag missing, full gravity is added to the old
    // impulse: x stays 50 and y becomes 5 - 2.444 = 2.556.
    struct SCase {
        bool bInProgress, bFollowing;
        float fImpulseX, fImpulseY;
    } cases[] = {
        {true, true, 0.0f, -0.25f * 2200.0f / 900.0f},
        {true, false, 50.0f, 5.0f - 2200.0f / 900.0f},
        {false, true, 50.0f, 5.0f - 2200.0f / 900.0f},
    };
    for (const SCase& c : cases) {
        pAttack->ForceState(c.bInProgress, c.bFollowing);
        pHero->StorePosition(CVector3D(0, 100, 0));
        // Update changes the impulse, so each case sets it again, just as it resets the height.
        p->SetImpulseVelocity(CVector3D(50, 5, 0));
        p->Update(kFrame);
        EXPECT_FLOAT_EQ(p->GetImpulseVelocity().x, c.fImpulseX) << c.bInProgress << c.bFollowing;
        EXPECT_FLOAT_EQ(p->GetImpulseVelocity().y, c.fImpulseY) << c.bInProgress << c.bFollowing;
        // The impulse of the frame moved the entity before the gravity.
        EXPECT_FLOAT_EQ(pHero->GetPosition().y, 105.0f);
    }
}

TEST_F(MovementUpdate, LandingPutsTheEntityOnTheFloorAndPlaysFallEnd) {
    MakeScenario(kFloor);
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    auto* pLife = static_cast<CTestLife*>(AddComponent(pHero, "CTestLife", "LIFE"));
    CTestMovement* p = MovementOf(pHero);
    p->m_fTestFloorOffset = 20.0f;
    Play(pHero, "relax");
    pHero->StorePosition(CVector3D(5, 100, 0));
    int iFrames = 0;
    // The entity becomes airborne only during the first update, so that frame must run regardless
    // of the flag. The limit of 100 ends the loop if no landing comes, and the assertion below
    // then fails.
    for (; iFrames < 100 && (iFrames == 0 || p->IsAirborne()); ++iFrames) p->Update(kFrame);
    ASSERT_FALSE(p->IsAirborne());
    EXPECT_GT(iFrames, 1);
    EXPECT_FLOAT_EQ(pHero->GetPosition().x, 5.0f);
    // The entity's point rests one floor offset above the floor: 0 + 20.
    EXPECT_NEAR(pHero->GetPosition().y, 20.0f, 1e-4f);
    EXPECT_EQ(p->GetImpulseVelocity(), CVector3D());
    EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "fallend");
    EXPECT_NE(p->GetFloorPolygon(), nullptr);
    EXPECT_GT(p->m_vLastSafePosition.y, 20.0f);  // the position before the landing frame

    // A dead entity's landing keeps the last safe position.
    pLife->ForceState(CMovementComponent::kLifeStateDead);
    // Copied before the second fall, so a write to the safe position at any moment of that fall
    // would show in the comparison.
    const CVector3D vSafe = p->m_vLastSafePosition;
    pHero->StorePosition(CVector3D(5, 60, 0));
    for (int i = 0; i < 100 && (i == 0 || p->IsAirborne()); ++i) p->Update(kFrame);
    EXPECT_NEAR(pHero->GetPosition().y, 20.0f, 1e-4f);
    EXPECT_EQ(p->m_vLastSafePosition, vSafe);
}

// The landing action follows from the fall that was playing: "hitupfall" ends in "hitupfallend",
// where an ordinary fall ends in "fallend". By the time the entity stands on the floor the
// launcher is gone, and the life sibling has recorded exactly one call with (false, true).
TEST_F(MovementUpdate, HitUpLandingDropsTheLauncherAndRecoversAFinishingLife) {
    MakeScenario(kFloor);
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CTestEntity* pBoss = MakeEntity("Boss01", parts);
    auto* pLife = static_cast<CTestLife*>(AddComponent(pHero, "CTestLife", "LIFE"));
    pLife->ForceState(CMovementComponent::kLifeStateFinishing);
    CTestMovement* p = MovementOf(pHero);
    Play(pHero, "hitupfall");
    p->SetLauncher(pBoss);
    pHero->StorePosition(CVector3D(5, 30, 0));
    pBoss->StorePosition(CVector3D(-500, 0, 0));
    // Only the hero is updated, so the launcher stays where it was placed, 500 units to the left
    // and without a "Hit Up" frame.
    for (int i = 0; i < 100 && (i == 0 || p->IsAirborne()); ++i) p->Update(kFrame);
    EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "hitupfallend");
    EXPECT_EQ(p->GetLauncher(), nullptr);
    ASSERT_EQ(pLife->m_EndCrazy.size(), 1u);
    EXPECT_EQ(pLife->m_EndCrazy[0], std::make_pair(false, true));
}

TEST_F(MovementUpdate, ALauncherCarriesTheEntityOnlyFromItsFacingSide) {
    const char* const kBossClass = R"(
class Boss01
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim uppercut 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Hit Up"
range 0 59
)";
    // The entity stands 50 units to the +X side of the launcher, so a facing of 1 has it in front
    // and -1 has it behind. Being carried needs both that side and a "Hit Up" frame; the second
    // and third cases each take away one of them.
    struct SCase {
        const char* pHero;
        const char* pBossAction;
        float fBossFacing;
        bool bCarried;
    } cases[] = {
        {"HeroA", "uppercut", 1.0f, true},
        {"HeroB", "uppercut", -1.0f, false},  // the entity is behind the launcher
        {"HeroC", "relax", 1.0f, false},      // no "Hit Up" frame
    };
    int i = 0;
    for (const SCase& c : cases) {
        SParts heroParts;
        heroParts.m_pClassSource = kHeroClass;
        CTestEntity* pHero = MakeEntity(c.pHero, heroParts);
        SParts bossParts;
        bossParts.m_pClassSource = kBossClass;
        bossParts.m_bModel = false;
        // The running number gives the launchers different names (Boss0, Boss1, Boss2), so none
        // replaces another in the registry.
        CTestEntity* pBoss = MakeEntity((std::string("Boss") + std::to_string(i++)).c_str(), bossParts);
        Play(pBoss, c.pBossAction);
        MovementOf(pBoss)->SetFacingDirection(CVector3D(c.fBossFacing, 0, 0));
        pBoss->StorePosition(CVector3D(-50, 200, 0));
        Play(pHero, "hitupfall");
        pHero->StorePosition(CVector3D(0, 100, 0));
        CMovementComponent* p = MovementOf(pHero);
        p->SetLauncher(pBoss);
        p->Update(kFrame);
        if (c.bCarried) {
            // Carrying puts the entity at the launcher's height, from 100 to 200 in one frame, and
            // leaves no vertical impulse.
            EXPECT_FLOAT_EQ(pHero->GetPosition().y, 200.0f) << c.pHero;
            EXPECT_EQ(p->GetImpulseVelocity().y, 0.0f) << c.pHero;
            EXPECT_EQ(p->GetLauncher(), pBoss) << c.pHero;
            EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "hitupfall");
        } else {
            // An entity that is let go starts an ordinary fall, whose first frame hardly changes
            // the height of 100. The bound of 101 only has to exclude the lift to 200.
            EXPECT_LT(pHero->GetPosition().y, 101.0f) << c.pHero;
            EXPECT_EQ(p->GetLauncher(), nullptr) << c.pHero;
            EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "hitupfallinit") << c.pHero;
        }
    }
}

TEST_F(MovementUpdate, AStompThroughTheFloorRecoversOntoIt) {
    MakeScenario(kFloor);
    struct SCase {
        const char* pName;
        const char* pAction;
        bool bOnFloor;
    } cases[] = {{"HeroA", "stomp", true}, {"HeroB", "fallinit", false}};
    for (const SCase& c : cases) {
        SParts parts;
        parts.m_pClassSource = kHeroClass;
        CTestEntity* pHero = MakeEntity(c.pName, parts);
        CTestMovement* p = MovementOf(pHero);
        Play(pHero, c.pAction);
        pHero->StorePosition(CVector3D(0, 50, 0));
        // From 50 the impulse of -100 carries the point to -50, past the floor at 0, within one
        // frame. The "stomp" mark brings it back to 0 + 20; "fallinit" has no such mark and stays
        // below, still airborne.
        p->SetImpulseVelocity(CVector3D(0, -100, 0));
        p->SetAirborne(true);
        p->Update(kFrame);
        if (c.bOnFloor) {
            EXPECT_NEAR(pHero->GetPosition().y, 20.0f, 1e-4f) << c.pName;
            EXPECT_FALSE(p->IsAirborne()) << c.pName;
        } else {
            // Without the mark the frame's drop passes the floor (the probe looks below the point).
            EXPECT_FLOAT_EQ(pHero->GetPosition().y, -50.0f) << c.pName;
            EXPECT_TRUE(p->IsAirborne()) << c.pName;
        }
    }
}

// Unchecked, the impulse of -3500 would take the entity from 500 to -3000 in one frame, far beyond
// the triangle. The path is swept instead, so the floor is met on the way. The point (-50, -50)
// lies inside the triangle, whose slanted edge runs where x + z = 0.
TEST_F(MovementUpdate, FastFallLandsAboveAThinFloor) {
    // A thin floor: one triangle at y 0 under the entity.
    MakeScenario(R"(
vertex -100 0 -100
vertex -100 0 100
vertex 100 0 -100
polygon 0 1 2 Ground ""
)");
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CTestMovement* p = MovementOf(pHero);
    p->m_fTestFloorOffset = 20.0f;
    Play(pHero, "fallinit");
    pHero->StorePosition(CVector3D(-50, 500, -50));
    p->SetImpulseVelocity(CVector3D(0, -3500, 0));
    p->SetAirborne(true);
    p->Update(kFrame);
    // The hit point raised along the floor normal by 1.02 floor offsets, never under the floor.
    EXPECT_FALSE(p->IsAirborne());
    // This gives 20.4, slightly above the 20 of an ordinary landing, because a swept hit is raised
    // by 1.02 offsets.
    EXPECT_NEAR(pHero->GetPosition().y, 1.02f * 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pHero->GetPosition().x, -50.0f);
    EXPECT_EQ(p->GetImpulseVelocity(), CVector3D());
    EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "fallend");
}

TEST_F(MovementUpdate, RailDepthAndExtraDepth) {
    // Left half: a floor with a rail at z 40; right half: a floor without rail.
    MakeScenario(R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 0 0 -1000
vertex 0 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
polygon 2 3 4 Ground ""
polygon 4 3 5 Ground ""
segment -1000 0 40 0 0 40 0
segment -1000 0 40 0 0 40 1
)");
    SParts parts;
    parts.m_bAnimation = false;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    p->m_fExtraDepth = 15.0f;
    CVector3D v(-500, 10, -300);
    // The vector is changed in place: z goes from -300 to the rail's 40 plus the extra 15. While
    // m_fExtraDepthTime is 0 the extra depth has no time limit and stays until changed.
    p->ConstrainToRail(v);
    EXPECT_FLOAT_EQ(v.z, 55.0f);
    EXPECT_FLOAT_EQ(p->GetRailDepth(), 40.0f);
    // No rail under the point: the last rail depth, without the extra depth.
    v = CVector3D(500, 10, 300);
    p->ConstrainToRail(v);
    EXPECT_FLOAT_EQ(v.z, 40.0f);
    // Overwriting the remembered depth proves that the fallback reads m_fRailDepth and does not
    // look for the nearest rail.
    p->m_fRailDepth = 7.0f;
    v = CVector3D(500, 10, 300);
    p->ConstrainToRail(v);
    EXPECT_FLOAT_EQ(v.z, 7.0f);
    // A temporary extra depth runs down by the update period and then returns to 0.
    p->SetUpdatePeriod(0.03f);
    // The first call leaves 0.05 - 0.03 = 0.02 seconds, so the extra depth still counts and z is
    // 55. The second would take the time below 0, so time and extra depth both become 0 and z is
    // the bare 40.
    p->m_fExtraDepthTime = 0.05f;
    v = CVector3D(-500, 10, 0);
    p->ConstrainToRail(v);
    EXPECT_FLOAT_EQ(v.z, 55.0f);
    v = CVector3D(-500, 10, 0);
    p->ConstrainToRail(v);
    EXPECT_FLOAT_EQ(v.z, 40.0f);
    EXPECT_EQ(p->m_fExtraDepth, 0.0f);
    EXPECT_EQ(p->m_fExtraDepthTime, 0.0f);
}

TEST_F(MovementUpdate, GhostLastsWhileOverlapping) {
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    parts.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    Play(pHero, "relax");
    // One frame leaves 0.05 - 0.0333 = 0.0167 seconds and the ghost holds. The next would go below
    // 0, so the time stops at 0 and the ghost ends.
    p->m_fGhostTime = 0.05f;
    p->UpdateGhost(kFrame);
    EXPECT_TRUE(p->IsGhost());
    p->UpdateGhost(kFrame);
    EXPECT_EQ(p->m_fGhostTime, 0.0f);
    EXPECT_FALSE(p->IsGhost());  // no entity-collision sibling to hold it
    AddComponent(pHero, "CEntityCollisionComponent", "ENTITYCOLLISION");
    // A second colliding entity standing in the hero holds the ghost; once it walks off, the ghost ends.
    MakeScenario(R"(
vertex -1000 0 -75
vertex -1000 0 75
vertex 1000 0 -75
vertex 1000 0 75
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)");
    parts.m_pClassSource = nullptr;
    CTestEntity* pOther = MakeEntity("Other", parts);
    AddComponent(pOther, "CEntityCollisionComponent", "ENTITYCOLLISION");
    // Both filed in the scenario's entity list, where entity collision looks.
    for (CTestEntity* pEntity : {pHero, pOther}) {
        // MakeScenario has already joined the hero to the scenario through SetScenario. That link
        // is cleared first, so that AddEntity files both entities from the same state.
        pEntity->SetScenario(nullptr);
        m_pScenario->AddEntity(pEntity);
    }
    Play(pHero, "ghostly");
    p->UpdateGhost(kFrame);
    EXPECT_TRUE(p->IsGhost());
    // The action no longer grants the ghost state and the ghost time is 0, so the overlap alone
    // keeps it: both entities still stand at the origin.
    Play(pHero, "relax");
    p->UpdateGhost(kFrame);
    EXPECT_TRUE(p->IsGhost());
    pOther->StorePosition(CVector3D(500, 0, 0));
    p->UpdateGhost(kFrame);
    EXPECT_FALSE(p->IsGhost());
    // The entities are taken off the list while the scenario still exists, since TearDown deletes
    // the scenario before them.
    for (CTestEntity* pEntity : {pHero, pOther}) m_pScenario->RemoveEntity(pEntity);
}

TEST_F(MovementUpdate, WallsStopTheCandidate) {
    // A wall at x 100 facing -X, from y -500 to 500.
    MakeScenario(R"(
vertex 100 -500 -500
vertex 100 500 -500
vertex 100 -500 500
vertex 100 500 500
polygon 0 2 1 Wall ""
polygon 2 3 1 Wall ""
)");
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    pHero->StorePosition(CVector3D(50, 0, 0));
    p->SetSpeed(600.0f);
    // The speed of 600 makes a step of 20, to x 70. The sweep radius of 40 (radius 10 plus half
    // height 30) would then reach 110, beyond the wall at 100. The push leaves the entity at 100 -
    // 40.2 = 59.8, so part of the step survives.
    p->Update(kFrame);
    // On the ground: pushed out along the wall normal by the sweep radius (40) x 1.005.
    const float fRadius = 10.0f + 30.0f;
    EXPECT_NEAR(pHero->GetPosition().x, 100.0f - fRadius * 1.005f, 1e-3f);
    // In the air: back to the previous X.
    pHero->StorePosition(CVector3D(50, 0, 0));
    // The flag is set by hand and the speed of 600 still applies, so the candidate is again x 70.
    // With no model updater there is no fall step, which leaves the wall as the only influence on
    // X.
    p->SetAirborne(true);
    p->Update(kFrame);
    EXPECT_FLOAT_EQ(pHero->GetPosition().x, 50.0f);
}

}  // namespace
