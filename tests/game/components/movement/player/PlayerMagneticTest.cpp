// The player's magnetic field (grab, approach, walk, hop, edges, release) and
// its own animation events with the wall-jump impulse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/components/movement/player/PlayerTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Writes the text of one action. The magnetic mark spans frames 0 to 59, the whole of the 60, so
// the action counts as being in the field from start to end.
std::string Anim(const char* pName, bool bMagnetic) {
    std::string s = std::string("anim ") + pName + " 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n";
    if (bMagnetic) s += "track \"Anim Control\"\nrange 0 59\nprop \"In Magnetic Field\" b 1\n";
    return s;
}

std::string MagneticClass() {
    std::string s = "class Hero\n";
    // The ordinary actions carry no magnetic mark and the seven magnetic ones do. That split lets
    // the update see from the action alone whether the field is in charge, and a release into
    // "fallinit" hands control back.
    s += Anim("relax", false) + Anim("fall", false) + Anim("fallinit", false) + Anim("walljump", false) +
         Anim("jump", false);
    for (const char* p : {"magneticinit", "magneticrelaxinit", "magneticrelax", "magneticwalk", "magneticwalkvertical",
                          "magneticlookdown", "magneticrelaxforward"}) {
        s += Anim(p, true);
    }
    return s;
}

// A magnetic strip "MAGNETIC_STOP" under y 500 from x -500 to 500 (two triangles, so
// linked), facing down; a lone triangle "MAGNETIC_LETFALL" under y 500 from x 2000 to
// 2600; a floor at y 0.
const char* const kMagneticRoom = R"(
vertex -3000 0 -1000
vertex -3000 0 1000
vertex 3000 0 -1000
vertex 3000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
vertex -500 500 -1000
vertex 500 500 -1000
vertex -500 500 1000
vertex 500 500 1000
polygon 4 5 6 MAGNETIC_STOP ""
polygon 5 7 6 MAGNETIC_STOP ""
vertex 2000 500 -1000
vertex 2600 500 -1000
vertex 2000 500 1000
polygon 8 9 10 MAGNETIC_LETFALL ""
)";

// One triangle per strip, so no two are linked: the held one with its centre at
// x 0, and one whose centre lies the given distance to the right.
std::string HopRoom(float fDistance) {
    // The corners lie at -300, +600 and -300 from the wanted centre, which sum to 0, so their mean
    // is the centre itself; z is balanced likewise. At a distance of 650 the second triangle spans
    // 350 to 1250 and overlaps the first in x, yet stays a separate strip because the two share no
    // vertex.
    auto tri = [](float fCentreX) {
        const int a = int(fCentreX) - 300, b = int(fCentreX) + 600;
        const int c = int(fCentreX) - 300;
        return "vertex " + std::to_string(a) + " 500 -300\nvertex " + std::to_string(b) + " 500 0\nvertex " +
               std::to_string(c) + " 500 300\n";
    };
    return tri(0.0f) + tri(fDistance) + "polygon 0 1 2 MAGNETIC_STOP \"\"\npolygon 3 4 5 MAGNETIC_STOP \"\"\n";
}

class PlayerMagnetic : public PlayerMovementWorld {
protected:
    void TearDown() override {
        // The walk speed is a static member shared by all players, so it would carry over into the
        // next test if it weren't cleared here.
        CPlayerMovement::ms_fMagneticWalkSpeed = 0.0f;
        PlayerMovementWorld::TearDown();
    }
    void Start(const std::string& sCollision, const CVector3D& vAt, const char* pAction, bool bItem = true) {
        MakeScenario(sCollision);
        m_pScenario->BuildMagneticFields();
        MakePlayer(MagneticClass());
        m_pInventory = CInventoryComponent::From(AddComponent(m_pHero, "CInventoryComponent", "INVENTORY"));
        if (bItem) m_pInventory->SetItemAmount(CRntString("ITEM_MAGNETIC_RAILS"), 1.0f, false);
        // The movement binds its siblings after the inventory has been added, since it looks there
        // for the rails item. The item can be left out, to show a grab without it.
        m_pMovement->BindSiblings();
        m_pHero->SetPosition(false, vAt);
        m_pMovement->m_vPreviousPosition = vAt;
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pMovement->m_vMoveDirection = CVector3D(1.0f, 0.0f, 0.0f);
        m_pMovement->m_fTimeSincePlacement = 1.0f;
        Play(m_pHero, pAction);
    }
    // Holds the surface nearest the point, walking (stage 1, state 1).
    void Hold(const CVector3D& vOnSurface) {
        // Skips the approach: the surface is looked up within 100 above and below the point, and
        // stage and state are set by hand. The hero himself isn't moved. A failed ASSERT leaves
        // only this helper, not the test.
        CVector3D vHit;
        m_pMovement->m_pMagneticSurface = m_pScenario->SegmentTestMagnetic(
            vOnSurface - CVector3D(0.0f, 100.0f, 0.0f), vOnSurface + CVector3D(0.0f, 100.0f, 0.0f), &vHit);
        ASSERT_NE(m_pMovement->m_pMagneticSurface, nullptr);
        m_pMovement->m_iMagneticStage = 1;
        m_pMovement->m_iMagneticState = 1;
    }
    const char* Action() const { return m_pAnim->GetCurrentActionName().CStr(); }
    CInventoryComponent* m_pInventory = nullptr;
};

