// The push movement: player and object moved together, the push walks and their
// speed, the end of the floor under the object, breakable floors and walls.
#include <gtest/gtest.h>

#include <string>

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/push/PushComponent.h"
#include "game/components/objects/smartobjects/SSmartObjectStage.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The pushing player: every push walk carries the push flag, "relax" does not.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim pushrelax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Pushing" b 1
anim pushwalk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Pushing" b 1
anim pushwalkback 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Pushing" b 1
)";

const char* const kFloorClass = R"(
class FloorB
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim break 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Ground from x -1000 to the end, and (optionally) a breakable floor "FloorB" from there to 1000.
std::string FloorSource(int iEnd, bool bBreakable, const char* szWall = nullptr) {
    const std::string e = std::to_string(iEnd);
    std::string s = "vertex -1000 0 -1000\nvertex -1000 0 1000\nvertex " + e + " 0 -1000\nvertex " + e +
                    " 0 1000\npolygon 0 1 2 Ground \"\"\npolygon 2 1 3 Ground \"\"\n";
    if (bBreakable) {
        s +=
            "vertex 1000 0 -1000\nvertex 1000 0 1000\npolygon 2 3 4 Crack \"FloorB\"\npolygon 4 3 5 Crack \"FloorB\"\n";
    }
    if (szWall != nullptr) s += szWall;
    return s;
}

// A wall at x 200 facing -X, from the floor up to 200 (after the ground's four vertices).
const char* const kWallAt200 = R"(
vertex 200 0 -1000
vertex 200 200 -1000
vertex 200 0 1000
vertex 200 200 1000
polygon 4 6 5 Wall ""
polygon 5 6 7 Wall ""
)";

class Push : public MoversWorld {
protected:
    void SetUp() override {
        MoversWorld::SetUp();
        ASSERT_EQ(Eval("(function() Broken = {} CurrentScenario = {} "
                       "function CurrentScenario.OnBreakableFloorBroken(n) Broken[#Broken + 1] = n end "
                       "return 0 end)()"),
                  "0");
    }

    // The hero at the origin and a 40-wide crate whose box spans x 20..60 and y 0..40; the push begun.
    void Begin(const std::string& sFloor, float fCrateX = 40.0f) {
        MakeScenario(sFloor);
        SParts hero;
        hero.m_pClassSource = kHeroClass;
        m_pHero = MakeEntity("Hero", hero);
        SParts crate;
        crate.m_bAnimation = false;
        crate.m_fRadius = 20.0f;
        crate.m_fHalfHeight = 20.0f;
        crate.m_fCentreHeight = 20.0f;
        m_pCrate = MakeEntity("CrateA", crate);
        m_pCrate->SetDimensions(CVector3D(40, 40, 40));
        m_pCrate->StorePosition(CVector3D(fCrateX, 0, 0));
        m_pSmart = CSmartObjectComponent::From(AddComponent(m_pCrate, "CSmartObjectComponent", "SMARTOBJECT"));
        ASSERT_NE(m_pSmart, nullptr);
        m_pSmart->SetUseStageValue(E_USE_STAGE_USE);
        m_pUser =
            CSmartObjectUserComponent::From(AddComponent(m_pHero, "CSmartObjectUserComponent", "SMARTOBJECTUSER"));
        ASSERT_NE(m_pUser, nullptr);
        m_pUser->Hold(m_pCrate);
        m_pPush = CPushComponent::From(AddComponent(m_pHero, "CPushComponent", "PUSH"));
        ASSERT_NE(m_pPush, nullptr);
        m_pPush->Initialize();
        m_pPush->BindSiblings();
        EXPECT_FALSE(m_pPush->IsEnabled());
        Play(m_pHero, "pushrelax");
        m_pPush->BeginPush();
    }
    void Walk(float fDirectionX, float fSpeed, int iFrames) {
        const CVector3D v(fDirectionX, 0, 0);
        m_pPush->SetLocomotion(&v, &v, &fSpeed);
        m_pPush->SetSpeed(fSpeed);
        for (int i = 0; i < iFrames && m_pPush->IsEnabled(); ++i) m_pPush->Update(kFrame);
    }
    bool AnswersColliding() {
        SComponentMessage message(CRntString("PUSH"), CRntString("IsColliding"), E_MESSAGE_QUERY);
        EXPECT_EQ(m_pPush->OnMessage(message), E_MESSAGE_HANDLED);
        uint8_t uValue = 2;
        message.m_Parameters.ReadFormatFromStart("b", &uValue);
        return uValue != 0;
    }

