// The player's properties by message, the air-combo root test, the player's
// displacement (conveyors), the flying mode with its slide along walls, the
// mode smoothing and the free motion's impulse and gravity.
#include "tests/game/components/movement/player/PlayerWaterTest.h"

#include <cmath>

#include "base/file/RntFile.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The helpers go through OnMessage instead of touching fields, so the tests cover the lookup by
// name and the parameter format as well as the stored value. They return what the message
// answered, which lets a test tell a handled name from a refused one.
class PlayerFreeMotion : public PlayerWaterWorld {
protected:
    // A set message with one float.
    int32_t SetFloat(const char* szName, float f) {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString(szName), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("f", f);
        return m_pAir->OnMessage(message);
    }
    // A query answering one float (NaN when nothing was written).
    float QueryFloat(const char* szName, int32_t* piAnswer = nullptr) {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString(szName), E_MESSAGE_QUERY);
        const int32_t iAnswer = m_pAir->OnMessage(message);
        if (piAnswer != nullptr) *piAnswer = iAnswer;
        // NaN equals nothing, itself included, so a query that writes no value fails the
        // comparison. A start value of 0 could pass by chance.
        float f = std::nanf("");
        // The size is checked first, so an empty answer is never read as a float.
        if (message.m_Parameters.GetSize() >= sizeof(float)) message.m_Parameters.ReadFormatFromStart("f", &f);
        return f;
    }
    bool QueryBool(const char* szName) {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString(szName), E_MESSAGE_QUERY);
        // Checked here because an unhandled name would otherwise look like a plain false: u keeps
        // its 0 when nothing is written.
        EXPECT_EQ(m_pAir->OnMessage(message), E_MESSAGE_HANDLED) << szName;
        uint8_t u = 0;
        message.m_Parameters.ReadFormatFromStart("b", &u);
        return u != 0;
    }
};

TEST_F(PlayerFreeMotion, TuningPropertiesAreReadAndWrittenByName) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    // These strings are the lookup keys themselves. Letter case is ignored but the spelling
    // counts, so they have to stay exactly as written.
    const char* const kNames[] = {"JumpImpulseXRunning",   "JumpImpulseXWalking",   "JumpImpulseY",
                                  "JumpImpulseXSprinting", "JumpImpulseYSprinting", "DoubleJumpMultiplier",
                                  "AirComboImpluseX"};
    // Each name gets its own value, 100 for the first up to 106 for the seventh, so two names that
    // share a field do not go unnoticed.
    float fValue = 100.0f;
    for (const char* pName : kNames) {
        EXPECT_EQ(SetFloat(pName, fValue), E_MESSAGE_HANDLED) << pName;
        EXPECT_FLOAT_EQ(QueryFloat(pName), fValue) << pName;
        fValue += 1.0f;
    }
    // Reads the first and last fields directly. The round trip above would also pass if set and
    // query agreed on the wrong field.
    EXPECT_FLOAT_EQ(m_pAir->m_fJumpImpulseXRunning, 100.0f);
    EXPECT_FLOAT_EQ(m_pAir->m_fAirComboImpulseX, 106.0f);
    EXPECT_EQ(SetFloat("jumpimpulsey", 7.0f), E_MESSAGE_HANDLED) << "letter case does not count";
    EXPECT_FLOAT_EQ(m_pAir->m_fJumpImpulseY, 7.0f);

    // Read-only names: a set is the base's (which does not know them).
    m_pAir->m_fSwingingTime = 0.5f;
    // Only the query knows this name, so the set must come back unhandled and leave the 0.5 in
    // place.
    EXPECT_NE(SetFloat("SwingingTime", 3.0f), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_pAir->m_fSwingingTime, 0.5f);
    EXPECT_FLOAT_EQ(QueryFloat("SwingingTime"), 0.5f);
    // The two values differ in size and sign, so swapped axes would show.
    m_pAir->SetAnalogInput(0.25f, -0.75f);
    EXPECT_FLOAT_EQ(QueryFloat("AnalogInputValueX"), 0.25f);
    EXPECT_FLOAT_EQ(QueryFloat("AnalogInputValueY"), -0.75f);
    m_pAir->m_bFromWallJump = true;
    EXPECT_TRUE(QueryBool("FromWallJump"));
    EXPECT_FALSE(QueryBool("InGrip")) << "no grip point held";
    EXPECT_FALSE(QueryBool("IsInMagneticField"));
    // Other names are the base's: its airborne query still answers.
    m_pAir->SetAirborne(true);
    EXPECT_TRUE(QueryBool("IsOnAir"));
}

