// The dynamic, pure-follow and top-view camera controllers.
#include <gtest/gtest.h>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"
#include "game/components/camera/controllers/TopViewCameraCtrl.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/smartobjects/SSmartObjectStage.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "tests/support/attack/TestAttack.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Minimal entity lookup for these tests: it hands out entities through two public pointers that a
// test may change at will. They are separate so that the player can vanish while the named hero
// stays, which the top-view test relies on.
class CFollowRegistry : public IEntityRegistry {
public:
    // Entities are deleted by the fixture or the test itself, so a destroy request is ignored
    // here.
    void DestroyEntity(CEntity* pEntity) override { (void)pEntity; }
    // Answers for one name at most, that of m_pHero. Any other name, or a null m_pHero, gives
    // null, so a misspelt target name in a test finds nothing.
    CEntity* FindEntity(const CRntString& sName) const override {
        return (m_pHero != nullptr && m_pHero->GetName() == sName) ? m_pHero : nullptr;
    }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CEntity* GetPlayer() override { return m_pPlayer; }
    CEntity* m_pHero = nullptr;
    CEntity* m_pPlayer = nullptr;
};

// Compares axis by axis within 0.01, so rounding from scaling and normalizing passes. szWhat is
// printed on failure, which tells the rows of a table-driven test apart.
void ExpectNear(const CVector3D& a, const CVector3D& b, const char* szWhat) {
    EXPECT_NEAR(a.x, b.x, 1e-2f) << szWhat;
    EXPECT_NEAR(a.y, b.y, 1e-2f) << szWhat;
    EXPECT_NEAR(a.z, b.z, 1e-2f) << szWhat;
}

// Unit vector pointing from the first point to the second. The order matters: the camera position
// goes first and the look point second, or the expected direction is reversed.
CVector3D Dir(const CVector3D& from, const CVector3D& to) { return (to - from).GetNormalized(); }

// Builds a hero with player movement and a second entity carrying the camera component, then keeps
// typed pointers to three of its controllers. Tests set the hero's motion with Move, run
// UpdateDesired or Tick on one controller by hand and compare the result with points relative to
// the hero. No full camera frame is run, so each controller is exercised alone, whichever one
// would be active.
class FollowCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the scene manager, entities and components below are all allocated
        // through base::mem. The types are registered next, before the first CreateComponent.
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pKeys = CGlobalRntStringsMng::GetInstance();
        m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        m_pHero->SetPosition(true, kHeroPos);
        m_registry.m_pHero = m_pHero;
        m_registry.m_pPlayer = m_pHero;
        // The registry is installed as a bare pointer to a fixture member, so TearDown has to take
        // it out again before the fixture is destroyed.
        IEntityRegistry::Install(&m_registry);
        m_pMovement = CreateComponent<CPlayerMovement>(CPlayerMovement::GetStaticType());
        ASSERT_NE(m_pMovement, nullptr);
        m_pMovement->Setup(m_pKeys->m_sMOVEMENT, 0, 0.0f);
        m_pHero->AddComponent(m_pMovement);
        // The cache is refreshed after components are added. Tests that add one to the hero later
        // repeat this step.
        m_pHero->UpdateComponentCache();
        m_pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("CameraMan"));
        m_pCamera = CreateComponent<CCameraComponent>(CCameraComponent::GetStaticType());
        ASSERT_NE(m_pCamera, nullptr);
        m_pCamera->Setup(m_pKeys->m_sCAMERA, 0, 0.0f);
        m_pEntity->AddComponent(m_pCamera);
        m_pEntity->UpdateComponentCache();
        // The controllers are fetched only after Init. dynamic_cast yields null for a missing
        // controller or one of another class, and the assertion below catches both.
        m_pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 5000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        m_pDynamic = dynamic_cast<CDynamicCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sDYNAMIC));
        m_pFollow = dynamic_cast<CPureFollowCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sPUREFOLLOW));
        m_pTop = dynamic_cast<CTopViewCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sTOPVIEW));
        ASSERT_TRUE(m_pDynamic != nullptr && m_pFollow != nullptr && m_pTop != nullptr);
    }

    // Runs even when an assertion in SetUp fails, so the pointers default to null rather than
    // being left unset. Entities go first, while the registry, engine and type registry they may
    // use still exist. Components are not deleted here, since they were handed to their entities.
    void TearDown() override {
        base::mem::Delete(m_pEntity);
        base::mem::Delete(m_pHero);
        // Still null in tests that did not call GiveHeroClass.
        base::mem::Delete(m_pClass);
        IEntityRegistry::Install(nullptr);
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        CGlobalRntStringsMng::DestroyInstance();
        ShutdownTypeRegistry();
    }

    // Sets the three motion values directly, without running a movement update. Velocity and speed
    // are independent arguments, so a test can make them disagree on purpose.
    void Move(const CVector3D& vVelocity, float fSpeed, const CVector3D& vFacing) {
        m_pMovement->SetVelocity(vVelocity);
        m_pMovement->SetSpeed(fSpeed);
        m_pMovement->SetFacingDirection(vFacing);
    }

    // Gives the hero the character class that the pure-follow controller needs before it follows a
    // target. It must return void, because ASSERT_NE leaves the function with a plain return.
    void GiveHeroClass() {
        m_pClass = CreateTypedObject<CCharClass>(CCharClass::GetStaticType(), base::mem::E_ALLOC_LOGIC);
        ASSERT_NE(m_pClass, nullptr);
        m_pHero->SetCharClass(m_pClass, CRntString("HeroClass"));
    }

    // Non-zero on each axis, so a controller that worked from the origin instead of the hero would
    // miss the expected points.
    static constexpr CVector3D kHeroPos{100.0f, 50.0f, -20.0f};
    CFollowRegistry m_registry;
    const CGlobalRntStringsMng* m_pKeys = nullptr;
    CEntity* m_pHero = nullptr;
    CEntity* m_pEntity = nullptr;
    CPlayerMovement* m_pMovement = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CCharClass* m_pClass = nullptr;
    CDynamicCameraCtrl* m_pDynamic = nullptr;
    CPureFollowCameraCtrl* m_pFollow = nullptr;
    CTopViewCameraCtrl* m_pTop = nullptr;
};

