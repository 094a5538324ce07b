// Depth lanes, moving platforms, placement, the locomotion request, floating,
// smart objects, water triggers, and the seams and script methods the
// movement answers once installed.
#include <cstring>

#include "game/components/objects/platforms/MovingPlatform.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kFloor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

const char* const kWalkerClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim idle 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim run 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim back 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim float 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim railfree 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Rail"
range 0 0
)";

const char* const kNoRunClass = R"(
class Mage
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim idle 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

using MovementPlacement = MovementWorld;

TEST_F(MovementPlacement, LanesGoToTheLeastUsedOffsetAndTiesToTheCentre) {
    SParts bare;
    bare.m_bAnimation = false;
    CTestEntity* pHero = MakeEntity("Hero", bare);
    CMovementComponent* p = MovementOf(pHero);
    p->SelectExtraZDepth(100.0f, -100.0f, 50.0f);
    EXPECT_EQ(p->GetExtraDepth(), 0.0f);  // candidates 100, 50, 0, -50: all free, 0 wins the tie

    // Another entity of the class on lane 0: the first free lane from the start.
    CTestEntity* pOther = MakeEntity("Hero2", bare);
    MovementOf(pOther)->m_fExtraDepth = 0.0f;
    CTeamManager::GetInstance()->AddMember(pOther);
    CTeamManager::GetInstance()->AddMember(pHero);
    p->SelectExtraZDepth(100.0f, -100.0f, 50.0f);
    EXPECT_EQ(p->GetExtraDepth(), 100.0f);

    // An entity of another class does not count.
    SParts classed = bare;
    classed.m_pClassSource = kNoRunClass;
    CTestEntity* pStranger = MakeEntity("Boss01", classed);
    MovementOf(pStranger)->m_fExtraDepth = 100.0f;
    CTeamManager::GetInstance()->AddMember(pStranger);
    p->SelectExtraZDepth(100.0f, -100.0f, 50.0f);
    EXPECT_EQ(p->GetExtraDepth(), 100.0f);

    // A step of 0 or below changes nothing (and ends).
    p->m_fExtraDepth = 7.0f;
    p->SelectExtraZDepth(100.0f, -100.0f, 0.0f);
    EXPECT_EQ(p->GetExtraDepth(), 7.0f);
    p->SelectExtraZDepth(100.0f, -100.0f, -50.0f);
    EXPECT_EQ(p->GetExtraDepth(), 7.0f);
    // No candidate at all: the start.
    p->SelectExtraZDepth(30.0f, 40.0f, 5.0f);
    EXPECT_EQ(p->GetExtraDepth(), 30.0f);
}

TEST_F(MovementPlacement, LanesNeedAFloorInTheScenario) {
    // A floor strip from z -75 to 75 only.
    MakeScenario(R"(
vertex -1000 0 -75
vertex -1000 0 75
vertex 1000 0 -75
vertex 1000 0 75
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)");
    SParts bare;
    bare.m_bAnimation = false;
    CTestEntity* pHero = MakeEntity("Hero", bare);
    pHero->StorePosition(CVector3D(0, 10, 0));
    CTestEntity* pA = MakeEntity("HeroA", bare);
    CTestEntity* pB = MakeEntity("HeroB", bare);
    MovementOf(pA)->m_fExtraDepth = 0.0f;
    MovementOf(pB)->m_fExtraDepth = 50.0f;
    CTeamManager::GetInstance()->AddMember(pA);
    CTeamManager::GetInstance()->AddMember(pB);
    // 100 has no floor; 50 and 0 are used: -50.
    MovementOf(pHero)->SelectExtraZDepth(100.0f, -100.0f, 50.0f);
    EXPECT_EQ(MovementOf(pHero)->GetExtraDepth(), -50.0f);
}

