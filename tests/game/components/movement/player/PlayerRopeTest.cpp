// Ropes and zip lines, the border climb and the climb out of the water.
#include "tests/game/components/movement/player/PlayerWaterTest.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The floor, a level rope at y 300 over x -500..500 (normal down) and a zip line
// falling from (600, 300) to (1200, 0) (normal down and back, downhill +x).
const char* const kRopes = R"(
vertex -2000 0 -1000
vertex -2000 0 1000
vertex 2000 0 -1000
vertex 2000 0 1000
vertex -500 300 -1000
vertex -500 300 1000
vertex 500 300 -1000
vertex 500 300 1000
vertex 600 300 -1000
vertex 1200 0 -1000
vertex 600 300 1000
vertex 1200 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
polygon 4 6 5 HANGOFF ""
polygon 6 7 5 HANGOFF ""
polygon 8 9 10 HANGOFF ""
polygon 9 11 10 HANGOFF ""
)";

// Fixture for the rope tests. Its helpers call the movement's rope methods directly with a chosen
// previous and next position, which leaves out the rest of the frame; tests that need the input
// queue or the whole update use Frame instead.
class PlayerRope : public PlayerWaterWorld {
protected:
    // The name includes the prefix in force: on a rope, playing "relax" reads back as "roperelax".
    CRntString Action() const { return m_pAnim->GetCurrentActionName(); }
    // On the level rope at x, taken at the clock's time.
    void OnLevelRope(float x) {
        // With the hang offset of 140, the step from y 100 to y 170 takes the hang point from 240
        // to 310, past the rope at 300. That crossing is why the previous position is set as well.
        MakeHero(kWaterHeroClass, kRopes, CVector3D(x, 170.0f, 0.0f));
        m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pAir->SetAirborne(true);
        m_pAir->m_vPreviousPosition = CVector3D(x, 100.0f, 0.0f);
        CVector3D v(x, 170.0f, 0.0f);
        // TryGrabRope changes the vector it is given, here to y 160, and the caller has to store
        // it in the entity. A failed assertion leaves just this helper, which must return void for
        // it.
        ASSERT_TRUE(m_pAir->TryGrabRope(v));
        m_pHero->StorePosition(v);
        // Previous and current position are made equal, so the next step starts without a leftover
        // movement of 60 units.
        m_pAir->m_vPreviousPosition = v;
    }
    // One rope step from the entity's position to vTo, from the previous position vFrom.
    CVector3D RopeStep(const CVector3D& vFrom, const CVector3D& vTo, float fStep = kPlayerFrame) {
        // UpdateRope corrects the wanted position in place. The entity itself is not moved here,
        // so a test that repeats the step starts from the same spot.
        m_pAir->m_vPreviousPosition = vFrom;
        CVector3D v = vTo;
        m_pAir->UpdateRope(v, fStep);
        return v;
    }
    // The height of the zip line at x, and the hang height under it.
    static float ZipY(float x) { return 300.0f - 0.5f * (x - 600.0f); }
    // The offset of 140 lies along the line's normal, whose upright part is 2 / sqrt(5) for a
    // slope of one down in two along. At x 900 the line is at 150, the drop is about 125.2 and the
    // hang height about 24.8.
    static float ZipHang(float x) { return ZipY(x) - (2.0f / std::sqrt(5.0f)) * 140.0f; }
};

// The clock is set by hand to either side of the wait: a press at 0.5 is still ignored, a press
// after 0.6 jumps.
TEST_F(PlayerRope, ARopeCrossedInTheAirIsTakenAndAJumpWaitsHalfASecond) {
    OnLevelRope(0.0f);
    EXPECT_TRUE(m_pAir->IsOnRope());
    EXPECT_EQ(Action(), CRntString("ropeinit"));
    EXPECT_FALSE(m_pAir->IsAirborne());
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().y, 160.0f) << "one edge-hang offset below the rope";
    EXPECT_FLOAT_EQ(CPlayerMovement::ms_fZipSpeed, 1.0f);

    m_pAir->m_fTestClock = 0.5f;
    // Sets the press flag itself, past the input queue, so that the wait is the one thing that can
    // refuse the jump.
    m_pAir->m_bJumpPressedNow = true;
    RopeStep(m_pHero->GetPosition(), m_pHero->GetPosition());
    EXPECT_EQ(Action(), CRntString("ropeinit")) << "within 0.5 s of the grab";
    m_pAir->m_bJumpPressedNow = false;
    // Late enough but without a press: this shows that the wait running out does not start a jump
    // by itself.
    m_pAir->m_fTestClock = 0.6f;
    RopeStep(m_pHero->GetPosition(), m_pHero->GetPosition());
    EXPECT_EQ(Action(), CRntString("ropeinit")) << "no press, no jump";

    // The press through the input queue and the dispatcher's rope step.
    Queue(E_INPUT_JUMP, 1);
    Frame(kPlayerFrame);
    EXPECT_EQ(Action(), CRntString("ropeimpulse"));
}

