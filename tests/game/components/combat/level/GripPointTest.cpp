// Grip points: the record and its cosines, the angle window and the approach
// box, the hang position, the arc-point passes, the marker state from the
// player and in the blackboard, and the grip and ungrip events with their
// script functions, triggered actions and camera values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/file/RntFile.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/combat/level/CombatLevelWorld.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Checks grip points from the loaded record to the events of gripping and letting go. MakeGrip
// writes an SRecord as level data and feeds it to a new component, whose getters show at once what
// loading derived: cosines, approach box, state key. The hang position, the arc points and the
// marker state that follows the player come from Update, so those tests step a frame before they
// look. Events are checked through the level functions' notes, the camera's values and the
// blackboard section "RoomA".
constexpr float kPi = 3.14159265f;

// A grip point's record in level-data order; iSaveState -1 leaves the optional field out.
struct SRecord {
    bool bEnabled = true;
    bool bRappel = false;
    // The side of a rappel: 1 towards +x, -1 towards -x. A swing ignores it.
    int32_t iSide = 1;
    // Also sets the approach box's width: the default 0.5 with a reach of 1000 gives 500 to each
    // side of a swing grip.
    float fCosine = 0.5f;
    // Used only if above 0 and not above fCosine; otherwise the first cosine stands in for it.
    float fSecond = 0.0f;
    // The arc points start at this distance from the grip and step outwards along the rope.
    float fMinDistance = 100.0f;
    float fRopeLength = 600.0f;
    float fReach = 1000.0f;
    const char* pOnGrip = "";
    const char* pOnUngrip = "";
    // While false, the grip function and its actions run for the first grip only; bUngripAlways is
    // the counterpart for letting go.
    bool bGripAlways = false;
    bool bUngripAlways = false;
    bool bDamping = false;
    bool bOnlyOnScreen = false;
    float fSwingSpeed = 0.0f;
    // Narrows a swing's angle window; a rappel's window takes no notice of it.
    float fMargin = 0.1f;
    int iSaveState = -1;
};

class GripPointTest : public combat_level_test::CombatLevelWorld {
protected:
    // Follows a fixed order: components, Initialize, registration, then the record. Names may
    // repeat within a test, as each call makes a new entity. Without bScript the grip has no
    // script component and so calls no level function.
    CGripPointComponent* MakeGrip(const char* pName, const CVector3D& vAt, const SRecord& r, bool bScript = true) {
        CEntity* pEntity = MakeEntity(pName, vAt, false);
        if (bScript) Add<CScriptComponent>(pEntity, "SCRIPT");
        auto* pGrip = Add<CGripPointComponent>(pEntity, "GRIP");
        pGrip->Initialize();
        CRntFile record;
        // The format letters and the arguments must stay in step, as the values are read back by
        // position: two flags, the side, five floats, two names, four flags, two floats.
        record.WriteFormat("bbifffffssbbbbff", r.bEnabled, r.bRappel, r.iSide, r.fCosine, r.fSecond, r.fMinDistance,
                           r.fRopeLength, r.fReach, r.pOnGrip, r.pOnUngrip, r.bGripAlways, r.bUngripAlways, r.bDamping,
                           r.bOnlyOnScreen, r.fSwingSpeed, r.fMargin);
        // Left out entirely at -1, so a record can end before this byte; 0 and 1 write it as false
        // and true.
        if (r.iSaveState >= 0) record.WriteFormat("b", r.iSaveState != 0);
        m_pScenario->AddEntity(pEntity);
        pGrip->SetScenarioParams(record);
        return pGrip;
    }
    // Sends "AddTriggeredAction" with the event: an action calling the level function.
    static void AddAction(CGripPointComponent* pGrip, int32_t iEvent, const char* pFunction) {
        SComponentMessage message(CRntString("GRIP"), CRntString("AddTriggeredAction"), E_MESSAGE_SET);
        // The action's name and its event come first, ahead of the action's own fields.
        message.m_Parameters.WriteFormat("si", "Action", iEvent);
        message.m_Parameters.WriteFormat("bssbsbsss", false, "", pFunction, false, "", true, "", "", "");
        // The component reads from the current position, so the parameters are set back to their
        // start.
        message.m_Parameters.Seek(0, 0);
        // The message is handled even for an event that adds no action, such as 0.
        EXPECT_EQ(pGrip->OnMessage(message), E_MESSAGE_HANDLED);
    }
    int32_t StoredState(const char* pKey) {
        CBlackboard::CSection* pSection = m_pGame->GetGameBlackboard().GetSection(CRntString("RoomA"));
        // -1 stands for a missing section as well as a missing key, so a test can tell "never
        // written" from a stored 0.
        int32_t iState = -1;
        if (pSection == nullptr || !pSection->GetInt(CRntString(pKey), iState)) return -1;
        return iState;
    }
    static int32_t PointCount(const CGripPointComponent* pGrip) { return pGrip->GetArcPoints().GetCount(); }
};

