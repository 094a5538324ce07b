// The spirit (its first update, the loop choice from the followed entity's
// motion, no move without the "Bip_Varen" node), the steering mover (speed
// bound, zero motion, a force over the mass) and the knight dummy (one settling
// on the nearest floor from above, then no more updates).
#include <gtest/gtest.h>

#include <cmath>

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/movers/KnightDummyMovement.h"
#include "game/components/movement/movers/SpiritMovement.h"
#include "game/components/movement/movers/SteeringMovement.h"
#include "game/core/entity/SComponentMessage.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Drives three separate movers by direct Update calls on entities of a small test world, then
// reads back the owner's position and angles, the animation's default loop and the movement's own
// state. A spirit needs two updates before a loop can be expected, as the first chooses nothing.
// The steering mover turns speed or force into a move within one step, and the knight decides its
// place in a single update.
const char* const kSpiritClass = R"(
class SpiritA
anim relaxleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walkleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walkright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fallright 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// The same spirit without the right-hand walk and fall.
const char* const kLeftSpiritClass = R"(
class SpiritB
anim relaxleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walkleft 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

class Spirit : public MoversWorld {
protected:
    // Without a model there is no "Bip_Varen" node, so these spirits change only their angles and
    // loop, not their position.
    CSpiritMovement* MakeSpirit(const char* szClass) {
        SParts parts;
        parts.m_pClassSource = szClass;
        parts.m_bModel = false;
        CTestEntity* pSpirit = MakeMover("SpiritA", "CSpiritMovement", parts);
        auto* p = CSpiritMovement::From(pSpirit->GetComponent<CComponent>(CRntString("MOVEMENT")));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // The hero becomes the registry's player, whom the spirit follows. m_pAttack belongs to the
    // newest hero only; a later call replaces it.
    CTestEntity* MakeHero() {
        SParts hero;
        hero.m_bAnimation = false;
        CTestEntity* pHero = MakeEntity("Hero", hero);
        m_pAttack = static_cast<CTestAttack*>(AddComponent(pHero, "CTestAttack", "ATTACK"));
        m_Registry.m_pPlayer = pHero;
        return pHero;
    }
    CTestAttack* m_pAttack = nullptr;
};

TEST_F(Spirit, TheFirstUpdateOnlyRecordsTheStep) {
    CSpiritMovement* p = MakeSpirit(kSpiritClass);
    CTestEntity* pHero = MakeHero();
    pHero->StorePosition(CVector3D(300, 0, 0));
    p->GetOwner()->StoreTransform(CVector3D(0, 50, 0), CVector3D(0.2f, 0.3f, 0.4f));
    const CRntString sInitialLoop = AnimationOf(p->GetOwner())->GetDefaultLoop();
    p->Update(kFrame);
    EXPECT_TRUE(p->IsUpdated());
    EXPECT_EQ(p->GetOwner()->GetDirection(), CVector3D(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(AnimationOf(p->GetOwner())->GetDefaultLoop(), sInitialLoop);
    p->Update(kFrame);
    // The yaw becomes 90 degrees and the other two angles are cleared, although the hero stands 50
    // lower than the spirit.
    EXPECT_EQ(p->GetOwner()->GetDirection(), CVector3D(0.0f, 1.5707964f, 0.0f));
    EXPECT_EQ(AnimationOf(p->GetOwner())->GetDefaultLoop(), CRntString("walkleft"));
}

// An attacking hero gives a walk and an airborne one a fall; otherwise the X gap from spirit to
// hero decides, 300 walking and 0.5 relaxing. With a wide gap its sign picks the side: 300 is
// left, -300 right. With a small gap the hero's facing does: 1 is left, -1 right. A walk or fall
// that the class lacks leaves the loop as it was.
TEST_F(Spirit, TheLoopFollowsTheWayThePlayerMoves) {
    struct SCase {
        const char* m_pClass;
        float m_fHeroX;
        float m_fFacingX;
        bool m_bAirborne;
        bool m_bAttacking;
        const char* m_pLoop;  // null for none chosen
    };
    // The spirit stands at x 0.
    const SCase cases[] = {
        {kSpiritClass, 0.0f, 1.0f, false, true, "walkleft"},
        {kSpiritClass, 0.0f, -1.0f, false, true, "walkright"},
        {kLeftSpiritClass, 0.0f, -1.0f, false, true, nullptr},
        {kSpiritClass, 300.0f, 1.0f, false, false, "walkleft"},
        {kSpiritClass, -300.0f, 1.0f, false, false, "walkright"},
        {kSpiritClass, 300.0f, 1.0f, true, false, "fallleft"},
        {kLeftSpiritClass, -300.0f, 1.0f, true, false, nullptr},
        {kSpiritClass, 0.5f, 1.0f, false, false, "relaxleft"},
        {kSpiritClass, 0.0f, -1.0f, true, false, "fallright"},
        // A relax loop is set without asking for the action.
        {kLeftSpiritClass, 0.0f, -1.0f, false, false, "relaxright"},
        {kLeftSpiritClass, 0.0f, -1.0f, true, false, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_fHeroX << " " << c.m_fFacingX << " " << c.m_bAirborne << " "
                                        << c.m_bAttacking << " " << (c.m_pClass == kSpiritClass));
        // Each row needs a new spirit, since a used one would skip the recording update and carry
        // over the last row's loop.
        CSpiritMovement* p = MakeSpirit(c.m_pClass);
        CTestEntity* pHero = MakeHero();
        pHero->StorePosition(CVector3D(c.m_fHeroX, 0, 0));
        CTestMovement* pHeroMove = MovementOf(pHero);
        pHeroMove->SetFacingDirection(CVector3D(c.m_fFacingX, 0, 0));
        pHeroMove->SetAirborne(c.m_bAirborne);
        m_pAttack->ForceState(c.m_bAttacking, false);
        const CRntString sInitialLoop = AnimationOf(p->GetOwner())->GetDefaultLoop();
        p->Update(kFrame);
        p->Update(kFrame);
        EXPECT_EQ(AnimationOf(p->GetOwner())->GetDefaultLoop(),
                  c.m_pLoop != nullptr ? CRntString(c.m_pLoop) : sInitialLoop);
        // The left-only class has no relaxright action, so for that row only the default loop can
        // be compared.
        if (c.m_pLoop != nullptr && c.m_pClass == kSpiritClass) {
            EXPECT_EQ(AnimationOf(p->GetOwner())->GetCurrentActionName(), CRntString(c.m_pLoop));
        }
    }
}

TEST_F(Spirit, WithoutTheNodeItNeverMovesAndLocomotionLeavesItAlone) {
    CSpiritMovement* p = MakeSpirit(kSpiritClass);
    CTestEntity* pHero = MakeHero();
    pHero->StorePosition(CVector3D(300, 80, 40));
    p->GetOwner()->StorePosition(CVector3D(0, 10, 0));
    for (int i = 0; i < 10; ++i) p->Update(kFrame);
    EXPECT_EQ(p->GetOwner()->GetPosition(), CVector3D(0, 10, 0));
    EXPECT_EQ(AnimationOf(p->GetOwner())->GetCurrentActionName(), CRntString("walkleft"));

    const CVector3D vMove = p->GetMoveDirection();
    const CVector3D vFacing = p->GetFacingDirection();
    const CVector3D vUp(0, 1, 0);
    const float fSpeed = 500.0f;
    // Had the spirit taken this call, its speed would be 500 and both directions (0, 1, 0).
    p->SetLocomotion(&vUp, &vUp, &fSpeed);
    EXPECT_EQ(p->GetSpeed(), 0.0f);
    EXPECT_EQ(p->GetMoveDirection(), vMove);
    EXPECT_EQ(p->GetFacingDirection(), vFacing);
    EXPECT_EQ(AnimationOf(p->GetOwner())->GetCurrentActionName(), CRntString("walkleft"));

    // Without a player it stays, faces the camera and still picks a loop (target X 0).
    m_Registry.m_pPlayer = nullptr;
    p->GetOwner()->StorePosition(CVector3D(-50, 10, 0));
    p->Update(kFrame);
    EXPECT_EQ(p->GetOwner()->GetPosition(), CVector3D(-50, 10, 0));
    // From x -50 the target lies 50 to the +X side, wide enough for walkleft like the 300 row
    // above.
    EXPECT_EQ(AnimationOf(p->GetOwner())->GetDefaultLoop(), CRntString("walkleft"));
}

// A steering mover pushed up by a constant force.
class CTestLiftSteering : public CSteeringMovement {
    DECLARE_TYPE(CTestLiftSteering, CSteeringMovement)
public:
    // The force ignores the step length, so the speed gained grows with the step.
    void GetSteeringForce(CVector3D& vForce, float /*fStep*/) override { vForce = CVector3D(0, 30, 0); }
};
DEFINE_TYPE(CTestLiftSteering) {}

class Steering : public MoversWorld {
protected:
    CSteeringMovement* MakeSteering(const char* szClass) {
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        CTestEntity* pEntity = MakeMover("SteererA", szClass, parts);
        // From also accepts the derived test class, so both steering tests can share this helper.
        auto* p = CSteeringMovement::From(pEntity->GetComponent<CComponent>(CRntString("MOVEMENT")));
        EXPECT_NE(p, nullptr);
        return p;
    }
};

TEST_F(Steering, TheSpeedIsBoundAndTheMoverFacesItsMotion) {
    CSteeringMovement* p = MakeSteering("CSteeringMovement");
    p->SetMoveDirection(CVector3D(1, 0, 0));
    p->SetSpeed(5000.0f);
    p->Update(0.1f);
    // The bound applies before the move: 3000 x 0.1 s gives 300, where 5000 would give 500.
    EXPECT_EQ(p->GetSpeed(), 3000.0f);
    EXPECT_NEAR(p->GetOwner()->GetPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(p->GetOwner()->GetDirection().y, 1.5707964f, 1e-6f);
    EXPECT_EQ(p->GetOwner()->GetDirection().x, 0.0f);

    // No speed and no force: no direction, facing (0, 0, 0), no move.
    p->SetSpeed(0.0f);
    p->Update(0.1f);
    EXPECT_EQ(p->GetMoveDirection(), CVector3D());
    EXPECT_EQ(p->GetOwner()->GetDirection(), CVector3D());
    EXPECT_NEAR(p->GetOwner()->GetPosition().x, 300.0f, 1e-3f);
}

TEST_F(Steering, AForceOverTheMassTurnsTheMotion) {
    CSteeringMovement* p = MakeSteering("CTestLiftSteering");
    // 30 / 0.1 x 0.1 s: 30 units per second upward.
    p->Update(0.1f);
    EXPECT_NEAR(p->GetSpeed(), 30.0f, 1e-4f);
    EXPECT_EQ(p->GetMoveDirection(), CVector3D(0, 1, 0));
    // The new speed already counts in the same step: 30 x 0.1 s is 3 units. Straight up is a pitch
    // of -90 degrees.
    EXPECT_NEAR(p->GetOwner()->GetPosition().y, 3.0f, 1e-4f);
    EXPECT_NEAR(p->GetOwner()->GetDirection().x, -1.5707964f, 1e-6f);
}

// Two level squares, each of two triangles sharing an edge: vertices 0 to 3 lie at y 150, 4 to 7
// at y -50. Polygons name vertices by their order, so inserting one shifts the indices.
const char* const kTwoFloors = R"(
vertex -1000 150 -1000
vertex -1000 150 1000
vertex 1000 150 -1000
vertex 1000 150 1000
vertex -1000 -50 -1000
vertex -1000 -50 1000
vertex 1000 -50 -1000
vertex 1000 -50 1000
polygon 0 1 2 Upper ""
polygon 2 1 3 Upper ""
polygon 4 5 6 Lower ""
polygon 6 5 7 Lower ""
)";

class KnightDummy : public MoversWorld {
protected:
    CKnightDummyMovement* MakeKnight(const CVector3D& vAt) {
        SParts parts;
        parts.m_bAnimation = false;
        CTestEntity* pEntity = MakeMover("KnightA", "CKnightDummyMovement", parts);
        pEntity->StorePosition(vAt);
        auto* p = CKnightDummyMovement::From(pEntity->GetComponent<CComponent>(CRntString("MOVEMENT")));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Sends the message straight to the movement. A null offset leaves the parameter out, which
    // makes the set fail and keeps the stored offset.
    static int32_t SetOffset(CEntity* pEntity, const float* pOffset) {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString("SetOnFloorOffset"), E_MESSAGE_SET);
        if (pOffset != nullptr) message.m_Parameters.WriteFormat("f", *pOffset);
        CComponent* pMovement = pEntity->GetComponent<CComponent>(CRntString("MOVEMENT"));
        return pMovement->OnMessage(message);
    }
};

TEST_F(KnightDummy, SettlesOnceOnTheNearestFloorFromAboveAndIsNeverUpdatedAgain) {
    MakeScenario(kTwoFloors);
    CKnightDummyMovement* p = MakeKnight(CVector3D(10, 0, 20));
    const float fOffset = 25.0f;
    EXPECT_EQ(SetOffset(p->GetOwner(), &fOffset), E_MESSAGE_HANDLED);
    EXPECT_EQ(SetOffset(p->GetOwner(), nullptr), E_MESSAGE_FAILED);
    EXPECT_EQ(p->m_fFloorOffset, 25.0f);
    p->Update(kFrame);
    // From y 0 the lower floor is closer, 50 against 150, yet the upper one wins, because the
    // search comes down from above the knight and meets it first. The offset goes on top: 150 + 25
    // = 175.
    EXPECT_EQ(p->GetOwner()->GetPosition(), CVector3D(10, 175, 20));
    EXPECT_TRUE(p->m_bPlaced);
    EXPECT_EQ(p->GetUpdatePeriod(), -1.0f);

    // The entity's updates pass it by; a direct call does nothing either.
    p->GetOwner()->StorePosition(CVector3D(10, 60, 20));
    // The period of -1 makes the entity skip the movement, and m_bPlaced stops the direct call. A
    // second settling would show, as the floors give 175 or -25 with this offset, not 60.
    p->GetOwner()->Update(kFrame, false);
    p->Update(kFrame);
    EXPECT_EQ(p->GetOwner()->GetPosition(), CVector3D(10, 60, 20));
}

TEST_F(KnightDummy, WithoutAFloorWithinReachItStaysAndStillStops) {
    MakeScenario(kFlatFloor);
    CKnightDummyMovement* p = MakeKnight(CVector3D(0, 250, 0));
    p->Update(kFrame);
    EXPECT_EQ(p->GetOwner()->GetPosition(), CVector3D(0, 250, 0));
    // The floor lies 250 below, out of reach, but the one attempt is spent all the same.
    EXPECT_TRUE(p->m_bPlaced);
    EXPECT_EQ(p->GetUpdatePeriod(), -1.0f);
}

TEST_F(KnightDummy, UsingASmartObjectSwitchesNothingElse) {
    CKnightDummyMovement* p = MakeKnight(CVector3D(0, 0, 0));
    CComponent* pSmartObject = AddComponent(p->GetOwner(), "CSmartObjectComponent", "SMARTOBJECT");
    ASSERT_NE(pSmartObject, nullptr);
    p->SetUsingSmartObject(true);
    EXPECT_TRUE(p->IsUsingSmartObject());
    EXPECT_TRUE(pSmartObject->IsEnabled());
    // A query of the offset is the base's: a name it does not know.
    SComponentMessage query(CRntString("MOVEMENT"), CRntString("SetOnFloorOffset"), E_MESSAGE_QUERY);
    // The name is known only as a set; a query goes unhandled, which differs from the failed
    // result of a set without its parameter.
    EXPECT_EQ(p->OnMessage(query), E_MESSAGE_NOT_HANDLED);
}

}  // namespace