    CTestEntity* m_pHero = nullptr;
    CTestEntity* m_pCrate = nullptr;
    CSmartObjectComponent* m_pSmart = nullptr;
    CSmartObjectUserComponent* m_pUser = nullptr;
    CPushComponent* m_pPush = nullptr;
};

TEST_F(Push, BeginTakesOverFromTheMainMovementFacingTheObject) {
    Begin(FloorSource(1000, false), -40.0f);
    EXPECT_TRUE(m_pPush->IsEnabled());
    EXPECT_FALSE(MovementOf(m_pHero)->IsEnabled());
    EXPECT_EQ(m_pPush->GetPushedObject(), m_pCrate);
    EXPECT_EQ(m_pPush->GetFacingDirection(), CVector3D(-1, 0, 0));
    EXPECT_EQ(MovementOf(m_pHero)->GetFacingDirection(), CVector3D(-1, 0, 0));
    m_pPush->EndPush();
    EXPECT_FALSE(m_pPush->IsEnabled());
    EXPECT_TRUE(MovementOf(m_pHero)->IsEnabled());
    EXPECT_EQ(m_pPush->GetPushedObject(), nullptr);
}

TEST_F(Push, PlayerAndObjectMoveTogetherWithThePushWalksAtThePushSpeed) {
    Begin(FloorSource(1000, false));
    EXPECT_FLOAT_EQ(m_pPush->GetPushAnimSpeed(), CPushComponent::kPushAnimSpeed);
    Walk(1.0f, 300.0f, 10);
    EXPECT_NEAR(m_pHero->GetPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(m_pCrate->GetPosition().x, 140.0f, 1e-3f);
    CAnimationComponent* pAnim = AnimationOf(m_pHero);
    EXPECT_TRUE(pAnim->IsCurrentActionName("pushwalk"));
    EXPECT_FLOAT_EQ(pAnim->m_fSpeedFactor, 1.5f);
    EXPECT_FALSE(AnswersColliding());

    // Backwards the object follows and the back walk plays at the ratio set.
    m_pPush->SetPushAnimSpeed(2.0f);
    Walk(-1.0f, 300.0f, 5);
    EXPECT_NEAR(m_pHero->GetPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(m_pCrate->GetPosition().x, 90.0f, 1e-3f);
    EXPECT_TRUE(pAnim->IsCurrentActionName("pushwalkback"));
    EXPECT_FLOAT_EQ(pAnim->m_fSpeedFactor, 2.0f);

    // No direction: the relax, whose speed is left alone.
    Walk(0.0f, 0.0f, 1);
    EXPECT_TRUE(pAnim->IsCurrentActionName("pushrelax"));
    EXPECT_TRUE(m_pPush->IsEnabled());
    EXPECT_EQ(m_pSmart->GetUseStage(), E_USE_STAGE_USE);
}

TEST_F(Push, TheObjectLeavingItsFloorEndsThePushAndTheUse) {
    // The ground ends at x 100: the support box (x +-18 around the crate) leaves it past 118.
    Begin(FloorSource(100, false));
    Walk(1.0f, 300.0f, 7);  // crate at 110: still supported
    EXPECT_TRUE(m_pPush->IsEnabled());
    Walk(1.0f, 300.0f, 30);
    EXPECT_FALSE(m_pPush->IsEnabled());
    EXPECT_TRUE(MovementOf(m_pHero)->IsEnabled());
    EXPECT_EQ(m_pSmart->GetUseStage(), E_USE_STAGE_IDLE);
    // The crate stopped where its support ended.
    EXPECT_LE(m_pCrate->GetPosition().x, 130.0f);
    EXPECT_GT(m_pCrate->GetPosition().x, 110.0f);
}

TEST_F(Push, LosingThePushFlagEndsThePush) {
    Begin(FloorSource(1000, false));
    Play(m_pHero, "relax");
    Walk(1.0f, 300.0f, 1);
    EXPECT_FALSE(m_pPush->IsEnabled());
    // The use went to its success, which without an animation completes at once.
    EXPECT_EQ(m_pSmart->GetUseStage(), E_USE_STAGE_IDLE);
    EXPECT_EQ(m_pHero->GetPosition().x, 0.0f);
}

TEST_F(Push, TouchingTheObjectsEntityCollisionBlocksUntilTheNextPushWalk) {
    // The capsules (radii 10 and 20) overlap from the start: 25 apart.
    Begin(FloorSource(1000, false), 25.0f);
    AddComponent(m_pHero, "CEntityCollisionComponent", "ENTITYCOLLISION");
    AddComponent(m_pCrate, "CEntityCollisionComponent", "ENTITYCOLLISION");
    // The change to "pushwalk" clears the first contact; the second one holds.
    Walk(1.0f, 300.0f, 5);
    EXPECT_TRUE(m_pPush->IsBlocked());
    EXPECT_TRUE(AnswersColliding());
    EXPECT_NEAR(m_pHero->GetPosition().x, 20.0f, 1e-3f);
    EXPECT_NEAR(m_pCrate->GetPosition().x, 45.0f, 1e-3f);
    // The back walk clears it after its step; the player moves from the next one.
    Walk(-1.0f, 300.0f, 1);
    EXPECT_FALSE(m_pPush->IsBlocked());
    EXPECT_NEAR(m_pHero->GetPosition().x, 20.0f, 1e-3f);
    Walk(-1.0f, 300.0f, 1);
    EXPECT_NEAR(m_pHero->GetPosition().x, 10.0f, 1e-3f);
    EXPECT_TRUE(m_pPush->IsEnabled());
}

TEST_F(Push, ABreakableFloorBreaksOnceAndTellsTheScenario) {
    struct SCase {
        bool m_bBreaks;
        const char* m_pBroken;
    };
    for (const SCase& c : {SCase{true, "1"}, SCase{false, "0"}}) {
        SCOPED_TRACE(c.m_bBreaks);
        ASSERT_EQ(Eval("(function() Broken = {} return 0 end)()"), "0");
        SParts floor;
        floor.m_pClassSource = kFloorClass;
        floor.m_bModel = false;
        CTestEntity* pFloor = MakeEntity("FloorB", floor);
        Play(pFloor, "relax");
        // The ground ends at 0: the crate stands on the breakable floor from the start.
        Begin(FloorSource(0, true));
        m_pPush->SetBreaksFloors(c.m_bBreaks);
        Walk(1.0f, 300.0f, 5);
        EXPECT_TRUE(m_pPush->IsEnabled());
        EXPECT_EQ(AnimationOf(pFloor)->IsCurrentActionName("break"), c.m_bBreaks);
        EXPECT_EQ(Eval("#Broken"), c.m_pBroken);
        if (c.m_bBreaks) {
            EXPECT_EQ(Eval("Broken[1]"), "FloorB");
        }
        m_pPush->EndPush();
    }
}

TEST_F(Push, AWallInFrontOfTheObjectHoldsPlayerAndObject) {
    // The crate's right side (centre + 20) meets the wall at 200 when its centre reaches 180.
    Begin(FloorSource(1000, false, kWallAt200));
    Walk(1.0f, 300.0f, 30);
    EXPECT_TRUE(m_pPush->IsEnabled());
    EXPECT_LE(m_pCrate->GetPosition().x, 180.0f + 1e-3f);
    EXPECT_GT(m_pCrate->GetPosition().x, 160.0f);
    EXPECT_NEAR(m_pCrate->GetPosition().x - m_pHero->GetPosition().x, 40.0f, 1e-3f);
    // Pulling away still works.
    const float fBefore = m_pHero->GetPosition().x;
    Walk(-1.0f, 300.0f, 3);
    EXPECT_NEAR(m_pHero->GetPosition().x, fBefore - 30.0f, 1e-3f);
}

}  // namespace