TEST_F(PlayerMagnetic, GrabNeedsTheItemAndFliesToTheSurfaceAtTwoThousandASecond) {
    // The probe reaches 300 up: the surface lies 250 above.
    Start(kMagneticRoom, CVector3D(0.0f, 250.0f, 0.0f), "relax", false);
    EXPECT_FALSE(m_pMovement->HasMagneticRailsItem());
    EXPECT_FALSE(m_pMovement->TryMagneticGrab());
    m_pInventory->SetItemAmount(CRntString("ITEM_MAGNETIC_RAILS"), 1.0f, false);
    ASSERT_TRUE(m_pMovement->TryMagneticGrab());
    EXPECT_STREQ(Action(), "magneticinit");
    EXPECT_EQ(m_pMovement->GetMagneticStage(), 0);
    // Straight up: 500 less two radii (the surface faces down).
    EXPECT_NEAR(m_pMovement->m_vMagneticTarget.y, 480.0f, 1e-3f);

    // An approach over 1,000 units lasts 0.5 s.
    m_pMovement->m_vMagneticStart = CVector3D(0.0f, -520.0f, 0.0f);
    m_pMovement->m_vMagneticTarget = CVector3D(0.0f, 480.0f, 0.0f);
    m_pMovement->m_fTestClock = 7.0f;
    for (int i = 0; i < 4; ++i) m_pMovement->UpdateMagneticApproach(0.1f);
    EXPECT_EQ(m_pMovement->GetMagneticStage(), 0);
    EXPECT_NEAR(m_pHero->GetPosition().y, -520.0f + 800.0f, 1e-2f);
    EXPECT_TRUE(m_pMovement->m_bDoubleJumpSpent);
    m_pMovement->UpdateMagneticApproach(0.1f);
    EXPECT_EQ(m_pMovement->GetMagneticStage(), 1);
    EXPECT_STREQ(Action(), "magneticrelaxinit");
    EXPECT_FLOAT_EQ(m_pMovement->m_fMagneticAttachTime, 7.0f);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(0.0f, 480.0f, 0.0f));
}

TEST_F(PlayerMagnetic, WalkAtFullSpeedThenReleaseGivesTheWalkSpeedAsImpulse) {
    Start(kMagneticRoom, CVector3D(0.0f, 479.0f, 0.0f), "magneticrelax");
    Hold(CVector3D(0.0f, 500.0f, 0.0f));
    for (const float fSide : {1.0f, -1.0f}) {
        m_pMovement->m_vMoveDirection = CVector3D(fSide, 0.0f, 0.0f);
        m_pMovement->m_fSpeed = 1.0f;
        // One frame is enough to reach the full 1000, signed by the side. The walking height is 21
        // under the surface, one more than the 20 that the approach aims for.
        const CVector3D vNew = m_pMovement->UpdateMagneticWalk(CVector3D(0.0f, 479.0f, 0.0f), kPlayerFrame);
        EXPECT_FLOAT_EQ(CPlayerMovement::ms_fMagneticWalkSpeed, 1000.0f * fSide);
        EXPECT_NEAR(vNew.y, 500.0f - 21.0f, 1e-3f);
        EXPECT_GT(vNew.x * fSide, 0.0f) << "walks the way of the stick";
        EXPECT_EQ(m_pMovement->m_vFacingDirection.x, fSide);
        EXPECT_STREQ(Action(), "magneticwalk");
        // The release turns the walk speed into the impulse, so it has to be read before it is
        // cleared. Surface and speed are both reset by it, which is why the second pass has to
        // play the action and take hold again.
        m_pMovement->ReleaseMagneticField();
        EXPECT_FLOAT_EQ(m_pMovement->m_vImpulseVelocity.x, 1000.0f * fSide);
        EXPECT_EQ(CPlayerMovement::ms_fMagneticWalkSpeed, 0.0f);
        EXPECT_EQ(m_pMovement->GetMagneticSurface(), nullptr);
        EXPECT_STREQ(Action(), "fallinit");
        EXPECT_FALSE(m_pMovement->m_bDoubleJumpSpent);
        Play(m_pHero, "magneticrelax");
        Hold(CVector3D(0.0f, 500.0f, 0.0f));
    }
    // Without input the speed decays by 4000 a second and stops at 0.
    CPlayerMovement::ms_fMagneticWalkSpeed = 300.0f;
    m_pMovement->m_fSpeed = 0.0f;
    m_pMovement->UpdateMagneticWalk(CVector3D(0.0f, 479.0f, 0.0f), 0.05f);
    EXPECT_FLOAT_EQ(CPlayerMovement::ms_fMagneticWalkSpeed, 100.0f);
    m_pMovement->UpdateMagneticWalk(CVector3D(0.0f, 479.0f, 0.0f), 0.05f);
    EXPECT_EQ(CPlayerMovement::ms_fMagneticWalkSpeed, 0.0f);
}