TEST_F(GripPointTest, TheSecondCosineFallsBackToTheFirstAndTheRappelSideSignsBoth) {
    struct SCase {
        bool bRappel;
        int32_t iSide;
        float fSecond;
        float fExpected;
        float fExpectedFirst;
    };
    // With a first cosine of 0.7, a second one of 0, -0.2 or 0.9 is replaced by 0.7, and 0.5 is
    // kept. Side -1 leaves the swing's values alone and turns the rappel's into -0.5 and -0.7. The
    // fallback comes before the sign: a rappel with second cosine 0 ends at -0.7 for both.
    for (const SCase& c :
         {SCase{false, 1, 0.0f, 0.7f, 0.7f}, SCase{false, 1, -0.2f, 0.7f, 0.7f}, SCase{false, 1, 0.9f, 0.7f, 0.7f},
          SCase{false, 1, 0.5f, 0.5f, 0.7f}, SCase{false, -1, 0.5f, 0.5f, 0.7f}, SCase{true, -1, 0.5f, -0.5f, -0.7f},
          SCase{true, -1, 0.0f, -0.7f, -0.7f}}) {
        SCOPED_TRACE(std::to_string(c.bRappel) + " " + std::to_string(c.iSide) + " " + std::to_string(c.fSecond));
        SRecord r;
        r.bRappel = c.bRappel;
        r.iSide = c.iSide;
        r.fCosine = 0.7f;
        r.fSecond = c.fSecond;
        CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(), r);
        EXPECT_FLOAT_EQ(pGrip->GetAngleCosine(), c.fExpectedFirst);
        EXPECT_FLOAT_EQ(pGrip->GetSecondAngleCosine(), c.fExpected);
    }
}

TEST_F(GripPointTest, TheRecordNamesTheLevelsMovementsAndTheStateKey) {
    SRecord r;
    r.fSwingSpeed = 900.0f;
    r.fMargin = 0.25f;
    r.bOnlyOnScreen = true;
    r.bDamping = true;
    CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(), r);
    EXPECT_FLOAT_EQ(pGrip->GetSwingSpeed(), 900.0f);
    EXPECT_FLOAT_EQ(pGrip->GetAngleMargin(), 0.25f);
    EXPECT_TRUE(pGrip->IsOnlyOnScreen() && pGrip->HasSwingDamping());
    EXPECT_FALSE(pGrip->IsSavingState()) << "the optional field is absent";
    // Built from the entity's name and the component's key, so two grips of the same name share
    // one stored state.
    EXPECT_STREQ(pGrip->GetStateKey().CStr(), "Hook01_GRIP_State");
    // Joins the names in list order, so that a duplicate or a changed order shows up in the
    // comparison.
    auto sets = [this] {
        std::string s;
        for (const CRntString& name : m_pGame->GetAnimSetsToLoad()) s += std::string(name.CStr()) + ";";
        return s;
    };
    EXPECT_EQ(sets(), "SWING;");
    r.bRappel = true;
    MakeGrip("Hook02", CVector3D(), r);
    // A second rappel grip must not add its set again: the list still holds RAPPEL once.
    MakeGrip("Hook03", CVector3D(), r);
    EXPECT_EQ(sets(), "SWING;RAPPEL;");
    // The disabled record hides every marker state.
    r.bEnabled = false;
    // Hidden straight from loading, with no Update in between.
    EXPECT_EQ(MakeGrip("Hook04", CVector3D(), r)->GetState(), CGripPointComponent::E_STATE_HIDDEN);
}