TEST_F(MovementPlacement, PlatformsByPolygonNameAndLeavingWithTheirVelocity) {
    MakeScenario(R"(
vertex -100 0 -100
vertex -100 0 100
vertex 100 0 -100
polygon 0 1 2 Lift01 ""
polygon 0 1 2 Boss01 ""
polygon 0 1 2 "" ""
)");
    CTestEntity* pLift = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Lift01"));
    m_Entities.push_back(pLift);
    m_Registry.m_Entities["Lift01"] = pLift;
    auto* pPlatform = CMovingPlatform::From(AddComponent(pLift, "CMovingPlatform", "MOVEMENT"));
    ASSERT_NE(pPlatform, nullptr);
    SParts bare;
    bare.m_bAnimation = false;
    CTestEntity* pHero = MakeEntity("Hero", bare);
    MakeEntity("Boss01", bare);
    CMovementComponent* p = MovementOf(pHero);
    EXPECT_EQ(pLift->GetMovingPlatform(CRntString("MOVEMENT")), pPlatform);
    EXPECT_EQ(pHero->GetMovingPlatform(CRntString("MOVEMENT")), nullptr);

    auto polygon = [&](int i) {
        auto it = m_pScenario->GetPolygons().begin();
        while (i-- > 0) ++it;
        return *it;
    };
    p->AttachToPlatformByName(polygon(0));
    EXPECT_EQ(p->GetPlatform(), pPlatform);
    p->AttachToPlatformByName(polygon(0));
    ASSERT_EQ(pPlatform->GetAttached().GetCount(), 1);  // riding already: not added twice
    EXPECT_TRUE(pPlatform->GetAttached().GetHead()->m_value == "Hero");
    // A polygon naming an entity whose movement is no platform, or naming nothing: off the platform.
    p->AttachToPlatformByName(polygon(1));
    EXPECT_EQ(p->GetPlatform(), nullptr);
    EXPECT_EQ(p->GetPreviousPlatform(), pPlatform);
    EXPECT_TRUE(pPlatform->GetAttached().IsEmpty());
    p->SetPlatform(pPlatform);
    p->AttachToPlatformByName(polygon(2));
    EXPECT_EQ(p->GetPlatform(), nullptr);

    struct SCase {
        CVector3D vPlatform, vImpulse, vExpected;
    } cases[] = {
        // The carried velocity counts as the platform's own.
        // Against the impulse X: only the upward push and the Z are kept.
        {{-200, 300, 40}, {100, 0, 0}, {100, 300, 40}},
        // Along it, sinking: the X is added, the downward push is not.
        {{200, -300, -5}, {100, 0, 0}, {300, 0, -5}},
        // Standing still (impulse X 0): no side is opposite.
        {{-200, 0, 0}, {0, 0, 0}, {-200, 0, 0}},
    };
    for (const SCase& c : cases) {
        pPlatform->SetVelocity(c.vPlatform * 0.5f);
        pPlatform->SetExtraVelocity(c.vPlatform * 0.5f);
        p->SetPlatform(pPlatform);
        p->m_vImpulseVelocity = c.vImpulse;
        p->DetachFromPlatform(true);
        EXPECT_EQ(p->GetImpulseVelocity(), c.vExpected) << c.vPlatform.x;
        EXPECT_EQ(p->GetPlatform(), nullptr);
    }
    p->DetachFromPlatform(true);  // no platform: nothing
}

