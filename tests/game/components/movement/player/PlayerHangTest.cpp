// The player's locomotion from the stick, edge grabs and hanging: air control,
// walk and run, catching a ledge in front and back by an auto hang, lowering
// from a ledge, climbing, quick-hang points and the Jump button.
#include <string>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/movement/player/PlayerTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Class text from which Start builds the hero. An action counts as hanging only through an "Is
// Hanging" track, which here spans frames 0 to 59 of hanginitcol, hang, quickhang and
// hanglooksideleft; hanginit, for one, has none. The "Allow Block or Dodge" track sits on
// airattack alone and opens the stomp. An action that a test expects by name has to be listed
// here.
const char* const kHangClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim run 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fall 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hanginit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hanginitcol 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim autohanginit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim autohanginitcol 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hangfromedge 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hangfromedgeturn 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hangclimb 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hang 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim quickhanginit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhang 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim quickhangup 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhangupx2 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhangdown 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhanglookupinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhanglookdownrightinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhangclimb 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hanglookdownrightinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hanglooksiderightinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hanglooksiderightinitnocol 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hanglooksideleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
anim hanglooksideleftend 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim airattack 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Allow Block or Dodge"
range 0 59
anim stomp 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim impactlow 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hangjumpside 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim quickhangjumpsideright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// A block from x 100 to 300 standing on the floor at y 0, its top at fTop
// named sTopName; the walls face -x (left) and +x (right).
std::string Block(float fTop, const char* pTopName) {
    const std::string t = std::to_string(fTop);
    // The vertex numbers below count on from the floor's, so kPlayerFloor has to bring exactly
    // four vertices, 0 to 3. A test that appends geometry of its own goes on at 12. The top's name
    // is a parameter because the grabs decide by it; the walls keep the fixed name "Wall".
    std::string s = kPlayerFloor;
    s += "vertex 100 " + t + " -100\nvertex 100 " + t + " 100\nvertex 300 " + t + " -100\nvertex 300 " + t +
         " 100\n";                                                                      // 4..7 top
    s += "vertex 100 0 -100\nvertex 100 0 100\nvertex 300 0 -100\nvertex 300 0 100\n";  // 8..11 feet
    s += std::string("polygon 4 5 6 ") + pTopName + " \"\"\npolygon 6 5 7 " + pTopName + " \"\"\n";
    // The order of the three vertices decides which way a polygon faces: (b - a) x (c - a). For 8
    // 9 4 that is (0, 0, 200) x (0, fTop, 0) = (-200 * fTop, 0, 0), so the wall looks towards -x.
    // Swapping two numbers would turn the wall inside the block.
    s += "polygon 8 9 4 Wall \"\"\npolygon 4 9 5 Wall \"\"\n";     // x 100, normal -x
    s += "polygon 10 6 11 Wall \"\"\npolygon 6 7 11 Wall \"\"\n";  // x 300, normal +x
    return s;
}

// Each test calls Start first, because the other helpers work on the hero, movement and input that
// it makes. After that the tests write the movement's fields directly and call one step of it, so
// a result comes from that single step; only the last test runs whole frames.
class PlayerHang : public PlayerMovementWorld {
protected:
    void SetUp() override { PlayerMovementWorld::SetUp(); }