TEST_F(GripPointTest, TheAngleWindowOpensUpwardsForASwingAndToOneSideForARappel) {
    struct SCase {
        bool bRappel;
        float fCosine;
        float fMargin;
        CVector3D vPoint;
        bool bInside;
    };
    // The grip stands at the origin; the angle is the one from the point up to the grip.
    const CVector3D vBelow(0, -500, 0);
    // A point 500 from the grip, to its lower left, from which the grip is seen 65 degrees above
    // the horizontal.
    const CVector3D vAt65(-500.0f * std::cos(65.0f * kPi / 180.0f), -500.0f * std::sin(65.0f * kPi / 180.0f), 0);
    // For a swing, cosine 0.5 opens the window at 60 degrees. The point at 45 degrees is out, and
    // the one at 65 is in with margin 0 but out with 0.1. For a rappel the cosine's sign picks the
    // side: -0.7 takes the point at x -300 and refuses the one at 300, which 0.7 accepts. The
    // point straight below is outside the rappel's window.
    for (const SCase& c :
         {SCase{false, 0.5f, 0.1f, vBelow, true}, SCase{false, 0.5f, 0.1f, CVector3D(-500, -500, 0), false},
          SCase{false, 0.5f, 0.1f, vAt65, false}, SCase{false, 0.5f, 0.0f, vAt65, true},
          SCase{false, 0.5f, 0.1f, CVector3D(0, 500, 0), false},
          SCase{true, -0.7f, 2.0f, CVector3D(-300, -500, 0), true},
          SCase{true, -0.7f, 0.0f, CVector3D(300, -500, 0), false},
          SCase{true, 0.7f, 0.0f, CVector3D(300, -500, 0), true}, SCase{true, 0.7f, 0.0f, vBelow, false}}) {
        SCOPED_TRACE(std::to_string(c.bRappel) + " " + std::to_string(c.vPoint.x) + " " + std::to_string(c.fMargin));
        // The record only decides between swing and rappel here; cosine and margin are passed to
        // the call.
        SRecord r;
        r.bRappel = c.bRappel;
        CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(), r);
        EXPECT_EQ(pGrip->IsInAngleWindow(c.vPoint, c.fMargin, c.fCosine), c.bInside);
    }
}

TEST_F(GripPointTest, TheApproachBoxHangsUnderTheGripOrOnTheRappelsSide) {
    SRecord r;
    r.fReach = 1000.0f;
    CGripPointComponent* pSwing = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
    // Reach times cosine, 1000 * 0.5 = 500, to each side. In height the box goes from the grip
    // down by the whole reach, 1000 to 0.
    EXPECT_NEAR(pSwing->GetApproachMin().x, -500.0f, 1e-3f);
    EXPECT_NEAR(pSwing->GetApproachMax().x, 500.0f, 1e-3f);
    EXPECT_EQ(pSwing->GetApproachMin().y, 0.0f);
    EXPECT_EQ(pSwing->GetApproachMax().y, 1000.0f);
    EXPECT_EQ(pSwing->GetApproachMin().z, -500.0f);
    EXPECT_EQ(pSwing->GetApproachMax().z, 500.0f);
    // A swing has no rappel direction, so the zero vector is expected.
    EXPECT_EQ(pSwing->GetRappelDirection(), CVector3D());

    r.bRappel = true;
    r.fCosine = 0.7f;
    // The sine belonging to cosine 0.7, about 0.714. With 0.7 as its y the expected direction has
    // length 1, since 0.51 + 0.49 = 1.
    const float fSine = std::sqrt(1.0f - 0.49f);
    struct SCase {
        int32_t iSide;
        float fMinX, fMaxX;
        CVector3D vDirection;
    };
    // The box covers only the rappel's own side: 1000 * 0.7 = 700 from the grip's x outwards, and
    // nothing beyond the grip on the other side. The direction's x changes sign with the side, its
    // y does not.
    for (const SCase& c :
         {SCase{1, 0.0f, 700.0f, CVector3D(fSine, 0.7f, 0)}, SCase{-1, -700.0f, 0.0f, CVector3D(-fSine, 0.7f, 0)}}) {
        SCOPED_TRACE(c.iSide);
        r.iSide = c.iSide;
        CGripPointComponent* pRappel = MakeGrip("Hook02", CVector3D(0, 1000, 0), r);
        EXPECT_NEAR(pRappel->GetApproachMin().x, c.fMinX, 1e-3f);
        EXPECT_NEAR(pRappel->GetApproachMax().x, c.fMaxX, 1e-3f);
        // The same point mirrored has to fall outside, which a box centred under the grip would
        // not give.
        EXPECT_TRUE(pRappel->IsInApproachBox(CVector3D(c.iSide * 300.0f, 500, 0)));
        EXPECT_FALSE(pRappel->IsInApproachBox(CVector3D(-c.iSide * 300.0f, 500, 0)));
        EXPECT_NEAR(pRappel->GetRappelDirection().x, c.vDirection.x, 1e-4f);
        EXPECT_NEAR(pRappel->GetRappelDirection().y, c.vDirection.y, 1e-4f);
    }
}