TEST_F(MovementPlacement, LocomotionPicksWalkRunBackOrTheDefaultLoop) {
    SParts walker;
    walker.m_pClassSource = kWalkerClass;
    walker.m_bModel = false;
    SParts noRun = walker;
    noRun.m_pClassSource = kNoRunClass;
    CTestEntity* pHero = MakeEntity("Hero", walker);
    CTestEntity* pMage = MakeEntity("Mage", noRun);
    struct SCase {
        CTestEntity* pEntity;
        float fSpeed, fMoveX, fFaceX;
        const char* pAction;
    } cases[] = {
        {pHero, 0.5f, 1, 1, "walk"},  {pHero, 0.6f, 1, 1, "run"},  {pHero, 0.0f, 1, 1, "relax"},
        {pHero, 0.6f, -1, 1, "back"}, {pHero, 0.6f, 0, -1, "run"}, {pHero, 0.6f, -1, -1, "run"},
        {pMage, 0.6f, 1, 1, "walk"},
    };
    for (const SCase& c : cases) {
        Play(c.pEntity, "idle");
        CMovementComponent* p = MovementOf(c.pEntity);
        const CVector3D vMove(c.fMoveX, 0, 0), vFace(c.fFaceX, 0, 0);
        p->m_bTurnToFace = false;
        p->SetLocomotion(&vMove, &vFace, &c.fSpeed);
        EXPECT_STREQ(AnimationOf(c.pEntity)->GetCurrentActionName().CStr(), c.pAction) << c.fSpeed << " " << c.fMoveX;
        EXPECT_EQ(p->GetSpeed(), c.fSpeed);
        EXPECT_TRUE(p->m_bTurnToFace);
    }
    // In the air (not flying) the speed stays; directions still change.
    CMovementComponent* p = MovementOf(pHero);
    Play(pHero, "idle");
    p->SetAirborne(true);
    const float fSpeed = 0.9f;
    const CVector3D vLeft(-1, 0, 0);
    p->SetLocomotion(nullptr, &vLeft, &fSpeed);
    EXPECT_EQ(p->GetSpeed(), 0.6f);
    EXPECT_EQ(p->GetFacingDirection(), vLeft);
    EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "idle");
    // Disabled: nothing.
    p->SetEnabled(false);
    p->SetLocomotion(&vLeft, nullptr, nullptr);
    EXPECT_EQ(p->GetMoveDirection(), CVector3D(-1, 0, 0));
}

TEST_F(MovementPlacement, PlaceAtAndSnapToFloor) {
    MakeScenario(R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
segment -1000 0 40 1000 0 40 0
segment -1000 0 40 1000 0 40 1
)");
    SParts parts;
    parts.m_pClassSource = kWalkerClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CTestMovement* p = MovementOf(pHero);
    p->m_fTestFloorOffset = 20.0f;
    Play(pHero, "idle");
    p->PlaceAt(CVector3D(5, 50, -300), nullptr);
    EXPECT_NEAR(pHero->GetPosition().y, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pHero->GetPosition().z, 40.0f);
    EXPECT_EQ(p->GetPreviousPosition(), pHero->GetPosition());
    // An action that ignores the rail at its first frame keeps the depth.
    p->PlaceAt(CVector3D(5, 50, -300), "railfree");
    EXPECT_FLOAT_EQ(pHero->GetPosition().z, -300.0f);
    // Without gravity the height is kept.
    p->SetGravityEnabled(false);
    p->PlaceAt(CVector3D(5, 50, -300), "railfree");
    EXPECT_FLOAT_EQ(pHero->GetPosition().y, 50.0f);

    // Snap: from half height + radius above the position, raised by the offset given.
    pHero->StorePosition(CVector3D(5, 3, 40));
    p->SetAirborne(true);
    p->SnapToFloor(false, 5.0f);
    EXPECT_NEAR(pHero->GetPosition().y, 25.0f, 1e-4f);
    EXPECT_FALSE(p->IsAirborne());
    pHero->StorePosition(CVector3D(5, 3, 40));
    p->SnapToFloor(true, 0.0f);
    EXPECT_NEAR(pHero->GetPosition().y, 20.0f, 1e-4f);
}