TEST_F(PlayerFreeMotion, UngripMultipliersTravelByAddressOnly) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    // Kept to prove that the refused messages below change nothing.
    const CVector3D vStart = m_pAir->m_vUngripMultiplier;
    {
        // Four bytes are no address: nothing is copied.
        SComponentMessage message(CRntString("MOVEMENT"), CRntString("UngripMultiplier"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("i", 1234);
        EXPECT_EQ(m_pAir->OnMessage(message), E_MESSAGE_FAILED);
        EXPECT_EQ(m_pAir->m_vUngripMultiplier, vStart);
    }
    {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString("UngripMultiplier"), E_MESSAGE_SET);
        // This parameter has the size of an address but is null, so it must be refused before
        // anything is read through it.
        message.m_Parameters.WriteFormat("o", static_cast<const void*>(nullptr));
        EXPECT_EQ(m_pAir->OnMessage(message), E_MESSAGE_FAILED);
        EXPECT_EQ(m_pAir->m_vUngripMultiplier, vStart);
    }
    // The receiver reads three floats, x, y and z, through the address, so the array has to
    // outlive the call.
    const float afNew[3] = {2.0f, 3.0f, 4.0f};
    {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString("LimitUngripMultiplier"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("o", static_cast<const void*>(afNew));
        EXPECT_EQ(m_pAir->OnMessage(message), E_MESSAGE_HANDLED);
        EXPECT_EQ(m_pAir->m_vLimitUngripMultiplier, CVector3D(2.0f, 3.0f, 4.0f));
        // The limit has a field of its own; writing it must leave the plain multiplier alone.
        EXPECT_EQ(m_pAir->m_vUngripMultiplier, vStart);
    }
    {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString("UngripMultiplier"), E_MESSAGE_QUERY);
        EXPECT_EQ(m_pAir->OnMessage(message), E_MESSAGE_HANDLED);
        const void* pAddress = nullptr;
        EXPECT_EQ(message.m_Parameters.ReadFormatFromStart("o", &pAddress), CRntFile::kObjectRefSize);
        // The query hands out the address of the member itself, not of a copy. A reader therefore
        // sees later changes and must not keep the address longer than the player lives.
        EXPECT_EQ(pAddress, static_cast<const void*>(&m_pAir->m_vUngripMultiplier));
    }
}

// One idle action is enough, since only this entity's presence and position matter to the test.
const char* const kOdrinaClass = R"(
class Odrina
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

TEST_F(PlayerFreeMotion, TheAirComboRootTrackAsksTheMovementWhetherOdrinaIsNear) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    CBlackboard blackboard;
    // The registry now points at a local object, so the pointer has to be cleared before the test
    // returns.
    m_Registry.m_pBlackboard = &blackboard;
    Play(m_pHero, "aircombo");
    // Without the map's mark the attack's air combo decides; no attack component marks one.
    EXPECT_FALSE(m_pAnim->IsRootControlled());
    EXPECT_FALSE(QueryBool("CanDespOnAirCombo"));

    // From here the distance to the odrina decides. With none in the level the root is controlled,
    // the same answer as for one far away.
    blackboard.SetBool(CRntString("SUCCUBUS"), CRntString("InSuccubusMap"), true);
    EXPECT_TRUE(m_pAnim->IsRootControlled()) << "no odrina in the level";
    CTestPlayerEntity* pOdrina = MakeEntity("odrina", kOdrinaClass);
    struct SCase {
        float m_fX;
        bool m_bControlled;
    };
    // The hero stands at x 0, so these are distances to either side. 299 is still near while
    // exactly 300 already counts as far, and -300 shows that the side does not matter.
    for (const SCase& c : {SCase{299.0f, false}, SCase{300.0f, true}, SCase{-300.0f, true}, SCase{-10.0f, false}}) {
        pOdrina->StorePosition(CVector3D(c.m_fX, 20.0f, 0.0f));
        EXPECT_EQ(m_pAnim->IsRootControlled(), c.m_bControlled) << c.m_fX;
        // The query and the animation's root test must agree in each case, as the track takes its
        // answer from the movement.
        EXPECT_EQ(QueryBool("CanDespOnAirCombo"), c.m_bControlled) << c.m_fX;
    }
    Play(m_pHero, "relax");
    EXPECT_FALSE(m_pAnim->IsRootControlled()) << "only the track asks";
    // Cleared before the blackboard goes out of scope, or the registry would keep a dangling
    // pointer.
    m_Registry.m_pBlackboard = nullptr;
}