// The swing grip at y 100 is too near the floor at 0 and hangs at 0 + 125. The rappel grip at x 20
// is too near the wall at -50 and hangs at -50 + 80 = 30, lowered from 1000 to 940. The grips far
// from both surfaces keep their own position. The wall's indices start at 4, after the floor's
// vertices.
TEST_F(GripPointTest, TheHangPositionKeepsOffTheGeometryNearTheGrip) {
    // The floor, and a wall at x -50 facing +x from y 0 to 2000.
    MakeScenario(std::string(combat_level_test::kFloor) +
                 "vertex -50 0 -500\nvertex -50 0 500\nvertex -50 2000 -500\nvertex -50 2000 500\n"
                 "polygon 4 6 5 Wall \"\"\npolygon 6 7 5 Wall \"\"\n");
    SRecord r;
    struct SCase {
        bool bRappel;
        CVector3D vGrip;
        CVector3D vHang;
    };
    // A swing grip 100 over the floor: 125 off the floor's contact; one high in the air stays put;
    // a rappel grip beside the wall: 80 off the wall, 60 below the grip.
    for (const SCase& c : {SCase{false, CVector3D(500, 100, 0), CVector3D(500, 125, 0)},
                           SCase{false, CVector3D(500, 1000, 0), CVector3D(500, 1000, 0)},
                           SCase{true, CVector3D(20, 1000, 0), CVector3D(30, 940, 0)},
                           SCase{true, CVector3D(500, 1000, 0), CVector3D(500, 1000, 0)}}) {
        SCOPED_TRACE(c.vGrip.x + c.vGrip.y);
        r.bRappel = c.bRappel;
        CGripPointComponent* pGrip = MakeGrip("Hook01", c.vGrip, r);
        // Loading the record does not compute the position; the first Update does.
        EXPECT_FALSE(pGrip->IsHangPositionComputed());
        pGrip->Update(1.0f / 30.0f);
        ASSERT_TRUE(pGrip->IsHangPositionComputed());
        EXPECT_NEAR(pGrip->GetHangPosition().x, c.vHang.x, 1e-3f);
        EXPECT_NEAR(pGrip->GetHangPosition().y, c.vHang.y, 1e-3f);
        EXPECT_NEAR(pGrip->GetHangPosition().z, c.vHang.z, 1e-3f);
    }
    // Without a current scenario the hang position waits.
    CGripPointComponent* pLate = MakeGrip("Hook02", CVector3D(500, 1000, 0), r);
    m_pGame->SetScenario(nullptr);
    // The scenario was deleted on the line before, so the fixture must not keep its pointer.
    m_pScenario = nullptr;
    pLate->Update(1.0f / 30.0f);
    // The flag stays false, so the position is still open and not wrongly taken as final.
    EXPECT_FALSE(pLate->IsHangPositionComputed());
}