// The position that OnLevelRope grabs from is used again and spoiled in one way at a time, so each
// refusal has a single cause.
TEST_F(PlayerRope, NoRopeIsTakenWhileRisingOutOfReachOrWithoutLife) {
    MakeHero(kWaterHeroClass, kRopes, CVector3D(0.0f, 170.0f, 0.0f));
    m_pAir->m_vPreviousPosition = CVector3D(0.0f, 100.0f, 0.0f);
    CVector3D v(0.0f, 170.0f, 0.0f);
    EXPECT_FALSE(m_pAir->TryGrabRope(v)) << "on the ground";
    m_pAir->SetAirborne(true);
    m_pAir->m_fSecondTimer = 0.2f;
    EXPECT_FALSE(m_pAir->TryGrabRope(v)) << "just dropped from a rope";
    // The timer goes back to 0 before the next case, or the refusal for distance could come from
    // the timer.
    m_pAir->m_fSecondTimer = 0.0f;
    v = CVector3D(0.0f, 100.0f, 0.0f);
    EXPECT_FALSE(m_pAir->TryGrabRope(v)) << "out of reach";
    static_cast<CTestPlayerAttack*>(m_pAttack)->ForceState(true, true);
    v = CVector3D(0.0f, 170.0f, 0.0f);
    EXPECT_FALSE(m_pAir->TryGrabRope(v)) << "an air combo under way";
    // The attack still runs but no longer as an air combo, which leaves the empty life as the
    // reason for the last refusal.
    static_cast<CTestPlayerAttack*>(m_pAttack)->ForceState(true, false);
    static_cast<CTestLife*>(m_pLife)->ForceLife(0.0f, 100.0f);
    v = CVector3D(0.0f, 170.0f, 0.0f);
    EXPECT_FALSE(m_pAir->TryGrabRope(v)) << "no life left";
    // A refused grab must leave the position it was given alone.
    EXPECT_FLOAT_EQ(v.y, 170.0f);
}

// The zip speed starts at 1, grows by 20 per second and stops at 30, so it needs 29 / 20 = 1.45 s.
// Running the same time at three rates shows that the growth follows the step length and not the
// number of frames.
TEST_F(PlayerRope, AZipLineReachesItsTopSpeedAfter145SecondsAtAnyFrameRate) {
    for (const int iRate : {30, 60, 144}) {
        SCOPED_TRACE(iRate);
        MakeHero(kWaterHeroClass, kRopes, CVector3D(900.0f, ZipHang(900.0f), 0.0f));
        m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        // Takes the rope directly, without the crossing test that TryGrabRope makes.
        m_pAir->GrabRope();
        Play(m_pHero, "zip");
        m_pAir->SetVelocity(CVector3D(100.0f, -50.0f, 0.0f));
        const float fStep = 1.0f / static_cast<float>(iRate);
        // Rounded to whole steps: 44 at 30 per second, 87 at 60 and 209 at 144. At 30 the 44 steps
        // add 29.33, a little over 29, so the cap is needed to end at 30.
        const int iSteps = static_cast<int>(std::lround(1.45f * static_cast<float>(iRate)));
        const CVector3D vAt(900.0f, ZipHang(900.0f), 0.0f);
        for (int i = 0; i < iSteps; ++i) {
            // Checked before the step, so the last pass still sees a speed below the cap and an
            // early arrival at 30 fails.
            EXPECT_LT(CPlayerMovement::ms_fZipSpeed, 30.0f) << i;
            // The same place is fed in on each pass, which lets the speed build up without the
            // hero running off the end of the line at x 1200.
            const CVector3D v = RopeStep(vAt, vAt, fStep);
            EXPECT_NEAR(v.y, ZipHang(900.0f), 12.0f) << "held under the line";
        }
        EXPECT_NEAR(CPlayerMovement::ms_fZipSpeed, 30.0f, 1e-3f);
        RopeStep(vAt, vAt, fStep);
        EXPECT_FLOAT_EQ(CPlayerMovement::ms_fZipSpeed, 30.0f) << "and stays there";
        // The zip speed is a static member and outlives the component; the next rate must begin
        // from a low speed again and not from this pass's 30.
        Restart();
    }
}