    // The hero on the scenario, placed and playing the action.
    void Start(const std::string& sCollision, const CVector3D& vAt, float fFacingX, const char* pAction) {
        MakeScenario(sCollision);
        MakePlayer(kHangClass);
        m_pHero->SetPosition(false, vAt);
        // The previous position is set along with the current one, so that the hero starts without
        // a move between the two.
        m_pMovement->m_vPreviousPosition = vAt;
        m_pMovement->SetFacingDirection(CVector3D(fFacingX, 0.0f, 0.0f));
        Play(m_pHero, pAction);
    }
    // The input holds the Jump button, or nothing, after one update of its pad queue.
    void HoldJump(bool bHeld) {
        // The queue is emptied before and after: before, so that only this one event is read, and
        // after, so that a later input update doesn't read it a second time. The assertion proves
        // that the button bit really maps to the jump action. Being an ASSERT inside a helper, it
        // ends only the helper on failure; the calling test runs on.
        SPadObserverData& pad = m_pInput->GetPadObserver();
        pad.m_iEventCount = 0;
        if (bHeld) pad.m_aEvents[pad.m_iEventCount++] = SPadEvent{0x2u, E_PAD_EVENT_HELD, 0.0f, 1.0f, 0};
        m_pInput->Update(0.0f);
        pad.m_iEventCount = 0;
        ASSERT_EQ((m_pInput->GetHeldActions() & E_INPUT_JUMP) != 0, bHeld);
    }
    // Falling through the air (not rising) from the current position.
    void Falling() {
        // Both parts matter to TryGrabEdge: a positive y impulse is refused as rising, so the hero
        // is given a downward one. The x impulse is cleared as well.
        m_pMovement->SetAirborne(true);
        m_pMovement->m_vImpulseVelocity = CVector3D(0.0f, -100.0f, 0.0f);
    }
    // A quick-hang point entity at the position, its record naming the points above and below.
    CQuickHangComponent* MakePoint(const char* szName, const CVector3D& vAt, const char* pAbove = "",
                                   const char* pBelow = "", int32_t iSide = 1) {
        CTestPlayerEntity* pHolder =
            MakeEntity(szName, "class Point\nanim idle 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
        pHolder->SetPosition(false, vAt);
        auto* pPoint = static_cast<CQuickHangComponent*>(AddComponent(pHolder, "CQuickHangComponent", "QUICKHANG"));
        base::file::CRntFile record;
        // The format names one flag, two strings and an integer, in the order above, below, side.
        // SetScenarioParams reads the same record, so the order and the types have to agree with
        // what it reads. The side becomes the facing of whoever catches the point: -1 turns the
        // hero to -x.
        record.WriteFormat("bssi", true, pAbove, pBelow, iSide);
        pPoint->SetScenarioParams(record);
        pPoint->OnEnterScenario(m_pScenario);
        return pPoint;
    }
    const char* Action() const { return m_pAnim->GetCurrentActionName().CStr(); }
};

// ---- Locomotion

TEST_F(PlayerHang, AirControlTurnsTheImpulseOnlyAgainstItOrFromRest) {
    Start(kPlayerFloor, CVector3D(0, 100, 0), 1.0f, "fall");
    CPlayerMovement& m = *m_pMovement;
    m.SetAirborne(true);
    // With no jump left the turn uses the factor 0.65; with a jump still available, further down,
    // a smaller one applies.
    m.m_bJumpAvailable = false;
    m.m_vImpulseVelocity = CVector3D(550.0f, 0.0f, 0.0f);
    const CVector3D vBack(-1, 0, 0), vForward(1, 0, 0);
    const float fRun = 1.0f;
    m.SetLocomotion(&vBack, &vBack, &fRun);
    EXPECT_FLOAT_EQ(m.m_vImpulseVelocity.x, -0.65f * 550.0f);  // -357.5
    // Forward again against the now negative impulse, then forward along a positive one.
    m.SetLocomotion(&vForward, &vForward, &fRun);
    // A turn sets a fixed speed and doesn't scale the impulse it finds. From -357.5 the result is
    // again 0.65 * 550 = 357.5, where 0.65 of the current value would give 232.375. Along the
    // impulse nothing changes: 200 stays 200 and isn't lifted to 357.5.
    EXPECT_FLOAT_EQ(m.m_vImpulseVelocity.x, 357.5f);
    m.m_vImpulseVelocity.x = 200.0f;
    m.SetLocomotion(&vForward, &vForward, &fRun);
    EXPECT_FLOAT_EQ(m.m_vImpulseVelocity.x, 200.0f);

    // Walked off an edge without a jump: from rest the void factor applies.
    struct SCase {
        float fMagnitude;
        float fImpulse;
    };
    // A full stick is worth 550 above, and 220 is 0.4 of that. The smaller 160 at magnitude 0.5
    // isn't in proportion to 220 at 0.6, so the speed goes by steps, and in the air the step lies
    // between these two, lower than on the ground, where 0.75 still walks. The flag and the
    // impulse are set anew in each pass, since only an impulse at rest is filled.
    for (const SCase& c : {SCase{0.5f, 160.0f}, SCase{0.6f, 220.0f}, SCase{0.0f, 0.0f}}) {
        m.m_bJumpAvailable = true;
        m.m_vImpulseVelocity.x = 0.0f;
        m.SetLocomotion(&vForward, &vForward, &c.fMagnitude);
        EXPECT_FLOAT_EQ(m.m_vImpulseVelocity.x, c.fImpulse) << c.fMagnitude;
    }
    // While "FromWallJump" is set the stick turns nothing.
    m.m_bFromWallJump = true;
    m.m_vImpulseVelocity.x = 300.0f;
    m.SetLocomotion(&vBack, &vBack, &fRun);
    EXPECT_FLOAT_EQ(m.m_vImpulseVelocity.x, 300.0f);
    EXPECT_FLOAT_EQ(m.GetFacingDirection().x, 1.0f);
}

TEST_F(PlayerHang, MagnitudeChoosesWalkOrRunAndHangingStopsTheImpulse) {
    Start(kPlayerFloor, CVector3D(0, 0, 0), 1.0f, "relax");
    CPlayerMovement& m = *m_pMovement;
    const CVector3D vForward(1, 0, 0);
    struct SCase {
        float fMagnitude;
        const char* pAction;
    };
    // The limit belongs to the walk: 0.75 still walks and 0.76 runs. The speed keeps the raw
    // magnitude whichever action is chosen. The case with 0 comes last, so it also shows that a
    // running hero returns to relax.
    for (const SCase& c : {SCase{0.75f, "walk"}, SCase{0.76f, "run"}, SCase{0.0f, "relax"}}) {
        m.SetLocomotion(&vForward, &vForward, &c.fMagnitude);
        EXPECT_STREQ(Action(), c.pAction) << c.fMagnitude;
        EXPECT_FLOAT_EQ(m.GetSpeed(), c.fMagnitude);
    }
    // Without the run allowance the fast stick walks.
    m.m_bRunAllowed = false;
    const float fFast = 1.0f;
    m.SetLocomotion(&vForward, &vForward, &fFast);
    EXPECT_STREQ(Action(), "walk");

    Play(m_pHero, "hang");
    // The impulse has a sideways and a falling part, and hanging has to clear both; a rest of
    // either would pull the hero off the ledge. The stick points back here so that an unchanged
    // facing means something.
    m.m_vImpulseVelocity = CVector3D(100.0f, -50.0f, 0.0f);
    const CVector3D vBack(-1, 0, 0);
    m.SetLocomotion(&vBack, &vBack, &fFast);
    EXPECT_EQ(m.GetImpulseVelocity(), CVector3D(0, 0, 0));
    EXPECT_FLOAT_EQ(m.GetFacingDirection().x, 1.0f);  // hanging keeps the facing
}

// Two conditions are told apart. The action "fall" alone isn't enough while the airborne flag is
// off, and the flag alone isn't enough once a hanging action plays, although nobody has cleared
// it.
TEST_F(PlayerHang, FreeAirIsAJumpWithoutHangOrRope) {
    Start(kPlayerFloor, CVector3D(0, 100, 0), 1.0f, "fall");
    EXPECT_FALSE(m_pMovement->IsInFreeAir());
    m_pMovement->SetAirborne(true);
    EXPECT_TRUE(m_pMovement->IsInFreeAir());
    Play(m_pHero, "hang");
    EXPECT_FALSE(m_pMovement->IsInFreeAir());
}

TEST_F(PlayerHang, StickDownInAnAllowedFrameStompsInsteadOfSteering) {
    Start(kPlayerFloor, CVector3D(0, 500, 0), 1.0f, "fall");
    AddComponent(m_pHero, "CPlayerReactionComponent", "REACTION")->BindSiblings();
    // The siblings are bound after the reaction component has been added, so that the movement can
    // find it; the stomp needs both.
    m_pMovement->BindSiblings();
    CPlayerMovement& m = *m_pMovement;
    m.SetAirborne(true);
    m.m_fAnalogInputValueY = -1.0f;
    const CVector3D vBack(-1, 0, 0);
    const float fRun = 1.0f;
    // Outside an "Allow Block or Dodge" frame the stick only steers.
    m.SetLocomotion(&vBack, &vBack, &fRun);
    EXPECT_STREQ(Action(), "fall");
    EXPECT_FLOAT_EQ(m.GetMoveDirection().x, -1.0f);
    Play(m_pHero, "airattack");
    // The stick's x is positive while the move direction is still -1 from the call before. Had the
    // steering gone on after the stomp, direction and facing would have turned to +1, so the
    // unchanged values show that the call returned early.
    const CVector3D vDown(0.2f, 0, 0);
    m.SetLocomotion(&vDown, &vDown, &fRun);
    EXPECT_STREQ(Action(), "stomp");
    EXPECT_FLOAT_EQ(m.GetMoveDirection().x, -1.0f);  // the locomotion ended there
    EXPECT_FLOAT_EQ(m.GetFacingDirection().x, -1.0f);
}

TEST_F(PlayerHang, SteeringInWaterAndAirTakesTheStick) {
    struct SCase {
        int32_t iMode;  // 0 dive, 1 swim, 2 flying
        float fX, fY;
        CVector3D vMove;
        float fSpeed;
        const char* pAction;
    };
    // The speed is the stick's length, for example sqrt(0.6 * 0.6 + 0.8 * 0.8) = 1 for the dive.
    // The upward stick in swimming counts as no input: the direction stays (1, 0, 0), the speed is
    // 0 and the action is relax. Flying keeps the action "fall" even at full speed.
    for (const SCase& c : {SCase{0, 0.6f, 0.8f, CVector3D(0.6f, 0.8f, 0), 1.0f, "walk"},
                           SCase{1, 0.0f, 1.0f, CVector3D(1, 0, 0), 0.0f, "relax"},  // no upward swim
                           SCase{1, 0.0f, -1.0f, CVector3D(0, -1, 0), 1.0f, "walk"},
                           SCase{2, 1.0f, 0.0f, CVector3D(1, 0, 0), 1.0f, "fall"}}) {
        Start(kPlayerFloor, CVector3D(0, 100, 0), 1.0f, "fall");
        CPlayerMovement& m = *m_pMovement;
        m.SetMoveDirection(CVector3D(1, 0, 0));
        m.m_vImpulseVelocity = CVector3D(50, 50, 0);
        m.m_fAnalogInputValueX = c.fX;
        m.m_fAnalogInputValueY = c.fY;
        if (c.iMode == 0) m.SteerDive();
        if (c.iMode == 1) m.SteerSwim();
        if (c.iMode == 2) m.SteerFlying();
        const std::string sCase = std::to_string(c.iMode) + " " + std::to_string(c.fY);
        EXPECT_TRUE(m.GetMoveDirection().IsNearlyEqual(c.vMove, 1e-5f)) << sCase;
        EXPECT_FLOAT_EQ(m.GetSpeed(), c.fSpeed) << sCase;
        EXPECT_STREQ(Action(), c.pAction) << sCase;
        // Only a case with speed is checked for a cleared impulse and a new facing. Straight down
        // gives the facing (1, -1), which isn't of unit length, so code that reads the facing here
        // can't take it as normalised.
        if (c.fSpeed > 0.0f) {
            EXPECT_EQ(m.GetImpulseVelocity(), CVector3D(0, 0, 0)) << sCase;
            // A purely vertical stick keeps the side faced and tilts the facing only.
            EXPECT_FLOAT_EQ(m.GetFacingDirection().x, c.vMove.x != 0.0f ? c.vMove.x : 1.0f) << sCase;
            EXPECT_FLOAT_EQ(m.GetFacingDirection().y, c.vMove.y) << sCase;
        }
    }
}

// ---- Edge grabs

TEST_F(PlayerHang, CatchesALedgeInFrontUnlessItsTopIsNoHang) {
    struct SCase {
        const char* pTopName;
        bool bCaught;
    };
    for (const SCase& c : {SCase{"Ground", true}, SCase{"NOHANG", false}}) {
        // The wall stands at x 100, so the hero starts 35 in front of it, 145 under the top.
        // TryGrabEdge changes the vector it is given: x becomes 100 - 10 and y becomes 500 - 140.
        // A top named NOHANG refuses the same spot.
        Start(Block(500.0f, c.pTopName), CVector3D(65, 355, 0), 1.0f, "fall");
        Falling();
        CVector3D v = m_pHero->GetPosition();
        EXPECT_EQ(m_pMovement->TryGrabEdge(v), c.bCaught) << c.pTopName;
        if (!c.bCaught) continue;
        // One radius out from the wall, the hang offset below the top; on the ground again.
        EXPECT_FLOAT_EQ(v.x, 90.0f);
        EXPECT_FLOAT_EQ(v.y, 360.0f);
        EXPECT_STREQ(Action(), "hanginitcol");
        EXPECT_FALSE(m_pMovement->IsAirborne());
        EXPECT_EQ(m_pMovement->GetImpulseVelocity(), CVector3D(0, 0, 0));
    }
}

// The place is one where a ledge is caught, and one condition at a time is changed. The grab that
// succeeds has to come last: it shows that the two refusals came from the upward impulse and the
// timer and not from the place, and it also puts the hero into a hang.
TEST_F(PlayerHang, RisingOrBlockedByTheTimerNothingIsCaught) {
    Start(Block(500.0f, "Ground"), CVector3D(65, 355, 0), 1.0f, "fall");
    Falling();
    CVector3D v = m_pHero->GetPosition();
    m_pMovement->m_vImpulseVelocity.y = 10.0f;
    EXPECT_FALSE(m_pMovement->TryGrabEdge(v));
    m_pMovement->m_vImpulseVelocity.y = -10.0f;
    m_pMovement->m_fHangTimer = 0.1f;
    EXPECT_FALSE(m_pMovement->TryGrabEdge(v));
    m_pMovement->m_fHangTimer = 0.0f;
    EXPECT_TRUE(m_pMovement->TryGrabEdge(v));
}

TEST_F(PlayerHang, AutoHangGrabsBackTheLedgeOnlyAboveADeepDrop) {
    struct SCase {
        float fTop;
        const char* pTopName;
        bool bMarked;
        bool bCaught;
    };
    // The hero is 5 beyond the right wall at x 300, level with the top and looking away, so the
    // drop to the floor at y 0 equals fTop: 900 is too shallow, 1001 is deep enough. The mark
    // lifts the depth condition. NOHANG doesn't stop this kind of grab, though it stops the one in
    // front; only NOAUTOHANG does.
    for (const SCase& c : {SCase{900.0f, "Ground", false, false}, SCase{1001.0f, "Ground", false, true},
                           SCase{1001.0f, "NOHANG", false, true}, SCase{900.0f, "Ground", true, true},
                           SCase{1001.0f, "NOAUTOHANG", false, false}}) {
        const std::string sCase = std::to_string(c.fTop) + " " + c.pTopName;
        Start(Block(c.fTop, c.pTopName), CVector3D(305, c.fTop, 0), 1.0f, "fall");
        Falling();
        m_pMovement->m_bDeepDrop = true;
        m_pMovement->m_bAutoHangMarked = c.bMarked;
        CVector3D v = m_pHero->GetPosition();
        EXPECT_EQ(m_pMovement->TryGrabEdge(v), c.bCaught) << sCase;
        // A drop found shallow ends the deep drop, a refused ledge leaves it.
        EXPECT_EQ(m_pMovement->m_bDeepDrop, !c.bCaught && c.fTop > 1000.0f) << sCase;
        if (!c.bCaught) continue;
        // Turned to face the ledge it left, hanging one radius out from its wall.
        EXPECT_FLOAT_EQ(v.x, 310.0f) << sCase;
        // The hang offset of 140 is taken from whatever top the case has: 1001 gives 861, and the
        // marked ledge at 900 gives 760.
        EXPECT_FLOAT_EQ(v.y, c.fTop - 140.0f) << sCase;
        EXPECT_FLOAT_EQ(m_pMovement->GetFacingDirection().x, -1.0f) << sCase;
        EXPECT_STREQ(Action(), "autohanginitcol") << sCase;
    }
}

TEST_F(PlayerHang, LowersFromTheLedgeFacingAwayOrTurning) {
    struct SCase {
        float fFacingX;
        const char* pAction;
    };
    // The hero stands 5 inside the rim at x 300. Facing -x he already looks the way he will hang,
    // so he is only lowered; facing +x he has to turn, which is a different action. Both end in
    // the same place.
    for (const SCase& c : {SCase{-1.0f, "hangfromedge"}, SCase{1.0f, "hangfromedgeturn"}}) {
        // Standing the floor offset above the top.
        Start(Block(500.0f, "Ground"), CVector3D(295, 520, 0), c.fFacingX, "relax");
        m_pMovement->TryHangFromEdge();
        EXPECT_STREQ(Action(), c.pAction);
        // Facing the ledge's wall, moved out over the edge and down by the hang offset.
        EXPECT_FLOAT_EQ(m_pMovement->GetFacingDirection().x, -1.0f);
        // The step out is added to the place where he stood, 295 + 20.1 = 315.1, and isn't snapped
        // to one radius from the wall as in a grab, which would give 310. The previous position
        // moves along with it, so the lowering doesn't count as a move.
        EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 295.0f + 20.1f);
        EXPECT_FLOAT_EQ(m_pHero->GetPosition().y, 360.0f);
        EXPECT_EQ(m_pMovement->GetPreviousPosition(), m_pHero->GetPosition());
    }
    // Away from the rim there is no edge below.
    Start(Block(500.0f, "Ground"), CVector3D(200, 520, 0), -1.0f, "relax");
    m_pMovement->TryHangFromEdge();
    EXPECT_STREQ(Action(), "relax");
}