// A pass walks the radii outwards from the minimum distance and takes its angles at each. If it
// ends with more than 20 points, the next one starts over with wider radius steps and fewer
// angles.
TEST_F(GripPointTest, ASwingPassOfMoreThan20PointsGivesWayToTheNextUpToTheThird) {
    // An open sky: every point is clear. The window's width w = pi - 2 acos(c) is 0.95, so the
    // passes take 5, 4 and 3 angles; with a player of radius 50 the radius steps are 50, 100, 150.
    MakeScenario(
        "vertex -3000 -5000 -1000\nvertex -3000 -5000 1000\nvertex 3000 -5000 -1000\n"
        "polygon 0 1 2 Ground \"\"\n");
    // Update needs a player for the radius steps. The hero and the ground lie far below the
    // longest rope, which ends at y 1000 - 1100 = -100.
    MakeHero(CVector3D(0, -4000, 0));
    SRecord r;
    // The inverse of the width formula above: acos of this value is (pi - 0.95) / 2, so the window
    // is 0.95 wide.
    r.fCosine = std::cos(0.5f * (kPi - 0.95f));
    struct SCase {
        float fRope;
        int32_t iPoints;
    };
    // Rope 320 over 100: 5 x 5 = 25 points, so the second pass's 3 x 4 = 12 stand.
    // Rope 1100 over 100: 20 x 5 = 100, then 10 x 4 = 40, then the third's 7 x 3 = 21 stand.
    for (const SCase& c : {SCase{320.0f, 12}, SCase{1100.0f, 21}}) {
        SCOPED_TRACE(c.fRope);
        r.fRopeLength = c.fRope;
        CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
        pGrip->Update(1.0f / 30.0f);
        EXPECT_TRUE(pGrip->AreArcPointsComputed());
        // At rope 320 the second pass has the radii 100, 200 and 300 with 4 angles each, 12
        // points. At rope 1100 the third has 100, 250 and so on to 1000, 7 radii with 3 angles
        // each. Its 21 points are above 20 but stay, as no further pass follows.
        EXPECT_EQ(PointCount(pGrip), c.iPoints);
        // Every point lies on the arc below the grip, inside the rope.
        for (const CVector3D& v : pGrip->GetArcPoints()) {
            EXPECT_LT(v.y, 1000.0f);
            // The small allowance is for rounding in the sine and cosine.
            EXPECT_LE((v - CVector3D(0, 1000, 0)).Length(), c.fRope + 0.01f);
        }
    }
}

TEST_F(GripPointTest, TheArcWaitsForAPlayerAndAPlayerWithoutRadiusMakesNone) {
    SRecord r;
    r.fRopeLength = 320.0f;
    CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
    pGrip->Update(1.0f / 30.0f);
    // The flag stays false, so a later Update tries again once a player is there.
    EXPECT_FALSE(pGrip->AreArcPointsComputed()) << "no player yet";
    MakeHero(CVector3D(0, 4000, 0));
    // Radius steps are multiples of the player's radius, so 0 would repeat the same distance
    // forever. The arc counts as computed with no points instead.
    m_pHero->SetRadius(0.0f);
    pGrip->Update(1.0f / 30.0f);
    EXPECT_TRUE(pGrip->AreArcPointsComputed());
    EXPECT_EQ(PointCount(pGrip), 0) << "a radius of 0 would never step down the rope";
    // A grip whose points were given keeps them.
    CGripPointComponent* pGiven = MakeGrip("Hook02", CVector3D(0, 1000, 0), r);
    // Filled before the first Update, which must then leave the list as it is.
    pGiven->GetArcPoints().PushBack(CVector3D(1, 2, 3));
    // With radius 0 no points would be added anyway; 50 makes sure that it is the given point that
    // keeps the list unchanged.
    m_pHero->SetRadius(50.0f);
    pGiven->Update(1.0f / 30.0f);
    // An ASSERT, because the next line reads the head of the list.
    ASSERT_EQ(PointCount(pGiven), 1);
    EXPECT_EQ(pGiven->GetArcPoints().GetHead()->m_value, CVector3D(1, 2, 3));
}

TEST_F(GripPointTest, TheRappelArcWalksTowardsStraightDownAddingTheBottomPoints) {
    MakeHero(CVector3D(0, 4000, 0));
    SRecord r;
    r.bRappel = true;
    r.iSide = -1;
    r.fCosine = 0.7f;
    r.fRopeLength = 380.0f;  // the rappel arc's radius 300, one radius step of 100
    r.fMinDistance = 250.0f;
    CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
    pGrip->Update(1.0f / 30.0f);
    const CVector3D c = pGrip->GetHangPosition();
    // The angle for cosine 0.7, about 0.795. The walk starts at -pi + 0.795 = -2.346 and goes on
    // to -1.746, whose next angle, -1.596, is still below -1.57. The one after that would be
    // -1.446, which ends the walk after 5 angles.
    const float a = std::acos(0.7f);
    // From -pi + a upwards in steps of 0.15 while the next angle stays below -1.57: 5 angles.
    ASSERT_EQ(PointCount(pGrip), 10);
    int32_t i = 0;
    for (const CVector3D& v : pGrip->GetArcPoints()) {
        // Points come in pairs: an even index is the point on the arc, the odd one after it the
        // bottom point. Dividing by 2 gives the number of the angle.
        if (i % 2 == 0) {
            const float fTheta = -kPi + a + 0.15f * float(i / 2);
            EXPECT_NEAR(v.x, c.x + 300.0f * std::cos(fTheta), 0.05f) << i;
            EXPECT_NEAR(v.y, c.y + 300.0f * std::sin(fTheta), 0.05f) << i;
        } else {
            // The same point for each angle: straight below the hang position by the arc's radius.
            EXPECT_EQ(v, c - CVector3D(0, 300, 0)) << i;
        }
        ++i;
    }
}