TEST_F(PlayerFreeMotion, AConveyorMovesAnIdlePlayerWhileTheAnimationControlsDisplacement) {
    const char* const kConveyor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 MOVING_FLOOR#-200 ""
polygon 2 1 3 MOVING_FLOOR#-200 ""
)";
    MakeHero(kWaterHeroClass, kConveyor, CVector3D(0.0f, 20.0f, 0.0f));
    Frame(kPlayerFrame);  // finds the floor
    ASSERT_NE(m_pAir->GetFloorPolygon(), nullptr);
    // Left to the movement the idle player stays.
    float fBefore = m_pHero->GetPosition().x;
    Frame(kPlayerFrame);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, fBefore);
    // This flag is the only change from the frame before, so it alone lets the conveyor carry the
    // player.
    m_pAnim->m_bControlsDisplacement = true;
    // Several frames show that the belt moves the player each time and not just once. The start is
    // read again in each pass, so each step is compared alone: -200 a second over a thirtieth of a
    // second is about -6.67.
    for (int i = 0; i < 3; ++i) {
        fBefore = m_pHero->GetPosition().x;
        Frame(kPlayerFrame);
        EXPECT_NEAR(m_pHero->GetPosition().x - fBefore, -200.0f * kPlayerFrame, 1e-3f) << i;
    }
}

// A wall at x 670 facing -x.
const char* const kFlyingWall = R"(
vertex 670 -1000 -1000
vertex 670 3000 -1000
vertex 670 -1000 1000
vertex 670 3000 1000
polygon 0 2 1 Wall ""
polygon 1 2 3 Wall ""
)";

TEST_F(PlayerFreeMotion, AFlyingPlayerSlidesAlongAWallButNeverFarther500) {
    // The start is chosen for the first flight: 20000 / 30 * 0.8 is about 533, so the candidate
    // lands near x 665, short of the wall's plane at 670 but closer than the player's radius.
    MakeHero(kWaterHeroClass, kFlyingWall, CVector3D(132.0f, 500.0f, 0.0f));
    m_pAnim->m_bControlsDisplacement = true;
    m_pAir->SetMoveDirection(CVector3D(0.8f, 0.6f, 0.0f));
    m_pAir->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    m_pAir->SetSpeed(1.0f);

    // 20000 a second: the candidate lands 533 on, against the wall; its slide would go ~660.
    Play(m_pHero, "fly");
    m_pAir->Update(kPlayerFrame);
    // A slide that is too long is refused as a whole: the player does not stop at the wall but
    // stays where it was, and the frame velocity is zero.
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(132.0f, 500.0f, 0.0f));
    EXPECT_EQ(m_pAir->GetFrameVelocity(), CVector3D());

    // 300 a second, 8 from the wall: the slide sets it 1.1 radii off the wall, one unit up.
    Play(m_pHero, "flyslow");
    // The step is 300 / 30 = 10 along (0.8, 0.6), so the candidate is (662, 506), 8 from the wall.
    m_pHero->StorePosition(CVector3D(654.0f, 500.0f, 0.0f));
    m_pAir->Update(kPlayerFrame);
    // The radius is 10, so 1.1 radii off the wall is 670 - 11 = 659. The height is the candidate's
    // 506 plus the one unit up.
    EXPECT_NEAR(m_pHero->GetPosition().x, 659.0f, 1e-3f);
    EXPECT_NEAR(m_pHero->GetPosition().y, 507.0f, 1e-3f);
    EXPECT_FALSE(m_pAir->IsSmoothing()) << "a short slide is not smoothed";
    // The pitch follows the facing while moving: level here.
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().x, 0.0f);
    // The heading is atan2 of the facing's x and z, a quarter turn for +x, and does not follow the
    // slanted move direction.
    EXPECT_NEAR(m_pHero->GetDirection().y, std::atan2(1.0f, 0.0f), 1e-5f);
}