// The hold flag decides where the desired position comes from: the stored values while it is set,
// the target once it is cleared.
TEST_F(FollowCameraTest, DynamicStartsHeldAndHoldsWhereSetOrLastWas) {
    EXPECT_TRUE(m_pDynamic->m_bFixed);
    EXPECT_TRUE(m_pDynamic->m_bLookDownOnJump);
    EXPECT_FLOAT_EQ(m_pDynamic->m_fSafeZonePctX, 0.8f);
    EXPECT_FLOAT_EQ(m_pDynamic->m_fSafeZonePctY, 0.5f);
    // Held without a target: the stored values (zero at start), then those SetPosition gives.
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, CVector3D(0.0f, 0.0f, 0.0f), "held at start");
    m_pDynamic->SetPosition(CVector3D(7.0f, 8.0f, 9.0f));
    m_pDynamic->SetDirection(CVector3D(0.0f, 0.0f, -1.0f));
    // Overwrites the desired position with a different value, so the next check proves that
    // UpdateDesired copies the stored one back.
    m_pDynamic->m_vDesiredPos = CVector3D(1.0f, 1.0f, 1.0f);
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, CVector3D(7.0f, 8.0f, 9.0f), "held where set");
    ExpectNear(m_pDynamic->m_vDesiredDir, CVector3D(0.0f, 0.0f, -1.0f), "held direction");

    // A new target releases it; holding again freezes it where it last was.
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    // Nothing in the test clears the flag; setting the target did.
    EXPECT_FALSE(m_pDynamic->m_bFixed);
    m_pDynamic->UpdateDesired();
    const CVector3D vFollowed = m_pDynamic->m_vDesiredPos;
    ExpectNear(vFollowed, kHeroPos + CVector3D(0.0f, 0.0f, 1500.0f), "released");
    // Setting the flag is enough to hold. The hero then jumps to x 900, and a camera still
    // following would move there, while the stored position keeps it at x 100.
    m_pDynamic->m_bFixed = true;
    m_pHero->SetPosition(true, CVector3D(900.0f, 0.0f, 0.0f));
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, vFollowed, "frozen");
}