TEST_F(PlayerMagnetic, AStoppingEdgeHoldsTheLastValidPosition) {
    Start(kMagneticRoom, CVector3D(0.0f, 479.0f, 0.0f), "magneticrelax");
    Hold(CVector3D(0.0f, 500.0f, 0.0f));
    // The strip ends at x 500, so 700 is past it. The walk returns the last valid position
    // unchanged instead of working out a point on the edge, so that field has to be kept up to
    // date while the hero is on the surface.
    m_pMovement->m_vMagneticLastValid = CVector3D(490.0f, 479.0f, 0.0f);
    const CVector3D vNew = m_pMovement->UpdateMagneticWalk(CVector3D(700.0f, 479.0f, 0.0f), kPlayerFrame);
    EXPECT_EQ(vNew, CVector3D(490.0f, 479.0f, 0.0f));
    EXPECT_EQ(m_pMovement->GetMagneticState(), 2);
    EXPECT_STREQ(Action(), "magneticrelax");
    EXPECT_NE(m_pMovement->GetMagneticSurface(), nullptr) << "a stopping edge does not let go";
}

TEST_F(PlayerMagnetic, AReleasingEdgeLetsGoHalfASecondAfterArrival) {
    Start(kMagneticRoom, CVector3D(2100.0f, 479.0f, 0.0f), "magneticrelax");
    Hold(CVector3D(2100.0f, 500.0f, 100.0f));
    ASSERT_EQ(m_pMovement->GetMagneticSurface()->GetMagneticMode(), CScenarioPoly::E_MAGNETIC_LETFALL);
    m_pMovement->m_vMagneticLastValid = CVector3D(2100.0f, 479.0f, 0.0f);
    // Attached at 10.0, the hero has been there for 0.4 s at the first call: he is held at the
    // last valid position and the input is blocked for 0.5 s. At 10.6 the half second is over and
    // the same step off the edge lets go.
    m_pMovement->m_fMagneticAttachTime = 10.0f;
    m_pMovement->m_fTestClock = 10.4f;
    CVector3D vNew = m_pMovement->UpdateMagneticWalk(CVector3D(1900.0f, 479.0f, 0.0f), kPlayerFrame);
    EXPECT_EQ(vNew, CVector3D(2100.0f, 479.0f, 0.0f));
    EXPECT_NE(m_pMovement->GetMagneticSurface(), nullptr);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.5f);
    m_pMovement->m_fTestClock = 10.6f;
    m_pMovement->UpdateMagneticWalk(CVector3D(1900.0f, 479.0f, 0.0f), kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetMagneticSurface(), nullptr);
    EXPECT_STREQ(Action(), "fallinit");
}