// Facing decides: turned uphill, a step of 5 towards -x is undone and the position comes back
// unchanged; turned downhill, standing still is enough to start the zip.
TEST_F(PlayerRope, AZipLineIsRiddenDownhillOnly) {
    MakeHero(kWaterHeroClass, kRopes, CVector3D(900.0f, ZipHang(900.0f), 0.0f));
    m_pAir->GrabRope();
    Play(m_pHero, "relax");  // "roperelax"
    ASSERT_EQ(Action(), CRntString("roperelax"));
    const CVector3D vAt(900.0f, ZipHang(900.0f), 0.0f);
    m_pAir->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(RopeStep(vAt, vAt - CVector3D(5.0f, 0.0f, 0.0f)), vAt) << "no climbing up";
    m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    RopeStep(vAt, vAt);
    EXPECT_EQ(Action(), CRntString("zip"));
    EXPECT_EQ(m_pAir->GetMoveDirection(), CVector3D(1.0f, 0.0f, 0.0f));
}

// Two ways a zip can end: on a level rope, where the speed picks the clip, and past the end of the
// line, where the hero falls.
TEST_F(PlayerRope, AZipEndsOnALevelRopeByItsSpeedAndDropsAtTheLinesEnd) {
    struct SCase {
        float m_fSpeed;
        const char* m_pAction;
    };
    // The speed grows by 20 x step before the arrival is judged.
    for (const SCase& c : {SCase{6.0f, "zipend"}, SCase{4.4f, "zipend"}, SCase{4.3f, "roperelax"}}) {
        SCOPED_TRACE(c.m_fSpeed);
        OnLevelRope(0.0f);
        Play(m_pHero, "zip");
        // Set after the grab, because taking the rope leaves the speed at 1.
        CPlayerMovement::ms_fZipSpeed = c.m_fSpeed;
        const CVector3D vAt = m_pHero->GetPosition();
        const CVector3D v = RopeStep(vAt, vAt);
        EXPECT_EQ(Action(), CRntString(c.m_pAction));
        EXPECT_FLOAT_EQ(CPlayerMovement::ms_fZipSpeed, 1.0f);
        EXPECT_FLOAT_EQ(v.y, 160.0f);
        Restart();
    }

    // Past the end of the line: a fall that keeps the speed, at most "JumpImpulseXRunning".
    for (const float fVelocity : {800.0f, 300.0f}) {
        SCOPED_TRACE(fVelocity);
        // The line ends at x 1200, so at x 1500 the rope step finds nothing overhead and lets go.
        MakeHero(kWaterHeroClass, kRopes, CVector3D(1500.0f, 100.0f, 0.0f));
        m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pAir->GrabRope();
        Play(m_pHero, "zip");
        m_pAir->SetVelocity(CVector3D(fVelocity, 0.0f, 0.0f));
        const CVector3D vAt(1500.0f, 100.0f, 0.0f);
        RopeStep(vAt, vAt);
        EXPECT_FALSE(m_pAir->IsOnRope());
        EXPECT_TRUE(m_pAir->IsAirborne());
        // A velocity of 800 is cut to 550, while 300 passes unchanged; the upright part starts at
        // 0.
        EXPECT_EQ(m_pAir->GetImpulseVelocity(), CVector3D(std::fmin(fVelocity, 550.0f), 0.0f, 0.0f));
        Restart();
    }
}

// The rope ends at x 500, and the step from 495 would reach 515. The step is refused, so unlike a
// zip, moving along a level rope can't drop the hero off its end.
TEST_F(PlayerRope, OffTheRopeSidewaysTheCharacterStays) {
    OnLevelRope(495.0f);
    Play(m_pHero, "relax");
    const CVector3D vAt = m_pHero->GetPosition();
    EXPECT_EQ(RopeStep(vAt, vAt + CVector3D(20.0f, 0.0f, 0.0f)), vAt);
}

// A border 60 high: its wall at x 100 (facing -x), its top from x 100 to 300.
std::string BorderSource(const char* szName) {
    // Wall and top have their own vertices although they share an edge. The order of a polygon's
    // corners gives the side it faces: 4 6 5 turns the wall to -x and 8 9 10 turns the top upward,
    // so swapping two corners would flip a face.
    std::string s = R"(
vertex -2000 0 -1000
vertex -2000 0 1000
vertex 2000 0 -1000
vertex 2000 0 1000
vertex 100 0 -1000
vertex 100 60 -1000
vertex 100 0 1000
vertex 100 60 1000
vertex 100 60 -1000
vertex 100 60 1000
vertex 300 60 -1000
vertex 300 60 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";
    // The name goes on both wall and top, so the whole border belongs either to the level or to
    // the entity of that name.
    s += std::string("polygon 4 6 5 ") + szName + " \"\"\n";
    s += std::string("polygon 5 6 7 ") + szName + " \"\"\n";
    s += std::string("polygon 8 9 10 ") + szName + " \"\"\n";
    s += std::string("polygon 10 9 11 ") + szName + " \"\"\n";
    return s;
}