TEST_F(GripPointTest, TheMarkerStateFollowsThePlayer) {
    SRecord r;
    r.fReach = 1000.0f;
    CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
    // Made without the grip item, which alone keeps the marker disabled; the distance matters only
    // once the item is there.
    MakeHero(CVector3D(0, 5000, 0), false);
    pGrip->Update(1.0f / 30.0f);
    EXPECT_EQ(pGrip->GetState(), CGripPointComponent::E_STATE_DISABLED) << "no grip item";
    m_pInventory->SetItemAmount(CRntString("ITEM_GRIP"), 1.0f, false);
    pGrip->Update(1.0f / 30.0f);
    EXPECT_EQ(pGrip->GetState(), CGripPointComponent::E_STATE_INACTIVE) << "out of reach";
    // Straight below the grip and within its reach of 1000, so the reach no longer explains an
    // inactive marker.
    m_pHero->StorePosition(CVector3D(0, 500, 0));
    pGrip->Update(1.0f / 30.0f);
    EXPECT_EQ(pGrip->GetState(), CGripPointComponent::E_STATE_INACTIVE) << "in reach, off screen";
    // Makes the player's movement refer to this grip, which is how the grip sees that it is being
    // held.
    m_pMovement->m_GripPoint.Assign(pGrip->GetWeakRefTarget());
    pGrip->Update(1.0f / 30.0f);
    EXPECT_EQ(pGrip->GetState(), CGripPointComponent::E_STATE_HIDDEN) << "held";
    // Several state changes have happened by now; the record's missing save field kept them out of
    // the blackboard.
    EXPECT_EQ(StoredState("Hook01_GRIP_State"), -1) << "no save state, no blackboard";
}

TEST_F(GripPointTest, ASavedStateIsWrittenOnEveryChangeAndRestoredBeforePlay) {
    SRecord r;
    r.iSaveState = 1;
    CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
    // Written while the record loads, before any Update or explicit change.
    EXPECT_EQ(StoredState("Hook01_GRIP_State"), 1) << "enabled by the record";
    pGrip->SetEnabled(false);
    EXPECT_EQ(StoredState("Hook01_GRIP_State"), 0);
    pGrip->SetState(3);
    EXPECT_EQ(StoredState("Hook01_GRIP_State"), 3);
    // A state without a marker is still stored, but the grip keeps showing the previous one. After
    // this the blackboard holds 7 while GetState gives 3.
    pGrip->SetState(7);
    EXPECT_EQ(pGrip->GetState(), 3) << "no marker for 7";
    EXPECT_EQ(StoredState("Hook01_GRIP_State"), 7);

    CGripPointComponent* pOther = MakeGrip("Hook02", CVector3D(0, 1000, 0), r);
    EXPECT_EQ(pOther->GetState(), CGripPointComponent::E_STATE_INACTIVE);
    // Written straight into the blackboard, as a restored game would have it; the grip does not
    // notice until PreBeginPlay.
    m_pGame->GetGameBlackboard().SetInt(CRntString("RoomA"), CRntString("Hook02_GRIP_State"), 2);
    // Reads the stored 2 and turns the inactive marker active.
    pOther->PreBeginPlay();
    EXPECT_EQ(pOther->GetState(), CGripPointComponent::E_STATE_ACTIVE);
}