TEST_F(PlayerMagnetic, AHopNeedsTheStickAndATargetNearerThanSevenHundred) {
    struct SCase {
        float fDistance, fStick;
        bool bHop;
    };
    // One condition fails in each of the last two cases: the stick at 0.4 is too weak, and 750 is
    // too far although the stick is strong enough. FindMagneticHopTarget looks only at the
    // distance, so with the weak stick it still finds a target; the stick is checked by
    // TryMagneticGrab.
    for (const SCase& c : {SCase{650.0f, 0.6f, true}, SCase{650.0f, 0.4f, false}, SCase{750.0f, 0.6f, false}}) {
        SCOPED_TRACE(c.fDistance);
        Start(HopRoom(c.fDistance), CVector3D(0.0f, 479.0f, 0.0f), "magneticrelax");
        Hold(CVector3D(0.0f, 500.0f, 0.0f));
        CScenarioPoly* pHeld = m_pMovement->GetMagneticSurface();
        // The far strip is found by the scenario, and refused at 750.
        ASSERT_NE(m_pScenario->FindNearestMagneticPolygon(m_pHero->GetPosition(), pHeld), nullptr);
        CVector3D vTarget;
        EXPECT_EQ(m_pMovement->FindMagneticHopTarget(vTarget) != nullptr, c.fDistance < 700.0f);
        m_pMovement->m_fAnalogInputValueX = c.fStick;
        EXPECT_EQ(m_pMovement->TryMagneticGrab(), c.bHop);
        if (c.bHop) {
            EXPECT_NE(m_pMovement->GetMagneticSurface(), pHeld);
            EXPECT_NEAR(m_pMovement->m_vMagneticTarget.x, 650.0f, 1e-3f);
            EXPECT_STREQ(Action(), "magneticinit");
        }
        // Each case needs a fresh world, but the framework sets one up only once per test. The
        // world is therefore taken down by hand and the lists emptied, so that no entry of the old
        // one is left in the new. The closing SetUp leaves a world for the framework's own
        // TearDown.
        TearDown();
        m_Entities.clear();
        m_Classes.clear();
        m_Registry.m_Entities.clear();
        m_pScenario = nullptr;
        SetUp();
    }
}

TEST_F(PlayerMagnetic, UseInTheFieldReleasesIt) {
    // The other strip is 1500 away, beyond the reach of 700, so Use has nowhere to hop to and the
    // release is what remains.
    Start(HopRoom(1500.0f), CVector3D(0.0f, 479.0f, 0.0f), "magneticrelax");
    Hold(CVector3D(0.0f, 500.0f, 0.0f));
    m_pMovement->OnUsePressed();
    EXPECT_STREQ(Action(), "fallinit");
    EXPECT_EQ(m_pMovement->GetMagneticSurface(), nullptr);
}

TEST_F(PlayerMagnetic, TheUpdateRunsTheFieldWhileTheActionSaysSo) {
    Start(kMagneticRoom, CVector3D(0.0f, 250.0f, 0.0f), "relax");
    ASSERT_TRUE(m_pMovement->TryMagneticGrab());
    // The way from 250 to 480 takes 230 / 2000 = 0.115 s. The frame limit ends the loop if the
    // update doesn't drive the approach, and the stage check then fails.
    for (int i = 0; i < 15 && m_pMovement->GetMagneticStage() == 0; ++i) Frame(kPlayerFrame);
    EXPECT_EQ(m_pMovement->GetMagneticStage(), 1);
    EXPECT_NEAR(m_pHero->GetPosition().y, 480.0f, 1e-2f);
    m_pMovement->m_fAnalogInputValueY = -0.6f;
    m_pMovement->OnJumpHeld(kPlayerFrame);
    EXPECT_STREQ(Action(), "fallinit");
    EXPECT_EQ(m_pMovement->GetMagneticSurface(), nullptr);
}

// ---- Events

// A wall at x -30 facing +x up to y 150, with a ledge top at 150 behind it.
const char* const kLedgeRoom = R"(
vertex -30 0 -1000
vertex -30 0 1000
vertex -30 150 -1000
vertex -30 150 1000
polygon 0 2 1 Wall ""
polygon 1 2 3 Wall ""
vertex -1000 150 -1000
vertex -1000 150 1000
polygon 4 5 2 Top ""
polygon 5 3 2 Top ""
)";

class PlayerEvents : public PlayerMagnetic {
protected:
    void Impulse(const char* pAction, float fX, float fY, bool bZ) {
        // The action is played first, because the callback treats "walljump" differently from
        // "jump". ImpulseZ is added only on request, as an event without it has to work too.
        Play(m_pHero, pAction);
        CProps props;
        props.AddFloat(CRntString("ImpulseX"), fX);
        props.AddFloat(CRntString("ImpulseY"), fY);
        if (bZ) props.AddFloat(CRntString("ImpulseZ"), 7.0f);
        m_pMovement->OnCallback(4, props);
    }
};