// Class for the entity that owns the border in the second case; one resting clip is all it needs.
const char* const kPlatformClass = R"(
class Platform01
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// The same geometry and approach run twice, and just the owner differs. A climb puts the hero at
// (107, 80), 7 past the wall at 100 and 20 above the top at 60.
TEST_F(PlayerRope, ALowLevelBorderIsClimbedButNotOneOfAnEntity) {
    for (const bool bEntity : {false, true}) {
        SCOPED_TRACE(bEntity);
        MakeHero(kWaterHeroClass, BorderSource(bEntity ? "Platform01" : "Block"), CVector3D(97.0f, 55.0f, 0.0f));
        // The entity's name must equal the polygon name, which is what ties the border to it.
        if (bEntity) MakeEntity("Platform01", kPlatformClass);
        m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pAir->SetAirborne(true);
        // Sideways towards the wall and slightly downward; the cases at the end of this test take
        // away one of the two.
        m_pAir->SetImpulseVelocity(CVector3D(300.0f, -10.0f, 0.0f));
        CVector3D v(97.0f, 55.0f, 0.0f);
        EXPECT_EQ(m_pAir->TryClimbBorder(v), !bEntity);
        if (!bEntity) {
            EXPECT_EQ(v, CVector3D(107.0f, 80.0f, 0.0f));
            EXPECT_EQ(Action(), CRntString("borderup"));
            EXPECT_FALSE(m_pAir->IsAirborne());
            // The impulse is cleared by the climb; kept, the 300 sideways would go on pushing the
            // hero during "borderup".
            EXPECT_EQ(m_pAir->GetImpulseVelocity(), CVector3D());
        } else {
            EXPECT_EQ(v, CVector3D(97.0f, 55.0f, 0.0f));
        }
        Restart();
    }
    // Rising, or not moving sideways: no climb.
    MakeHero(kWaterHeroClass, BorderSource("Block"), CVector3D(97.0f, 55.0f, 0.0f));
    m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pAir->SetImpulseVelocity(CVector3D(300.0f, 10.0f, 0.0f));
    CVector3D v(97.0f, 55.0f, 0.0f);
    EXPECT_FALSE(m_pAir->TryClimbBorder(v));
    // Now falling again but without sideways speed, the other half of the condition.
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, -10.0f, 0.0f));
    m_pAir->SetAirborne(true);
    EXPECT_FALSE(m_pAir->TryClimbBorder(v));
}

// A ledge out of the water: a wall at x 100 facing -x up to y 520, its top beyond.
std::string LedgeSource(const char* szTop) {
    // The wall keeps a fixed name and the caller names just the top, so a refusal to climb depends
    // on the surface the hero would climb onto.
    std::string s = R"(
vertex 100 -1000 -1000
vertex 100 520 -1000
vertex 100 -1000 1000
vertex 100 520 1000
vertex 100 520 -1000
vertex 100 520 1000
vertex 1000 520 -1000
vertex 1000 520 1000
polygon 0 2 1 Wall ""
polygon 1 2 3 Wall ""
)";
    s += std::string("polygon 4 5 6 ") + szTop + " \"\"\n";
    s += std::string("polygon 6 5 7 ") + szTop + " \"\"\n";
    return s;
}