// ---- Hanging

TEST_F(PlayerHang, StickUpClimbsAndJumpWithStickDownLetsGo) {
    Start(Block(500.0f, "Ground"), CVector3D(90, 360, 0), 1.0f, "hang");
    CPlayerMovement& m = *m_pMovement;
    m.m_fAnalogInputValueY = 1.0f;
    CVector3D v = m_pHero->GetPosition();
    m.UpdateHang(v);
    EXPECT_STREQ(Action(), "hangclimb");
    // The climb uses up the stick's value, so the same push can't start a second step in the next
    // update.
    EXPECT_FLOAT_EQ(m.m_fAnalogInputValueY, 0.0f);

    Play(m_pHero, "hang");
    // The scale is set by hand so that the expected downward impulse, -10 times the scale, has a
    // known factor.
    m.m_fJumpImpulseScale = CPlayerMovement::kJumpImpulseScale;
    m.m_fAnalogInputValueY = -0.3f;
    m.OnJumpPressed();
    EXPECT_STREQ(Action(), "fallinit");
    EXPECT_FLOAT_EQ(m.GetImpulseVelocity().y, -10.0f * CPlayerMovement::kJumpImpulseScale);
    // No new grab for 0.2 s.
    EXPECT_FLOAT_EQ(m.m_fHangTimer, 0.2f);
    Play(m_pHero, "fall");
    Falling();
    // At this place, under this ledge, the catching test succeeds, so the refusal comes from the
    // timer alone.
    CVector3D vGrab(65, 355, 0);
    EXPECT_FALSE(m.TryGrabEdge(vGrab));
}