TEST_F(MovementPlacement, SmartObjectUseSwitchesTheSmartObjectAndTheQuickHangModel) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CMovementComponent* p = MovementOf(pHero);
    CComponent* pSmart = AddComponent(pHero, "CSmartObjectComponent", "SMARTOBJECT");
    CComponent* pModel = p->GetSibling(CMovementComponent::E_SIBLING_MODEL_UPDATER);
    p->SetUsingSmartObject(true);
    EXPECT_FALSE(pSmart->IsEnabled());
    EXPECT_TRUE(pModel->IsEnabled());  // no quick-hang component
    AddComponent(pHero, "CQuickHangComponent", "QUICKHANG");
    p->SetUsingSmartObject(true);  // unchanged: nothing
    EXPECT_TRUE(pModel->IsEnabled());
    p->SetUsingSmartObject(false);
    EXPECT_TRUE(pSmart->IsEnabled());
    p->SetUsingSmartObject(true);
    EXPECT_FALSE(pModel->IsEnabled());
    EXPECT_TRUE(p->IsUsingSmartObject());
}

// The under-water mark switches the entity's smart object off while it lasts, on changes only.
TEST_F(MovementPlacement, TheUnderwaterMarkSwitchesTheSmartObjectOnChangesOnly) {
    CTestEntity* pHero = MakeEntity("Hero", SParts());
    CMovementComponent* p = MovementOf(pHero);
    p->SetUnderwater(true);  // no smart object: only the mark
    EXPECT_TRUE(p->IsUnderwater());
    p->SetUnderwater(false);
    CComponent* pSmart = AddComponent(pHero, "CSmartObjectComponent", "SMARTOBJECT");
    p->SetUnderwater(true);
    EXPECT_TRUE(p->IsUnderwater());
    EXPECT_FALSE(pSmart->IsEnabled());
    // Switched on by another hand, the smart object stays on while the mark is unchanged.
    pSmart->SetEnabled(true);
    p->SetUnderwater(true);
    EXPECT_TRUE(pSmart->IsEnabled());
    p->SetUnderwater(false);
    EXPECT_FALSE(p->IsUnderwater());
    EXPECT_TRUE(pSmart->IsEnabled());
}

TEST_F(MovementPlacement, WaterTriggersAndFloating) {
    MakeScenario(kFloor);
    CTestEntity* pPool = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString("PoolA"));
    m_Entities.push_back(pPool);
    pPool->StorePosition(CVector3D(0, 100, 0));
    auto* pTrigger = static_cast<CTriggerComponent*>(AddComponent(pPool, "CTriggerComponent", "TRIGGER"));
    pTrigger->SetDimensions(CVector3D(400, 400, 400));
    pTrigger->SetSwimTrigger(true);
    m_pScenario->GetWaterTriggers().PushBack(pPool);

    SParts parts;
    parts.m_pClassSource = kWalkerClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CMovementComponent* p = MovementOf(pHero);
    EXPECT_EQ(p->FindWaterTriggerAtPoint(CVector3D(150, 100, 0)), pTrigger);
    EXPECT_EQ(p->FindWaterTriggerAtPoint(CVector3D(200.5f, 100, 0)), pTrigger);  // the tolerance
    EXPECT_EQ(p->FindWaterTriggerAtPoint(CVector3D(201, 100, 0)), nullptr);
    pTrigger->SetEnabled(false);
    EXPECT_EQ(p->FindWaterTriggerAtPoint(CVector3D(0, 100, 0)), nullptr);
    pTrigger->SetEnabled(true);

    // The script component's water notification puts its movement under water; out of the
    // water nothing changes.
    auto* pScript = base::mem::New<CScriptComponent>(base::mem::E_ALLOC_LOGIC);
    pScript->Setup(CRntString("SCRIPT"), 0, 0.0f);
    pHero->AddComponent(pScript);
    pHero->UpdateComponentCache();
    pScript->BindSiblings();
    pHero->StorePosition(CVector3D(500, 100, 0));
    p->IsInWater(pScript);
    EXPECT_FALSE(p->IsUnderwater());
    pHero->StorePosition(CVector3D(0, 100, 0));
    p->IsInWater(pScript);
    EXPECT_TRUE(p->IsUnderwater());
    p->SetUnderwater(false);

    // Floating: nothing before half a second; then "float" and a drift drawn from the
    // project's generator, kept because it stays in the water.
    Play(pHero, "idle");
    p->UpdateFloating(0.25f);
    EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "idle");
    EXPECT_TRUE(p->IsGhost());
    base::math::SRand(11);
    const float fDrift = float(base::math::Rand() & 0x7fff) / 32767.0f * 300.0f - 150.0f;
    base::math::SRand(11);
    p->UpdateFloating(0.25f);
    EXPECT_STREQ(AnimationOf(pHero)->GetCurrentActionName().CStr(), "float");
    EXPECT_FLOAT_EQ(pHero->GetPosition().x, fDrift);
    EXPECT_FLOAT_EQ(pHero->GetPosition().y, 150.0f);
    EXPECT_FLOAT_EQ(pHero->GetPosition().z, -100.0f);
    EXPECT_EQ(p->m_fFloatTime, 0.0f);
}

