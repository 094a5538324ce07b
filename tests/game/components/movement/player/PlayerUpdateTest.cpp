// The per-frame dispatcher: input events, the mode choice, the ground path and
// its guards, the stuck-fall watchdog, death in the air, combat relax.
#include <string>

#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Checks what a movement update does with the hero: which events it takes, which mode it picks
// from the animation's tracks and prefix, and how the hero walks, falls, dies in the air or is
// carried by a launcher. The class text gives the actions the tracks that switch those modes. A
// test places the hero with Stand or by hand, then runs Frame or the movement's Update, or calls a
// single step such as CheckStuckFall so that the other rules cannot interfere. Expected distances
// follow from steps of a thirtieth of a second.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Allow Gravity" b 0
anim fallend 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim fly 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
anim swing 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Swinging" b 1
anim magnet 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "In Magnetic Field" b 1
anim hang 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim dying 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Check Death Anim On Air"
range 0 59
prop "Distance" f 300
anim deathairinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim relaxcombat 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hitup 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

const char* const kLauncherClass = R"(
class Boss01
anim uppercut 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Hit Up"
range 0 59
)";

class PlayerUpdate : public PlayerMovementWorld {
protected:
    // The player standing on the floor at x (floor offset 20 above y 0).
    void Stand(float x = 0.0f) {
        MakeScenario(kPlayerFloor);
        MakePlayer(kHeroClass);
        m_pHero->StorePosition(CVector3D(x, 20.0f, 0.0f));
        // Past the placement delay: the input test below finds events held at 0.033 s and taken at
        // 0.2 s.
        m_pMovement->m_fTimeSincePlacement = 1.0f;
    }
};

// Without a scenario the update leaves before it counts the placement time. With one, a speed of
// 300 would move the hero 300 / 30 = 10 in this frame.
TEST_F(PlayerUpdate, NothingMovesWithoutAScenario) {
    MakePlayer(kHeroClass);
    m_pHero->StorePosition(CVector3D(0.0f, 20.0f, 0.0f));
    m_pMovement->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pMovement->SetSpeed(300.0f);
    Frame(kPlayerFrame);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(m_pMovement->m_fTimeSincePlacement, 0.0f);
}

TEST_F(PlayerUpdate, InputEventsWaitForThePlacementDelayAndThePause) {
    Stand();
    m_pMovement->m_fTimeSincePlacement = 0.0f;
    Queue(E_INPUT_JUMP, 1);
    Queue(E_INPUT_BLOCK, 2);
    Frame(kPlayerFrame);  // 0.033 s since placement
    EXPECT_EQ(m_pInput->GetMovementInput().GetCount(), 2);
    m_pMovement->m_fTimeSincePlacement = 0.2f;
    // The placement delay is over, so the suspend time is now what holds the events back. Frame
    // steps the animation and the movement, not the input component, so the test clears the time
    // by hand.
    m_pInput->SetSuspendTime(0.5f);
    Frame(kPlayerFrame);
    EXPECT_EQ(m_pInput->GetMovementInput().GetCount(), 2);
    m_pInput->SetSuspendTime(0.0f);
    Frame(kPlayerFrame);
    EXPECT_EQ(m_pInput->GetMovementInput().GetCount(), 0);
}

// The queue is emptied even then, so an old press is not acted on when the movement is enabled
// again.
TEST_F(PlayerUpdate, InputEventsAreConsumedAlsoWhileDisabled) {
    Stand();
    m_pMovement->SetEnabled(false);
    Queue(E_INPUT_USE, 1);
    Frame(kPlayerFrame);
    EXPECT_EQ(m_pInput->GetMovementInput().GetCount(), 0);
}

// A prefix (swim, dive) takes the frame before any flag: the frame velocity is not measured.
TEST_F(PlayerUpdate, WaterPrefixesWinOverTheAnimControlFlags) {
    struct SCase {
        const char* m_pPrefix;
        const char* m_pAction;
        bool m_bMeasured;
    };
    const SCase kCases[] = {
        {"swim", "fly", false}, {"swim", "swing", false}, {"swim", "magnet", false}, {"swim", "hang", false},
        {"dive", "fly", false}, {"dive", "hang", false},  {"", "fly", true},         {"", "swing", true},
        {"", "magnet", true},   {"", "hang", true},
    };
    Stand();
    for (const SCase& c : kCases) {
        Play(m_pHero, c.m_pAction);
        m_pAnim->m_sPrefix = CRntString(c.m_pPrefix);
        // The 7 is a marker: a mode that measures the frame velocity overwrites it, a water mode
        // leaves it standing. The prefix is written directly and no water is entered, so the order
        // of the dispatcher's checks decides the result.
        m_pMovement->SetVelocity(CVector3D(7.0f, 0.0f, 0.0f));
        m_pMovement->Update(kPlayerFrame);
        const bool bMeasured = m_pMovement->GetFrameVelocity() != CVector3D(7.0f, 0.0f, 0.0f);
        EXPECT_EQ(bMeasured, c.m_bMeasured) << c.m_pPrefix << " " << c.m_pAction;
    }
}