TEST_F(PlayerHang, TheStickLooksDownAndAwayFromTheWallAndBack) {
    struct SCase {
        float fX;  // 90: the wall one radius ahead; 50: no wall within two radii
        float fStickY;
        float fMoveX;
        const char* pFrom;
        const char* pAction;
    };
    // The facing is +x, so a move direction of -1 points away from the wall and +1 towards it.
    // Away starts the look, in the variant that fits whether a wall is near: at 90 it is 10 ahead,
    // at 50 it is 50 ahead and beyond two radii of 20. No direction ends a running side look, and
    // a push towards the wall changes nothing.
    for (const SCase& c : {SCase{90.0f, -1.0f, 0.0f, "hang", "hanglookdownrightinit"},
                           SCase{90.0f, 0.0f, -1.0f, "hang", "hanglooksiderightinit"},
                           SCase{50.0f, 0.0f, -1.0f, "hang", "hanglooksiderightinitnocol"},
                           SCase{90.0f, 0.0f, 0.0f, "hanglooksideleft", "hanglooksideleftend"},
                           SCase{90.0f, 0.0f, 1.0f, "hang", "hang"}}) {
        Start(Block(500.0f, "Ground"), CVector3D(c.fX, 360, 0), 1.0f, c.pFrom);
        m_pMovement->m_fAnalogInputValueY = c.fStickY;
        m_pMovement->SetMoveDirection(CVector3D(c.fMoveX, 0, 0));
        CVector3D v = m_pHero->GetPosition();
        m_pMovement->UpdateHang(v);
        EXPECT_STREQ(Action(), c.pAction) << c.fX << " " << c.pFrom << " " << c.fStickY << " " << c.fMoveX;
        // A look that starts takes the stick value.
        if (std::string(c.pAction).find("init") != std::string::npos) {
            EXPECT_FLOAT_EQ(m_pMovement->m_fAnalogInputValueY, 0.0f);
        }
    }
}