TEST_F(MovementPlacement, InstalledSeamsPlaceAndAnswerForTheMovement) {
    base::global::CGlobalRntStringsMng::GetInstance();
    MakeScenario(kFloor);
    StartMovementComponent();
    test::CScopedEntityMotion motion;
    SParts parts;
    parts.m_pClassSource = kWalkerClass;
    CTestEntity* pHero = MakeEntity("Hero", parts);
    CTestMovement* p = MovementOf(pHero);
    p->m_fTestFloorOffset = 20.0f;
    p->SetVelocity(CVector3D(5, 0, 0));
    p->SetSpeed(3.0f);
    // A snapping placement finds the floor through the movement and zeroes its motion.
    pHero->SetPosition(true, CVector3D(5, 300, 0));
    EXPECT_NEAR(pHero->GetPosition().y, 20.0f, 1e-4f);
    EXPECT_EQ(p->GetPreviousPosition(), pHero->GetPosition());
    EXPECT_EQ(p->GetFrameVelocity(), CVector3D());
    EXPECT_EQ(p->GetSpeed(), 0.0f);
    // Turning the entity gives the movement the facing of the angles.
    pHero->SetDirection(CVector3D(0, -1.0f, 0));
    EXPECT_LT(p->GetFacingDirection().x, 0.0f);
    p->SetImpulseVelocity(CVector3D(0, 4, 0));
    EXPECT_TRUE(IEntityMotion::Get().IsMovementRising(p));
    EXPECT_TRUE(p->IsAirborne());
    EXPECT_EQ(p->GetImpulseVelocity(), CVector3D(0, 4, 0));

    // The walking-entity rows reach the movement.
    auto* pScript =
        static_cast<CWalkingEntityScriptComponent*>(AddComponent(pHero, "CWalkingEntityScriptComponent", "SCRIPT"));
    ASSERT_NE(pScript, nullptr);
    ASSERT_EQ(pScript->GetWalkingMovement(), p);
    SScriptCallArgs args;
    std::strcpy(args.m_szLetters, "fff");
    const float afValues[3] = {2.0f, 300.0f, 7.0f};
    args.m_values.WriteFormat("fff", afValues[0], afValues[1], afValues[2]);
    p->SetFacingDirection(CVector3D(-1, 0, 0));
    EXPECT_EQ(GetWalkingEntityScriptMethodTable().Dispatch(*pScript, "ApplyViewDirImpulse", &args, nullptr), 0);
    EXPECT_EQ(p->GetImpulseVelocity(), CVector3D(-2, 300, 7));
    // Other letters do not match the row.
    std::strcpy(args.m_szLetters, "ff");
    EXPECT_EQ(GetWalkingEntityScriptMethodTable().Dispatch(*pScript, "ApplyViewDirImpulse", &args, nullptr),
              TScriptMethodTable<CWalkingEntityScriptComponent>::kNotHandled);

    StopMovementComponent();
    std::strcpy(args.m_szLetters, "fff");
    EXPECT_EQ(GetWalkingEntityScriptMethodTable().Dispatch(*pScript, "ApplyViewDirImpulse", &args, nullptr),
              TScriptMethodTable<CWalkingEntityScriptComponent>::kNotHandled);
}

}  // namespace