TEST_F(PlayerEvents, TheImpulseAimsAtALedgeBehind) {
    Start(kLedgeRoom, CVector3D(0.0f, 100.0f, 0.0f), "relax");
    m_pHero->SetSize(50.0f, 30.0f, 40.0f);
    CVector3D vLedge;
    ASSERT_TRUE(m_pMovement->FindWallJumpLedge(CVector3D(-1.0f, 0.0f, 0.0f), 500.0f, vLedge));
    EXPECT_NEAR(vLedge.x, -30.0f, 1e-3f);
    struct SCase {
        float fX, fY, fVx, fVy;
    };
    // The hero faces +x and the ledge is behind him. A sideways value of 500 is replaced by -200,
    // towards the ledge, while 150 is kept along the facing. Upwards the smaller value wins: 300
    // is cut to 80, and 60 stays 60. The 7 given for z is dropped in all three cases.
    for (const SCase& c : {SCase{500.0f, 300.0f, -200.0f, 80.0f}, SCase{150.0f, 300.0f, 150.0f, 80.0f},
                           SCase{500.0f, 60.0f, -200.0f, 60.0f}}) {
        SCOPED_TRACE(c.fX);
        Impulse("jump", c.fX, c.fY, true);
        EXPECT_NEAR(m_pMovement->m_vImpulseVelocity.x, c.fVx, 1e-3f);
        EXPECT_NEAR(m_pMovement->m_vImpulseVelocity.y, c.fVy, 1e-3f);
        EXPECT_EQ(m_pMovement->m_vImpulseVelocity.z, 0.0f);
        EXPECT_TRUE(m_pMovement->IsAirborne());
        EXPECT_FALSE(m_pMovement->m_bFromWallJump);
    }
}

TEST_F(PlayerEvents, WithoutALedgeTheEventsOwnValuesAndTheSpecificImpulseApply) {
    Start(kPlayerFloor, CVector3D(0.0f, 0.0f, 0.0f), "relax");
    m_pMovement->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    // The event's x is multiplied by the facing, so 400 becomes -400 for a hero looking to -x; y
    // and z are taken as they are.
    Impulse("jump", 400.0f, 500.0f, false);
    EXPECT_EQ(m_pMovement->m_vImpulseVelocity, CVector3D(-400.0f, 500.0f, 0.0f)) << "no ImpulseZ: 0";
    Impulse("jump", 400.0f, 500.0f, true);
    EXPECT_EQ(m_pMovement->m_vImpulseVelocity.z, 7.0f);

    // A specific impulse of 0 means "not set", separately for x and y. With (300, 0) only x is
    // replaced, and it is still turned by the facing to -300, while y keeps the event's 500. With
    // (0, 90) it is the other way round.
    m_pMovement->SetSpecificWallJumpImpulse(0.0f, 0.0f);
    Impulse("walljump", 400.0f, 500.0f, false);
    EXPECT_EQ(m_pMovement->m_vImpulseVelocity, CVector3D(-400.0f, 500.0f, 0.0f));
    EXPECT_TRUE(m_pMovement->m_bFromWallJump);
    m_pMovement->SetSpecificWallJumpImpulse(300.0f, 0.0f);
    Impulse("walljump", 400.0f, 500.0f, false);
    EXPECT_EQ(m_pMovement->m_vImpulseVelocity, CVector3D(-300.0f, 500.0f, 0.0f));
    m_pMovement->SetSpecificWallJumpImpulse(0.0f, 90.0f);
    Impulse("walljump", 400.0f, 500.0f, false);
    EXPECT_EQ(m_pMovement->m_vImpulseVelocity, CVector3D(-400.0f, 90.0f, 0.0f));
}

TEST_F(PlayerEvents, MarksAndTheBaseEvents) {
    Start(kPlayerFloor, CVector3D(0.0f, 0.0f, 0.0f), "relax");
    CProps props;
    m_pMovement->m_bDoubleJumpSpent = true;
    m_pMovement->OnCallback(155, props);
    EXPECT_FALSE(m_pMovement->m_bDoubleJumpSpent);
    m_pMovement->m_vImpulseVelocity = CVector3D(10.0f, 20.0f, 30.0f);
    m_pMovement->OnCallback(178, props);
    EXPECT_EQ(m_pMovement->m_vImpulseVelocity, CVector3D(10.0f, 0.0f, 30.0f));
    props.AddFloat(CRntString("ImpulseX"), 5.0f);
    // This event sets the whole impulse: x comes from the property, and y and z, which the event
    // doesn't name, become 0, so the 30 left in z is gone. Event 178 before it clears only y.
    m_pMovement->OnCallback(3, props);
    EXPECT_EQ(m_pMovement->m_vImpulseVelocity, CVector3D(5.0f, 0.0f, 0.0f)) << "the base's own impulse, unfaced";
}

}  // namespace