TEST_F(PlayerHang, AQuickHangPointFartherAwayIsCaughtOnlyEarlyInTheFall) {
    // The hero is 130 under the point in both passes and only the time in the air differs: at 0.2
    // s the point is caught, at 0.6 s it is out of reach.
    for (const float fAirTime : {0.2f, 0.6f}) {
        Start(kPlayerFloor, CVector3D(0, 370, 0), 1.0f, "fall");
        MakePoint("PointA", CVector3D(0, 500, 0));
        Falling();
        m_pMovement->m_fTimeOnAir = fAirTime;
        CVector3D v = m_pHero->GetPosition();
        EXPECT_EQ(m_pMovement->TryGrabEdge(v), fAirTime < 0.5f) << fAirTime;
    }
}

TEST_F(PlayerHang, QuickHangPointsCatchMoveAndLetGo) {
    Start(kPlayerFloor, CVector3D(0, 475, 0), 1.0f, "fall");
    // PointA names PointB before that entity exists, so the link can't be resolved while PointA is
    // being set up. The side of -1 is there to show the turn, as the hero starts out facing +x.
    CQuickHangComponent* pLow = MakePoint("PointA", CVector3D(0, 500, 0), "PointB", "", -1);
    CQuickHangComponent* pMid = MakePoint("PointB", CVector3D(0, 700, 0), "PointC", "PointA");
    CQuickHangComponent* pTop = MakePoint("PointC", CVector3D(0, 900, 0), "", "PointB");
    CPlayerMovement& m = *m_pMovement;
    Falling();
    CVector3D v = m_pHero->GetPosition();
    ASSERT_TRUE(m.TryGrabEdge(v));
    // The caught position is 25 above the point and not on it.
    EXPECT_EQ(v, CVector3D(0, 525, 0));
    EXPECT_STREQ(Action(), "quickhanginit");
    EXPECT_EQ(m.GetQuickHangPoint(), pLow);
    EXPECT_FLOAT_EQ(m.GetFacingDirection().x, -1.0f);

    // Jump held, stick up, the point above disabled: two points up.
    Play(m_pHero, "quickhang");
    // Disabling the middle point makes the step skip it: PointA leads to PointB, which can't be
    // held, and on to PointC, whose y is 900.
    pMid->SetEnabled(false);
    // The input's update hands the player its stick first.
    HoldJump(true);
    m.m_fAnalogInputValueY = 1.0f;
    m.UpdateHang(v);
    EXPECT_STREQ(Action(), "quickhangupx2");
    EXPECT_EQ(m.GetQuickHangPoint(), pTop);

    // At the top point without Jump, no point above and no room check failing: the climb.
    Play(m_pHero, "quickhang");
    HoldJump(false);
    m.m_fAnalogInputValueY = 1.0f;
    m.UpdateHang(v);
    EXPECT_STREQ(Action(), "quickhangclimb");

    // A refused grab lets go of the point held.
    Play(m_pHero, "fall");
    // Here the point is still held from before, while the action is no longer a hang and the hero
    // isn't airborne. The refusal has to clear the pointer, or later code would go on working with
    // a point that nobody hangs from.
    m.SetAirborne(false);
    CVector3D vAway(500, 0, 0);
    EXPECT_FALSE(m.TryGrabEdge(vAway));
    EXPECT_EQ(m.GetQuickHangPoint(), nullptr);
}