TEST_F(PlayerFreeMotion, EventTracksBendTheDisplacement) {
    // The wall at x 670 and the floor from x -1000 to 1000 (y 0); flying 100 a frame along +x.
    std::string sCollision = std::string(kFlyingWall) + R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 4 5 6 Ground ""
polygon 6 5 7 Ground ""
)";
    // The wall already uses vertices 0 to 3, so the floor's polygons count from 4. Putting
    // anything before the wall would shift these indices.
    MakeHero(kWaterHeroClass, sCollision, CVector3D(0.0f, 15.0f, 0.0f));
    m_pAnim->m_bControlsDisplacement = true;
    m_pAir->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    struct SCase {
        const char* m_pAction;
        CVector3D m_vFrom;
        CVector3D m_vOut;
    };
    // Plain "fly" goes straight through the wall to about x 1266.7, which shows that the stops in
    // the other rows come from their tracks. "flyblock" from 600 would end at 700, behind the wall
    // at 670, and "flyedge" from 950 at 1050, past the floor's end at 1000; both stay where they
    // were. "flystick" sets the height to the floor plus the offset of 20, but only with a floor
    // in reach.
    const SCase kCases[] = {
        {"fly", CVector3D(600.0f, 500.0f, 0.0f), CVector3D(600.0f + 20000.0f / 30.0f, 500.0f, 0.0f)},
        {"flyblock", CVector3D(0.0f, 500.0f, 0.0f), CVector3D(100.0f, 500.0f, 0.0f)},
        {"flyblock", CVector3D(600.0f, 500.0f, 0.0f), CVector3D(600.0f, 500.0f, 0.0f)},  // through the wall
        {"flyedge", CVector3D(0.0f, 15.0f, 0.0f), CVector3D(100.0f, 15.0f, 0.0f)},
        {"flyedge", CVector3D(950.0f, 15.0f, 0.0f), CVector3D(950.0f, 15.0f, 0.0f)},   // off the floor's edge
        {"flystick", CVector3D(0.0f, 15.0f, 0.0f), CVector3D(100.0f, 20.0f, 0.0f)},    // onto the floor
        {"flystick", CVector3D(0.0f, 200.0f, 0.0f), CVector3D(100.0f, 200.0f, 0.0f)},  // no floor in reach
    };
    for (const SCase& c : kCases) {
        // Some actions appear twice, so a failure needs the start as well as the name to tell the
        // rows apart.
        SCOPED_TRACE(std::string(c.m_pAction) + " from x " + std::to_string(c.m_vFrom.x));
        Play(m_pHero, c.m_pAction);
        CVector3D vOut;
        // The start is passed in and the result comes back in vOut, so the hero need not be placed
        // for each row.
        m_pAir->ComputeDisplacement(vOut, c.m_vFrom, kPlayerFrame);
        EXPECT_NEAR(vOut.x, c.m_vOut.x, 1e-2f);
        EXPECT_NEAR(vOut.y, c.m_vOut.y, 1e-3f);
    }
    // Left to the movement, speed and direction move it.
    m_pAnim->m_bControlsDisplacement = false;
    m_pAir->SetSpeed(60.0f);
    CVector3D vOut;
    // 60 a second for half a second along +x gives 30, so 600 becomes 630.
    m_pAir->ComputeDisplacement(vOut, CVector3D(600.0f, 500.0f, 0.0f), 0.5f);
    EXPECT_EQ(vOut, CVector3D(630.0f, 500.0f, 0.0f));
}