// The look point is led by the velocity, and the camera takes half of that lead in x and z plus a
// distance: 1500 when standing, 1800 when moving.
TEST_F(FollowCameraTest, DynamicDistanceAndLeadFollowTheSpeed) {
    struct SCase {
        const char* szName;
        CVector3D vVelocity;
        float fSpeed;
        float fExtraZ;
        CVector3D vPos;   // relative to the hero
        CVector3D vLook;  // relative to the hero
    };
    // In the moving row the look point is led by (400, 0, 100), so the camera gets x 400 / 2 = 200
    // and z 100 / 2 + 1800 = 1850. In the fast row the lead of 1600 is cut to 800, giving x 400
    // and z 1800. A speed of 30 still counts as standing and gives no lead.
    const SCase aCases[] = {
        {"standing", {30.0f, 0.0f, 0.0f}, 30.0f, 0.0f, {0.0f, 0.0f, 1500.0f}, {0.0f, 0.0f, 0.0f}},
        {"standing, extra z", {0.0f, 0.0f, 0.0f}, 0.0f, 250.0f, {0.0f, 0.0f, 1750.0f}, {0.0f, 0.0f, 0.0f}},
        {"moving", {400.0f, 0.0f, 100.0f}, 412.3f, 0.0f, {200.0f, 0.0f, 1850.0f}, {400.0f, 0.0f, 100.0f}},
        {"fast: led at 800", {1600.0f, 0.0f, 0.0f}, 1600.0f, 0.0f, {400.0f, 0.0f, 1800.0f}, {800.0f, 0.0f, 0.0f}},
    };
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    for (const SCase& c : aCases) {
        Move(c.vVelocity, c.fSpeed, CVector3D(1.0f, 0.0f, 0.0f));
        m_pCamera->m_fDesiredExtraZDist = c.fExtraZ;
        // Must follow the write of the desired value and precede UpdateDesired. No time passes in
        // this test, yet the extra 250 is expected in full: 1500 + 250 = 1750.
        m_pCamera->SnapOffsets();
        m_pDynamic->UpdateDesired();
        ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + c.vPos, c.szName);
        ExpectNear(m_pDynamic->GetLookAt(), kHeroPos + c.vLook, c.szName);
        ExpectNear(m_pDynamic->m_vDesiredDir, Dir(kHeroPos + c.vPos, kHeroPos + c.vLook), c.szName);
        // The followed position is also stored, which is what lets a later hold freeze the camera
        // in place.
        ExpectNear(m_pDynamic->GetStoredPos(), m_pDynamic->m_vDesiredPos, c.szName);
    }
}

// The player's movement keeps the stick's magnitude (never above 1) as its commanded speed:
// the camera measures the frame velocity instead, so a running player is led and capped.
TEST_F(FollowCameraTest, DynamicReadsTheSpeedOfTheFrameVelocityNotTheCommandedSpeed) {
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    m_pCamera->SnapOffsets();
    // The velocity's length is about 412 while the commanded speed is 1. Judged by the 1, the hero
    // would be standing and the expected z would be 1500 instead of 1850.
    Move(CVector3D(400.0f, 0.0f, 100.0f), 1.0f, CVector3D(1.0f, 0.0f, 0.0f));
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(200.0f, 0.0f, 1850.0f), "running, stick 1");
    ExpectNear(m_pDynamic->GetLookAt(), kHeroPos + CVector3D(400.0f, 0.0f, 100.0f), "running, stick 1");
    Move(CVector3D(1600.0f, 0.0f, 0.0f), 1.0f, CVector3D(1.0f, 0.0f, 0.0f));
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(400.0f, 0.0f, 1800.0f), "fast, stick 1");
    ExpectNear(m_pDynamic->GetLookAt(), kHeroPos + CVector3D(800.0f, 0.0f, 0.0f), "fast, stick 1");
    // A commanded speed with no motion is standing.
    Move(CVector3D(), 600.0f, CVector3D(1.0f, 0.0f, 0.0f));
    // The reverse case: the commanded 600 is ignored because the velocity is zero, so both the
    // lead and the longer distance disappear.
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(0.0f, 0.0f, 1500.0f), "still, speed set");
}