TEST_F(PlayerUpdate, WalkingMovesAlongTheFloorAndMeasuresTheVelocity) {
    Stand();
    Play(m_pHero, "walk");
    m_pMovement->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pMovement->SetSpeed(300.0f);
    // 30 steps of 300 / 30 = 10 make the 300 expected below.
    for (int i = 0; i < 30; ++i) Frame(kPlayerFrame);
    EXPECT_NEAR(m_pHero->GetPosition().x, 300.0f, 0.5f);
    EXPECT_NEAR(m_pHero->GetPosition().y, 20.0f, 0.01f);
    EXPECT_NEAR(m_pMovement->GetFrameVelocity().x, 300.0f, 0.5f);
    EXPECT_FALSE(m_pMovement->IsAirborne());

    // Velocity is distance over time, so a step of 0 has to give zero instead of a division.
    m_pMovement->Update(0.0f);
    EXPECT_EQ(m_pMovement->GetFrameVelocity(), CVector3D());
}

// The floor and a wall at x 100 facing -x.
const char* const kFloorAndWall = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
vertex 100 0 -1000
vertex 100 0 1000
vertex 100 1000 -1000
vertex 100 1000 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
polygon 4 5 6 Wall ""
polygon 6 5 7 Wall ""
)";

TEST_F(PlayerUpdate, AWallStopsTheStepOnTheGroundAndTheImpulseInTheAir) {
    MakeScenario(kFloorAndWall);
    MakePlayer(kHeroClass);
    m_pMovement->m_fTimeSincePlacement = 1.0f;
    Play(m_pHero, "walk");
    m_pHero->StorePosition(CVector3D(80.0f, 20.0f, 0.0f));
    m_pMovement->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pMovement->SetSpeed(600.0f);
    // The step of 600 / 30 = 20 would put the centre on the wall at x 100. The hero is pushed back
    // to its radius times 1.005, to x 89.95.
    m_pMovement->Update(kPlayerFrame);
    EXPECT_NEAR(m_pHero->GetPosition().x, 100.0f - 10.0f * 1.005f, 1e-3f);

    // In the air with the stick at rest: pushed out too, and the horizontal impulse ends.
    m_pHero->StorePosition(CVector3D(80.0f, 500.0f, 0.0f));
    m_pMovement->SetMoveDirection(CVector3D(0.0f, 0.0f, 0.0f));
    m_pMovement->SetSpeed(0.0f);
    m_pMovement->SetAirborne(true);
    m_pMovement->SetImpulseVelocity(CVector3D(600.0f, 0.0f, 0.0f));
    m_pMovement->Update(kPlayerFrame);
    EXPECT_TRUE(m_pMovement->IsAirborne());
    EXPECT_NEAR(m_pHero->GetPosition().x, 100.0f - 10.0f * 1.005f, 1e-3f);
    EXPECT_FLOAT_EQ(m_pMovement->GetImpulseVelocity().x, 0.0f);
}

TEST_F(PlayerUpdate, AStepLongerThanTenThousandIsCancelledEvenWhileHanging) {
    struct SCase {
        const char* m_pAction;
        float m_fSpeed;
        bool m_bMoves;
    };
    // 330000 / 30 is a step of 11000 and is dropped; 3000 / 30 is 100 and goes through. The
    // hanging case shows that its mode does not bypass the limit.
    const SCase kCases[] = {{"hang", 330000.0f, false}, {"relax", 330000.0f, false}, {"hang", 3000.0f, true}};
    for (const SCase& c : kCases) {
        Stand();
        Play(m_pHero, c.m_pAction);
        m_pMovement->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pMovement->SetSpeed(c.m_fSpeed);
        m_pMovement->Update(kPlayerFrame);
        EXPECT_EQ(m_pHero->GetPosition().x != 0.0f, c.m_bMoves) << c.m_pAction << " " << c.m_fSpeed;
    }
}

// A "fall" held on the spot (here without gravity, as when wedged on geometry).
TEST_F(PlayerUpdate, AFallOnTheSpotTurnsAirborneAfterAFifthOfASecond) {
    Stand();
    Play(m_pHero, "fall");
    // Six steps come to 0.2 s and are not enough; the seventh, at 0.233 s, is.
    for (int i = 0; i < 6; ++i) {
        m_pMovement->Update(kPlayerFrame);
        EXPECT_FALSE(m_pMovement->IsAirborne()) << i;
    }
    m_pMovement->Update(kPlayerFrame);
    EXPECT_TRUE(m_pMovement->IsAirborne());
    EXPECT_FLOAT_EQ(m_pMovement->m_fStandStillTime, 0.0f);
}

TEST_F(PlayerUpdate, AStuckFallEndsAfterAboutASecond) {
    Stand(100.0f);
    Play(m_pHero, "fall");
    // Nine of these ten calls count, which makes 0.9 s; the three below bring it past one second.
    for (int i = 0; i < 10; ++i) m_pMovement->CheckStuckFall(0.1f);  // the first check stores the position
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("fall"));
    for (int i = 0; i < 3; ++i) m_pMovement->CheckStuckFall(0.1f);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("fallend"));
    EXPECT_FLOAT_EQ(m_pMovement->m_vPlacementAnchor.x, 100.0f);
    EXPECT_FLOAT_EQ(m_pMovement->m_fStuckFallCounter, 0.0f);
}