TEST_F(PlayerHang, StickDownOnTheLowestPointLetsGoOnlyWithJumpHeld) {
    for (const bool bJump : {false, true}) {
        Start(kPlayerFloor, CVector3D(0, 470, 0), 1.0f, "quickhang");
        CQuickHangComponent* pLow = MakePoint("PointA", CVector3D(0, 500, 0));
        m_pMovement->SetQuickHangPoint(pLow);
        // The button is set before the stick, because the input update inside HoldJump passes its
        // own stick value to the player and would overwrite the -1. Without Jump the stick only
        // starts the look down and the timer stays 0; with it the hero drops and grabs are blocked
        // for 0.2 s.
        HoldJump(bJump);
        m_pMovement->m_fAnalogInputValueY = -1.0f;
        CVector3D v = m_pHero->GetPosition();
        m_pMovement->UpdateHang(v);
        EXPECT_STREQ(Action(), bJump ? "fallinit" : "quickhanglookdownrightinit") << bJump;
        EXPECT_FLOAT_EQ(m_pMovement->m_fHangTimer, bJump ? 0.2f : 0.0f) << bJump;
    }
}

TEST_F(PlayerHang, JumpHeldWithTheStickAwayJumpsOffSideways) {
    struct SCase {
        bool bQuickHang;
        const char* pAction;
    };
    for (const SCase& c : {SCase{false, "hangjumpside"}, SCase{true, "quickhangjumpsideright"}}) {
        Start(Block(500.0f, "Ground"), CVector3D(90, 360, 0), 1.0f, c.bQuickHang ? "quickhang" : "hang");
        if (c.bQuickHang) m_pMovement->SetQuickHangPoint(MakePoint("PointA", CVector3D(90, 390, 0)));
        // Both flags start out true so that their reset can be seen. Jumping off a hang gives the
        // double jump back and ends the wall jump state, which would otherwise keep the stick from
        // steering the new jump.
        m_pMovement->m_bDoubleJumpSpent = true;
        m_pMovement->m_bFromWallJump = true;
        m_pMovement->SetMoveDirection(CVector3D(-1, 0, 0));
        m_pMovement->OnJumpHeld(kPlayerFrame);
        EXPECT_STREQ(Action(), c.pAction);
        EXPECT_FLOAT_EQ(m_pMovement->m_fHangTimer, 0.2f);
        EXPECT_FALSE(m_pMovement->m_bDoubleJumpSpent);
        EXPECT_FALSE(m_pMovement->m_bFromWallJump);
    }
}