// While the smart object held by the hero is in its use stage, its velocity replaces the hero's.
// The hero stands still throughout, so any lead can only come from the object.
TEST_F(FollowCameraTest, DynamicFollowsTheVelocityOfTheSmartObjectInUse) {
    auto* pUser = CreateComponent<CSmartObjectUserComponent>(CSmartObjectUserComponent::GetStaticType());
    ASSERT_NE(pUser, nullptr);
    pUser->Setup(CRntString("SMARTOBJECTUSER"), 0, 0.0f);
    m_pHero->AddComponent(pUser);
    m_pHero->UpdateComponentCache();
    CEntity* pCrank = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Crank01"));
    auto* pCrankMovement = CreateComponent<CMovementComponent>(CMovementComponent::GetStaticType());
    auto* pSmart = CreateComponent<CSmartObjectComponent>(CSmartObjectComponent::GetStaticType());
    ASSERT_TRUE(pCrankMovement != nullptr && pSmart != nullptr);
    pCrankMovement->Setup(m_pKeys->m_sMOVEMENT, 0, 0.0f);
    pSmart->Setup(CRntString("SMARTOBJECT"), 0, 0.0f);
    pCrank->AddComponent(pCrankMovement);
    pCrank->AddComponent(pSmart);
    pCrank->UpdateComponentCache();
    pCrankMovement->SetVelocity(CVector3D(400.0f, 0.0f, 100.0f));
    pCrankMovement->SetSpeed(412.3f);
    // Holding alone does not switch the source of the velocity; the use stage set further down
    // does.
    pUser->Hold(pCrank);
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    Move(CVector3D(), 0.0f, CVector3D(1.0f, 0.0f, 0.0f));
    m_pCamera->SnapOffsets();
    // Held but not in use: the hero, standing, is followed.
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(0.0f, 0.0f, 1500.0f), "held");
    pSmart->SetUseStageValue(E_USE_STAGE_USE);
    m_pDynamic->UpdateDesired();
    // The same numbers as the moving row of the speed table, still measured from the hero. The
    // crank was never given a position, so only its velocity is taken over.
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(200.0f, 0.0f, 1850.0f), "in use");
    ExpectNear(m_pDynamic->GetLookAt(), kHeroPos + CVector3D(400.0f, 0.0f, 100.0f), "in use");
    // Let go before the crank is deleted, so the user component is not left holding a dead entity
    // when the hero is torn down.
    pUser->Hold(nullptr);
    base::mem::Delete(pCrank);
}

// Facing left mirrors the horizontal offsets of both the camera and the look point, while the
// vertical ones keep their sign.
TEST_F(FollowCameraTest, DynamicOffsetsFollowTheFacingOnlyWhenRelative) {
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    m_pCamera->m_fDesiredHorizontalOffset = 30.0f;
    m_pCamera->m_fDesiredVerticalOffset = 40.0f;
    m_pCamera->m_fDesiredHorizontalPOVOffset = 10.0f;
    m_pCamera->m_fDesiredVerticalPOVOffset = 20.0f;
    m_pCamera->SnapOffsets();
    Move(CVector3D(), 0.0f, CVector3D(-1.0f, 0.0f, 0.0f));
    m_pDynamic->UpdateDesired();
    // With facing x at -1 the offset of 30 becomes -30 and the point-of-view offset of 10 becomes
    // -10. The 40 and 20 on y are untouched, and the distance is the standing 1500.
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(-30.0f, 40.0f, 1500.0f), "facing left");
    ExpectNear(m_pDynamic->GetLookAt(), kHeroPos + CVector3D(-10.0f, 20.0f, 0.0f), "facing left");
    // The facing is still to the left, so the sign change to +30 comes from this switch alone.
    m_pCamera->m_bRelativeToDirection = false;
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(30.0f, 40.0f, 1500.0f), "not relative");
}