TEST_F(PlayerUpdate, AFallThatMovesAtAllKeepsFalling) {
    Stand(100.0f);
    Play(m_pHero, "fall");
    for (int i = 0; i < 40; ++i) {
        // The height alternates between 20 and 19.999. Even that resets the counter, so 40 calls
        // of 0.1 s, four seconds in all, do not add up to a stuck fall.
        m_pHero->StorePosition(CVector3D(100.0f, 20.0f - 0.001f * static_cast<float>(i % 2), 0.0f));
        m_pMovement->CheckStuckFall(0.1f);
    }
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("fall"));
    EXPECT_FLOAT_EQ(m_pMovement->m_fStuckFallCounter, 0.0f);
}

TEST_F(PlayerUpdate, ADeadPlayerHighAboveTheFloorPlaysTheAirDeath) {
    struct SCase {
        float m_fHeight;
        const char* m_pExpected;
    };
    // The "dying" action's track gives a distance of 300: 500 is further above the floor than
    // that, 200 is not.
    const SCase kCases[] = {{500.0f, "deathairinit"}, {200.0f, "dying"}};
    for (const SCase& c : kCases) {
        Stand();
        auto* pLife = static_cast<CTestLife*>(AddComponent(m_pHero, "CTestLife", "LIFE"));
        // The life came after InitializeComponents, so the movement has to look up its siblings
        // again.
        m_pMovement->BindSiblings();
        pLife->ForceState(CLifeComponent::E_LIFE_DEAD);
        Play(m_pHero, "dying");
        m_pHero->StorePosition(CVector3D(0.0f, c.m_fHeight, 0.0f));
        m_pMovement->CheckDeathInAir();
        EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString(c.m_pExpected)) << c.m_fHeight;
    }
}

TEST_F(PlayerUpdate, AnAttackUnderWayMakesTheCombatRelaxTheDefaultLoop) {
    Stand();
    // The control: with no attack under way the default loop stays the plain one.
    m_pMovement->UpdateCombatRelax();
    EXPECT_EQ(m_pAnim->GetDefaultLoop(), CRntString("relax"));
    static_cast<CTestPlayerAttack*>(m_pAttack)->ForceState(true, false);
    m_pMovement->UpdateCombatRelax();
    EXPECT_EQ(m_pAnim->GetDefaultLoop(), CRntString("relaxcombat"));
}

TEST_F(PlayerUpdate, ALauncherFacingThePlayerCarriesItUp) {
    struct SCase {
        float m_fLauncherFacing;
        bool m_bCarried;
    };
    // The hero stands at x 50 and the launcher at x 0, so a facing of 1 looks at the hero and -1
    // looks away; turned away, the launcher is let go.
    for (const SCase& c : {SCase{1.0f, true}, SCase{-1.0f, false}}) {
        Stand(50.0f);
        CTestPlayerEntity* pLauncher = MakeEntity("Boss01", kLauncherClass);
        Play(pLauncher, "uppercut");
        pLauncher->StorePosition(CVector3D(0.0f, 200.0f, 0.0f));
        pLauncher->GetComponent<CMovementComponent>(CRntString("MOVEMENT"))
            ->SetFacingDirection(CVector3D(c.m_fLauncherFacing, 0.0f, 0.0f));
        Play(m_pHero, "hitup");
        m_pMovement->SetLauncher(pLauncher);
        m_pMovement->Update(kPlayerFrame);
        EXPECT_EQ(m_pMovement->GetLauncher() != nullptr, c.m_bCarried) << c.m_fLauncherFacing;
        // 150 lies between the hero's start at 20 and the launcher's height of 200, so passing it
        // takes the carry and not a small lift.
        EXPECT_EQ(m_pHero->GetPosition().y > 150.0f, c.m_bCarried) << m_pHero->GetPosition().y;
    }
}

TEST_F(PlayerUpdate, TimersCountDownAndAirTimeGrows) {
    Stand();
    CPlayerMovement& m = *m_pMovement;
    // Shorter than the step of 0.1, so it shows that the timer stops at 0 and does not run on to
    // -0.05.
    m.m_fHangTimer = 0.05f;
    m.m_fSecondTimer = 1.0f;
    m.SetAirborne(true);
    m.UpdateTimers(0.1f);
    EXPECT_FLOAT_EQ(m.m_fHangTimer, 0.0f);
    EXPECT_FLOAT_EQ(m.m_fSecondTimer, 0.9f);
    EXPECT_FLOAT_EQ(m.m_fTimeOnAir, 0.1f);
    m.SetAirborne(false);
    m.UpdateTimers(0.1f);
    EXPECT_FLOAT_EQ(m.m_fTimeOnAir, 0.0f);
    // 0.1 and not 0.2: the airborne step before did not count as time on the ground.
    EXPECT_FLOAT_EQ(m.m_fTimeOnGround, 0.1f);
}

}  // namespace