// The two passes differ in the name of the top alone: "Ledge" is climbed, while "NOHANG" leaves
// the hero swimming.
TEST_F(PlayerRope, ASwimmerClimbsOutOntoALedgeAhead) {
    for (const char* pTop : {"Ledge", "NOHANG"}) {
        SCOPED_TRACE(pTop);
        MakeHero(kWaterHeroClass, LedgeSource(pTop), CVector3D(85.0f, 480.0f, 0.0f));
        // The last vector holds half sizes, so the water reaches up to y 500 and sideways to the
        // wall at x 100. The hero at (85, 480) is 20 under the surface, 15 from the wall and 40
        // below the ledge at 520.
        CComponent* pPool = MakeWater("Pool", CVector3D(0.0f, 400.0f, 0.0f), CVector3D(100.0f, 100.0f, 800.0f), kSwim);
        m_pAir->EnterSwimWater(pPool);
        m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pAir->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
        CVector3D v(85.0f, 480.0f, 0.0f);
        EXPECT_FALSE(m_pAir->TryClimbOutOfWater(v)) << "right after entering the water";
        // Entering the water leaves this timer running, and it holds back the climb; clearing it
        // stands in for the wait.
        m_pAir->m_fHangTimer = 0.0f;
        const bool bClimbs = std::string(pTop) != "NOHANG";
        EXPECT_EQ(m_pAir->TryClimbOutOfWater(v), bClimbs);
        if (bClimbs) {
            // The hang position is 10 short of the wall and 140 below the ledge, 520 - 140 = 380,
            // the same offset as under a rope.
            EXPECT_EQ(v, CVector3D(90.0f, 380.0f, 0.0f));
            EXPECT_FALSE(m_pAir->IsSwimming());
            // The water reference has to go along with the swimming state, or the hero would still
            // count as being in a pool it has left.
            EXPECT_EQ(m_pAir->GetCurrentWater(), nullptr);
            EXPECT_EQ(Action(), CRntString("swimclimb"));
        } else {
            EXPECT_TRUE(m_pAir->IsSwimming());
        }
        Restart();
    }
}

// The pool room's collision source (scenarios/PoolRoom.collision.txt), written by the level tool.
std::string PoolRoom() {
    // Read as binary, so the text reaches the parser byte for byte. A function that returns a
    // value can't use a fatal assertion, so a file that does not open is reported here and an
    // empty string is returned.
    std::ifstream in(std::string(PLAYER_SCENARIO_DIR) + "/PoolRoom.collision.txt", std::ios::binary);
    EXPECT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both halves run through whole frames, so falling, entering water, jumping and grabbing are found
// by the update itself and not called by the test.
TEST_F(PlayerRope, InThePoolRoomAFallEndsInTheWaterAndAJumpTakesTheRope) {
    MakeHero(kWaterHeroClass, PoolRoom(), CVector3D(500.0f, 300.0f, 0.0f));
    // The swim volume fills the basin: entry surface -30, swimming surface 0.
    MakeWater("Pool", CVector3D(500.0f, -300.0f, 0.0f), CVector3D(500.0f, 300.0f, 1000.0f), kSwim);
    Play(m_pHero, "fall");
    m_pAir->SetAirborne(true);
    // The limit of 60 frames turns a missed pool into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 60 && !m_pAir->IsSwimming(); ++i) Frame(kPlayerFrame);
    ASSERT_TRUE(m_pAir->IsSwimming());
    EXPECT_EQ(Action(), CRntString("swimstart"));
    // One restart for the whole fall: the splash belongs to the entry and must not repeat on the
    // frames after it. Its height is the entry surface at -30, not the swimming surface at 0.
    EXPECT_EQ(m_SwimEffect.m_iRestarts, 1);
    EXPECT_FLOAT_EQ(m_SwimEffect.m_vPosition.y, -30.0f);
    Play(m_pHero, "relax");
    // Time enough for the rise from the entry depth to settle; the sideways position must not
    // drift meanwhile.
    for (int i = 0; i < 120; ++i) Frame(kPlayerFrame);
    EXPECT_NEAR(m_pHero->GetPosition().y, 0.0f, 0.5f) << "floating at the surface";
    EXPECT_NEAR(m_pHero->GetPosition().x, 500.0f, 1e-3f);

    Restart();
    MakeHero(kWaterHeroClass, PoolRoom(), CVector3D(-1000.0f, 20.0f, 0.0f));
    // One frame puts the hero on the ground, which the jump below needs as its start.
    Frame(kPlayerFrame);
    ASSERT_FALSE(m_pAir->IsAirborne());
    Queue(E_INPUT_JUMP, 1);
    for (int i = 0; i < 30 && !m_pAir->IsOnRope(); ++i) Frame(kPlayerFrame);
    ASSERT_TRUE(m_pAir->IsOnRope());
    EXPECT_EQ(Action(), CRntString("ropeinit"));
    EXPECT_NEAR(m_pHero->GetPosition().y, 160.0f, 1e-3f);
    // Ten more frames show that the hold lasts: the grab's height of 160 must survive the regular
    // rope steps without sinking.
    for (int i = 0; i < 10; ++i) Frame(kPlayerFrame);
    EXPECT_TRUE(m_pAir->IsOnRope());
    EXPECT_NEAR(m_pHero->GetPosition().y, 160.0f, 1e-3f) << "held under the rope";
}

}  // namespace