// Attack and jump are raised together first to show which one wins, then the attack is dropped so
// that the jump rules show.
TEST_F(FollowCameraTest, DynamicAttackBacksOffAndJumpLooksDownWithoutVerticalOffset) {
    CTestAttack* pAttack = CreateComponent<CTestAttack>(CTestAttack::GetStaticType());
    ASSERT_NE(pAttack, nullptr);
    pAttack->Setup(m_pKeys->m_sATTACK, 0, 0.0f);
    m_pHero->AddComponent(pAttack);
    m_pHero->UpdateComponentCache();
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    m_pCamera->m_fDesiredVerticalOffset = 40.0f;
    m_pCamera->SnapOffsets();
    Move(CVector3D(0.0f, -300.0f, 0.0f), 300.0f, CVector3D(1.0f, 0.0f, 0.0f));

    pAttack->ForceState(true, false);
    m_pMovement->SetAirborne(true);  // a free jump: the attack comes first
    // Checks the precondition: without free air the later jump checks would test nothing.
    ASSERT_TRUE(m_pMovement->IsInFreeAir());
    m_pDynamic->UpdateDesired();
    // The look point is the velocity plus 200 along the facing: (200, -300, 0). The camera takes
    // half of the x lead, 100, but none of the -300 on y, where only the offset of 40 shows. Its
    // distance is 1900, 100 more than plain moving.
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(100.0f, 40.0f, 1900.0f), "attacking");
    ExpectNear(m_pDynamic->GetLookAt(), kHeroPos + CVector3D(200.0f, -300.0f, 0.0f), "attacking");

    // No floor below: the look point stays at the target; no vertical offset while jumping.
    pAttack->ForceState(false, false);
    m_pDynamic->UpdateDesired();
    // The speed of 300 still gives the moving distance of 1800, but the attack's lead is gone and
    // the offset of 40 is dropped.
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(0.0f, 0.0f, 1800.0f), "jumping");
    m_pDynamic->m_bLookDownOnJump = false;
    // Still airborne with the look-down off, so the vertical offset of 40 returns. This ties its
    // removal to the look-down and not to being in the air.
    m_pDynamic->UpdateDesired();
    ExpectNear(m_pDynamic->m_vDesiredPos, kHeroPos + CVector3D(0.0f, 40.0f, 1800.0f), "no look-down");
}

// Unlike the dynamic controller, the lead here is a fixed 200 along the facing, present even at
// zero velocity. The camera sits 200 above and 1700 in front of that lead point and looks at it.
TEST_F(FollowCameraTest, PureFollowLeadsAlongTheFacing) {
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    // Without a character class the target is not followed.
    const CVector3D vBefore = m_pFollow->m_vDesiredPos;
    m_pFollow->UpdateDesired();
    ExpectNear(m_pFollow->m_vDesiredPos, vBefore, "no class");
    GiveHeroClass();
    EXPECT_EQ(m_pFollow->GetInterpMode(), CCameraCtrl::E_INTERP_SMOOTHED);

    struct SCase {
        const char* szName;
        bool bRelative;
        CVector3D vFacing;
        CVector3D vLead;  // the lead point relative to the hero
    };
    // For the depth row the lead is z -200, so the camera ends at -200 + 1700 = 1500 from the
    // hero. When not relative to the direction, the lead goes to +x although the hero faces left.
    const SCase aCases[] = {
        {"right", true, {1.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f}},
        {"left", true, {-1.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}},
        {"left, not relative", false, {-1.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f}},
        {"into depth", true, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -200.0f}},
    };
    for (const SCase& c : aCases) {
        m_pCamera->m_bRelativeToDirection = c.bRelative;
        Move(CVector3D(), 0.0f, c.vFacing);
        m_pFollow->UpdateDesired();
        const CVector3D vLead = kHeroPos + c.vLead;
        ExpectNear(m_pFollow->m_vDesiredPos, vLead + CVector3D(0.0f, 200.0f, 1700.0f), c.szName);
        ExpectNear(m_pFollow->GetLookAt(), vLead, c.szName);
        ExpectNear(m_pFollow->m_vDesiredDir, Dir(vLead + CVector3D(0.0f, 200.0f, 1700.0f), vLead), c.szName);
    }
}

// This controller takes the player from the registry and needs no camera target, so none is set.
TEST_F(FollowCameraTest, TopViewHangsAboveThePlayerOrStays) {
    m_pTop->m_vCurrentPos = CVector3D(5.0f, 6.0f, 7.0f);
    // A single tick lands exactly above the player, so there is no easing from the old position.
    m_pTop->Tick(0.1f);
    // The 1 on x and z keeps the view direction just off the vertical axis.
    const CVector3D vAbove = kHeroPos + CVector3D(1.0f, 2000.0f, 1.0f);
    ExpectNear(m_pTop->m_vCurrentPos, vAbove, "above");
    ExpectNear(m_pTop->m_vCurrentDir, Dir(vAbove, kHeroPos), "looking down");
    // Only the player is removed; the hero can still be found by name. The position is set afresh
    // below, so an unchanged value shows that the tick left it alone.
    m_registry.m_pPlayer = nullptr;
    m_pTop->m_vCurrentPos = CVector3D(5.0f, 6.0f, 7.0f);
    m_pTop->Tick(0.1f);
    ExpectNear(m_pTop->m_vCurrentPos, CVector3D(5.0f, 6.0f, 7.0f), "no player");
}

}  // namespace