TEST_F(PlayerFreeMotion, SmoothingEasesThePositionOnceAndCountsDown) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 20.0f, 0.0f));
    auto* pInterpolation = m_pHero->GetComponent<CInterpolationComponent>(CRntString("INTERPOLATION"));
    ASSERT_NE(pInterpolation, nullptr);
    m_pAir->StartSmoothing(1.0f, 10.0f);
    // Had this call taken over, the speed checked below would come from 5 seconds and 99 instead
    // of 1 second and 10.
    m_pAir->StartSmoothing(5.0f, 99.0f);  // one runs: ignored
    m_pAir->UpdateModeSmoothing(0.25f);
    EXPECT_EQ(pInterpolation->m_iPositionType, CInterpolationComponent::E_TYPE_EASE);
    // The position speed grows with the share of the time that has passed: 0.25 of 1 second gives
    // 0.25 * 10 = 2.5.
    EXPECT_FLOAT_EQ(pInterpolation->m_fPositionSpeed, 2.5f);
    EXPECT_FLOAT_EQ(pInterpolation->m_fRotationSpeed, 2.0f);
    // Far more than the 0.75 seconds left. The smoothing ends and the speed stops at its full 10
    // instead of growing beyond it.
    m_pAir->UpdateModeSmoothing(2.0f);
    EXPECT_FALSE(m_pAir->IsSmoothing());
    EXPECT_FLOAT_EQ(pInterpolation->m_fPositionSpeed, 10.0f);
    // The rotation speed depends on the animation prefix, 3 for "swim" against 2 before, and is
    // set even though no smoothing is running.
    m_pAnim->m_sPrefix = CRntString("swim");
    m_pAir->UpdateModeSmoothing(0.25f);
    EXPECT_FLOAT_EQ(pInterpolation->m_fRotationSpeed, 3.0f);
    // Leaving the water also puts the position back from easing to blending.
    m_pAir->LeaveWater();
    EXPECT_EQ(pInterpolation->m_iPositionType, CInterpolationComponent::E_TYPE_BLEND);
}

TEST_F(PlayerFreeMotion, FreeMotionAppliesImpulseAndGravityAndSettlesOnANearFloor) {
    MakeHero(kWaterHeroClass, kPlayerFloor, CVector3D(0.0f, 500.0f, 0.0f));
    // Gravity allowed ("relax"): the impulse moves, gravity takes 2200 a second.
    m_pAir->SetImpulseVelocity(CVector3D(300.0f, 600.0f, 0.0f));
    CVector3D v(0.0f, 500.0f, 0.0f);
    m_pAir->ApplyFreeMotion(v, 0.1f);
    // The position moves by the impulse before gravity changes it: 600 * 0.1 lifts 500 to 560, and
    // only then does the impulse drop by 220 to 380. With gravity first the height would be 538.
    EXPECT_NEAR(v.x, 30.0f, 1e-4f);
    EXPECT_NEAR(v.y, 560.0f, 1e-4f);
    EXPECT_NEAR(m_pAir->GetImpulseVelocity().y, 380.0f, 1e-3f);
    EXPECT_TRUE(m_pAir->WasAirborne());

    // Falling without a direction within half the floor offset (10) of the floor: set on it.
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, -30.0f, 0.0f));
    m_pAir->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    // The fall takes 30 * 0.1 = 3, from 8 to 5. That is within 10 of the floor, so only the
    // direction keeps the player from being set on it.
    v = CVector3D(0.0f, 8.0f, 0.0f);
    m_pAir->ApplyFreeMotion(v, 0.1f);
    EXPECT_NEAR(v.y, 5.0f, 1e-4f) << "a direction keeps it falling";
    EXPECT_FALSE(m_pAir->IsSmoothing());
    // The impulse has to be set again, because the call before added its own share of gravity to
    // it.
    m_pAir->SetImpulseVelocity(CVector3D(0.0f, -30.0f, 0.0f));
    m_pAir->SetMoveDirection(CVector3D());
    v = CVector3D(0.0f, 8.0f, 0.0f);
    m_pAir->ApplyFreeMotion(v, 0.1f);
    EXPECT_NEAR(v.y, 12.0f, 1e-4f);
    // No smoothing was running after the case before, so this call started it, to ease the sudden
    // lift.
    EXPECT_TRUE(m_pAir->IsSmoothing());

    // Gravity off: only the airborne flag, from the floor under the position.
    Play(m_pHero, "swimwalk");
    v = CVector3D(0.0f, 500.0f, 0.0f);
    m_pAir->ApplyFreeMotion(v, 0.1f);
    EXPECT_EQ(v, CVector3D(0.0f, 500.0f, 0.0f));
    EXPECT_TRUE(m_pAir->IsAirborne());
    // Moving from 500 to 15 brings the floor close enough to clear the flag, though the point is
    // not exactly on it.
    v = CVector3D(0.0f, 15.0f, 0.0f);
    m_pAir->ApplyFreeMotion(v, 0.1f);
    EXPECT_FALSE(m_pAir->IsAirborne());
}

}  // namespace