TEST_F(GripPointTest, TheFirstGripRunsTheFunctionAndActionsEveryGripKeepsTheCameraValues) {
    CEntity* pCameraEntity = MakeEntity("MainCamera", CVector3D());
    auto* pCamera = Add<CCameraComponent>(pCameraEntity, "CAMERA");
    SRecord r;
    r.pOnGrip = "Gripped";
    r.pOnUngrip = "Ungripped";
    CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
    AddAction(pGrip, 1, "Acted");
    AddAction(pGrip, 0, "Acted");  // event 0: nothing
    AddAction(pGrip, 2, "Acted");
    // Three messages were sent but only two actions are kept, one for gripping and one for letting
    // go; event 0 was dropped.
    EXPECT_EQ(pGrip->GetTriggeredActions().GetActionCount(), 2);
    EXPECT_EQ(pGrip->GetTriggeredActions().GetActionCount(CGripPointComponent::E_GRIP_EVENT_UNGRIP), 1);
    MakeHero(CVector3D(0, 500, 0));

    // The second round shows what happens once only and what repeats: the functions and actions
    // stay silent, while the camera's values are saved and given back again.
    for (int32_t iGrip = 1; iGrip <= 2; ++iGrip) {
        SCOPED_TRACE(iGrip);
        // Set to values other than 0 in each round, so that the zeros after OnGrip prove a change.
        pCamera->m_fDesiredHorizontalOffset = 40.0f;
        pCamera->m_fDesiredVerticalOffset = 30.0f;
        pCamera->m_fDesiredHorizontalPOVOffset = 20.0f;
        pGrip->OnGrip(m_pHero);
        // The grip's own function runs before its triggered actions, and both get the grip's name
        // and the player's.
        EXPECT_EQ(Calls(), iGrip == 1 ? "Gripped Hook01 Hero;Acted Hook01 Hero" : "");
        EXPECT_EQ(pCamera->GetSavedValuesCount(), 1);
        EXPECT_EQ(pCamera->m_fDesiredHorizontalOffset, 0.0f);
        EXPECT_EQ(pCamera->m_fDesiredVerticalOffset, 0.0f);
        EXPECT_EQ(pCamera->m_fDesiredHorizontalPOVOffset, 0.0f);
        pGrip->OnUngrip(m_pHero);
        EXPECT_EQ(Calls(), iGrip == 1 ? "Ungripped Hook01 Hero;Acted Hook01 Hero" : "");
        // OnUngrip takes the saved values off again, so repeated grips do not pile them up.
        EXPECT_EQ(pCamera->GetSavedValuesCount(), 0);
    }
    // "OnGripAlways" turns the first-time gate off.
    SComponentMessage always(CRntString("GRIP"), CRntString("OnGripAlways"), E_MESSAGE_SET);
    // The message must carry its flag; without it the call fails, and the same message succeeds
    // once the byte is added.
    EXPECT_EQ(pGrip->OnMessage(always), E_MESSAGE_FAILED) << "no byte";
    always.m_Parameters.WriteFormat("b", true);
    EXPECT_EQ(pGrip->OnMessage(always), E_MESSAGE_HANDLED);
    // The third grip, which now calls the function and the action again.
    pGrip->OnGrip(m_pHero);
    EXPECT_EQ(Calls(), "Gripped Hook01 Hero;Acted Hook01 Hero");
    pGrip->OnUngrip(m_pHero);
    // Only gripping was freed: the function and action for letting go still ran just the first
    // time.
    EXPECT_EQ(Calls(), "");
}

TEST_F(GripPointTest, MessagesNameTheFunctionsAndAMissingScriptSkipsOnlyTheCalls) {
    SRecord r;
    CGripPointComponent* pGrip = MakeGrip("Hook01", CVector3D(0, 1000, 0), r);
    SComponentMessage name(CRntString("GRIP"), CRntString("OnUngrip"), E_MESSAGE_SET);
    // A set message with a name replaces the function given in the record.
    name.m_Parameters.WriteFormat("s", "Ungripped");
    EXPECT_EQ(pGrip->OnMessage(name), E_MESSAGE_HANDLED);
    EXPECT_STREQ(pGrip->GetOnUngripFunction().CStr(), "Ungripped");
    SComponentMessage query(CRntString("GRIP"), CRntString("OnUngrip"), E_MESSAGE_QUERY);
    EXPECT_EQ(pGrip->OnMessage(query), E_MESSAGE_NOT_HANDLED) << "a query goes to the base";

    // Without a script component the grip calls no function; its actions still run, without
    // their level-script calls.
    r.pOnUngrip = "Ungripped";
    CGripPointComponent* pBare = MakeGrip("Hook02", CVector3D(0, 1000, 0), r, false);
    AddAction(pBare, 2, "Acted");
    // Also shows that letting go works without a player entity.
    pBare->OnUngrip(nullptr);
    EXPECT_EQ(Calls(), "");
    // The event still counts as having happened, so a missing script component does not hold back
    // the grip's own state.
    EXPECT_TRUE(pBare->WasUngripped());
}

}  // namespace