TEST_F(PlayerHang, AHangOnAPlatformEndsWhenTheLedgeIsGoneOrAFloorComes) {
    struct SCase {
        const char* pWallName;  // the wall under the ledge: the platform's or the scenario's
        bool bFloorBelow;       // a floor 50 under the hanging feet
        const char* pAction;
        bool bStillOn;
    };
    for (const SCase& c : {SCase{"Lift01", false, "hang", true}, SCase{"Wall", false, "fallinit", false},
                           SCase{"Lift01", true, "impactlow", false}}) {
        std::string sSource = Block(500.0f, "Lift01");
        // Block gives its walls a fixed name, so the two triangles of the left wall are renamed in
        // the text. If Block's wording changes, find returns npos and replace throws, so the test
        // can't pass on an unchanged wall.
        const size_t iWall = sSource.find("polygon 8 9 4 Wall");
        sSource.replace(iWall, std::string("polygon 8 9 4 Wall").size(), std::string("polygon 8 9 4 ") + c.pWallName);
        const size_t iWall2 = sSource.find("polygon 4 9 5 Wall");
        sSource.replace(iWall2, std::string("polygon 4 9 5 Wall").size(), std::string("polygon 4 9 5 ") + c.pWallName);
        if (c.bFloorBelow) {
            // The floor triangle faces up and ends at x 99, one short of the wall, so it doesn't
            // touch the ledge. The hero at x 90 and y 360 is above it, 50 over its y of 310.
            sSource += "vertex 60 310 -200\nvertex 60 310 200\nvertex 99 310 0\n";  // 12..14
            sSource += "polygon 12 13 14 Ground \"\"\n";
        }
        Start(sSource, CVector3D(90, 360, 0), 1.0f, "hang");
        // The entity is registered under the name that the collision polygons carry, so a polygon
        // name can lead to the platform. With the wall named "Wall" the hold no longer belongs to
        // the lift: the hero falls and the platform is cleared. A floor close below ends the hang
        // too, but with a landing.
        auto* pLift = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Lift01"));
        m_Entities.push_back(pLift);
        m_Registry.m_Entities["Lift01"] = pLift;
        CComponent* pPlatform = AddComponent(pLift, "CMovingPlatform", "MOVEMENT");
        m_pMovement->SetPlatform(pPlatform);
        ASSERT_EQ(m_pMovement->GetPlatform(), pPlatform);
        CVector3D v = m_pHero->GetPosition();
        m_pMovement->UpdateHang(v);
        const std::string sCase = std::string(c.pWallName) + (c.bFloorBelow ? " floor" : "");
        EXPECT_STREQ(Action(), c.pAction) << sCase;
        EXPECT_EQ(m_pMovement->GetPlatform() != nullptr, c.bStillOn) << sCase;
    }
}

TEST_F(PlayerHang, AFallPastALedgeCatchesItInTheFrame) {
    Start(Block(500.0f, "Ground"), CVector3D(65, 370, 0), 1.0f, "fall");
    Falling();
    m_pMovement->m_fTimeSincePlacement = 1.0f;  // settled
    // The limit of 10 frames keeps a missed ledge from looping for ever; the check after the loop
    // then reports it. The hero starts 10 above the hanging height, so he has to fall into reach
    // first.
    for (int i = 0; i < 10 && !m_pMovement->IsAnimHanging(); ++i) Frame(kPlayerFrame);
    EXPECT_TRUE(m_pMovement->IsAnimHanging());
    EXPECT_STREQ(Action(), "hanginitcol");
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 90.0f);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().y, 360.0f);
    // Hanging holds the place from frame to frame.
    Play(m_pHero, "hang");
    for (int i = 0; i < 5; ++i) Frame(kPlayerFrame);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().y, 360.0f);
    EXPECT_STREQ(Action(), "hang");
}

}  // namespace
