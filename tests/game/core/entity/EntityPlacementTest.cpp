// Entity placement: keeping the components in step, the derived queries,
// snapping to the floor, leaving other entities, joining a scenario, stopping
// a player, the current target, the path tests and the positional sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/core/entity/LifecycleTestTypes.h"
#include "tests/game/core/entity/PlacementTestTypes.h"

using base::global::CRntList;
using base::global::CRntString;
using base::math::CVector3D;
using namespace entity_test;

namespace {

// An entity whose placement fields a test may set.
class CPlacedEntity : public CEntity {
public:
    explicit CPlacedEntity(const char* pName) : CEntity(CRntString(pName)) {}
    // Writes the fields directly, so no component is told, no call is recorded and the
    // position-changed flag is not raised. Tests that need those effects use SetPosition or
    // StorePosition instead. The angle is in radians.
    void Place(const CVector3D& vPosition, float fAngleY, float fRadius = 1.0f) {
        m_vPosition = vPosition;
        m_vDirection = CVector3D(0.0f, fAngleY, 0.0f);
        m_fRadius = fRadius;
    }
    void SetVerticalOffset(float f) { m_fVerticalOffset = f; }
    void SetScale(float f) { m_fScale = f; }
    bool PositionChanged() const { return m_bPositionChanged != 0; }
};

// Two worlds stand in for the surroundings: m_ClassWorld supplies the class properties, m_World
// the floor, walls, blocked places, dead entities and team, and it records the calls made to it in
// m_Calls. Both are installed before each test and taken out after it.
class EntityPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        m_ClassWorld.Install();
        m_World.Install();
        // The size is handed over as addresses of this fixture's members, so TearDown puts null
        // back before those members go.
        const int32_t* pWidth = &m_iScreenWidth;
        const int32_t* pHeight = &m_iScreenHeight;
        SetScreenSizeSource(pWidth, pHeight);
    }
    void TearDown() override {
        SetScreenSizeSource(nullptr, nullptr);
        SPlacementWorld::Uninstall();
        STestWorld::Uninstall();
        CGameManager::DestroyInstance();
    }

    // A component of class T under the key, added to the entity; the cache refreshed.
    template <class T>
    static T* Add(CEntity& entity, const char* pKey) {
        T* pComponent = Make<T>(pKey, 1);
        entity.AddComponent(pComponent);
        entity.UpdateComponentCache();
        return pComponent;
    }

    // Gives the game manager a scenario (the floor and walls come from the test seams).
    static void LoadScenario() {
        // Snapping and the path tests ask for a floor or wall only when the manager has a
        // scenario. A test that skips this call sees points unmoved and paths clear.
        CGameManager::GetInstance()->SetScenario(
            base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA")));
    }

    // A registered entity of the game manager that has an input component: the player.
    static CEntity* MakePlayer() {
        CEntity* pPlayer = CGameManager::GetInstance()->CreateEntity("Hero", true);
        // The input component is what makes this entity the manager's player; an entity created
        // without one, such as "Bat", is not.
        Add<CTestInput>(*pPlayer, "INPUT");
        return pPlayer;
    }

    STestWorld m_ClassWorld;
    SPlacementWorld m_World;
    int32_t m_iScreenWidth = 640;
    int32_t m_iScreenHeight = 480;
};

// Allows 1e-4 per axis, because several expected values pass through float arithmetic. The label
// tells which of many similar checks failed.
void ExpectNear(const CVector3D& actual, const CVector3D& expected, const char* pWhat) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << pWhat;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << pWhat;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << pWhat;
}

TEST_F(EntityPlacement, SetDirectionTurnsEveryComponentAndFacesBySignOfTheYAngle) {
    struct SCase {
        float fAngle;
        float fFacingX;
    };
    for (const SCase& c : {SCase{1.57f, 1.0f}, SCase{0.0f, -1.0f}, SCase{-1.57f, -1.0f}}) {
        CPlacedEntity entity("Hero");
        auto* pMover = Add<CTestMover>(entity, "MOVEMENT");
        auto* pNavigation = Add<CAINavigationComponent>(entity, "AINAVIGATION");
        auto* pInterpolation = Add<CTestInterpolation>(entity, "INTERPOLATION");
        auto* pModel = Add<CTestModelUpdater>(entity, "MODELUPDATER");
        CRecordingItem item;
        pModel->m_pItem = &item;
        auto* pCollision = Add<CTestScenarioCollision>(entity, "SCENARIOCOLLISION");

        // X and Z are not zero, so a component that received only the Y angle would fail the
        // comparison.
        const CVector3D vAngles(0.1f, c.fAngle, 0.2f);
        entity.SetDirection(vAngles);
        ExpectNear(entity.GetDirection(), vAngles, "entity");
        ExpectNear(pMover->m_vDirection, vAngles, "movement direction");
        ExpectNear(pMover->m_vFacing, CVector3D(c.fFacingX, 0.0f, 0.0f), "movement facing");
        ExpectNear(pNavigation->GetFacing(), CVector3D(c.fFacingX, 0.0f, 0.0f), "navigation facing");
        ExpectNear(pInterpolation->m_vRotation, vAngles, "interpolation");
        ExpectNear(item.m_vRotation, vAngles, "model item");
        ExpectNear(pCollision->m_vDirection, vAngles, "scenario collision");
    }
}

// The interpolation is placed although it is switched off; otherwise it would start from an old
// place when switched on. The movement gets a zero velocity along with the position.
TEST_F(EntityPlacement, SetPositionPlacesEveryComponentAndSkipsMissingOnes) {
    CPlacedEntity entity("Hero");
    auto* pMover = Add<CTestMover>(entity, "MOVEMENT");
    auto* pInterpolation = Add<CTestInterpolation>(entity, "INTERPOLATION");
    auto* pModel = Add<CTestModelUpdater>(entity, "MODELUPDATER");
    CRecordingItem item;
    pModel->m_pItem = &item;
    Add<CAnimationComponent>(entity, "ANIMATION");
    auto* pCollision = Add<CTestScenarioCollision>(entity, "SCENARIOCOLLISION");

    const CVector3D vPlace(4.0f, 5.0f, 6.0f);
    // False means no snapping, so no floor search shows up among the recorded calls.
    entity.SetPosition(false, vPlace);
    ExpectNear(entity.GetPosition(), vPlace, "entity");
    EXPECT_TRUE(entity.PositionChanged());
    ExpectNear(pMover->m_vPosition, vPlace, "movement");
    ExpectNear(pMover->m_vVelocity, CVector3D(0.0f, 0.0f, 0.0f), "movement velocity");
    ExpectNear(pInterpolation->m_vPosition, vPlace, "interpolation (disabled too)");
    ExpectNear(item.m_vPosition, vPlace, "model item");
    ExpectNear(pCollision->m_vPosition, vPlace, "scenario collision");
    // The animation component accounts for this one call.
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"ReapplyActionTime"}));
    // Not the player: no attackers redistributed.

    // A bare entity is placed all the same.
    CPlacedEntity bare("Bare");
    // Snapping is asked for, but there is no movement component to find a floor with, so the point
    // is taken as given.
    bare.SetPosition(true, vPlace);
    ExpectNear(bare.GetPosition(), vPlace, "bare entity");
}

TEST_F(EntityPlacement, SetPositionWithSnapTakesTheMovementsFloor) {
    m_World.m_fFloorY = -20.0f;
    CPlacedEntity entity("Hero");
    Add<CTestMover>(entity, "MOVEMENT");
    // The point is at y 30 and the floor at -20, so only y changes, by 50 units down.
    entity.SetPosition(true, CVector3D(1.0f, 30.0f, 2.0f));
    ExpectNear(entity.GetPosition(), CVector3D(1.0f, -20.0f, 2.0f), "snapped");
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"FindFloorBelow 1000000"}));

    // No floor below: the asked point stays.
    m_World.m_fFloorY = 100.0f;
    // The floor at 100 is now above the point at 30, and a floor above does not count.
    entity.SetPosition(true, CVector3D(1.0f, 30.0f, 2.0f));
    ExpectNear(entity.GetPosition(), CVector3D(1.0f, 30.0f, 2.0f), "no floor");
}

// Both entities have a magic component and both are moved, so the single DistributeAttackers call
// and the move counts of 1 and 0 show that just the player's move matters.
TEST_F(EntityPlacement, PlacingThePlayerRedistributesAttackersAndTellsItsMagic) {
    CEntity* pPlayer = MakePlayer();
    auto* pMagic = Add<CTestMagic>(*pPlayer, "MAGIC");
    CEntity* pOther = CGameManager::GetInstance()->CreateEntity("Bat", true);
    auto* pOtherMagic = Add<CTestMagic>(*pOther, "MAGIC");
    // The rest of the test means nothing unless the manager takes this entity as the player, so it
    // stops here otherwise.
    ASSERT_EQ(CGameManager::GetInstance()->GetPlayer(), pPlayer);

    pPlayer->SetPosition(false, CVector3D(1.0f, 0.0f, 0.0f));
    pOther->SetPosition(false, CVector3D(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"DistributeAttackers"}));
    EXPECT_EQ(pMagic->m_iMoves, 1);
    EXPECT_EQ(pOtherMagic->m_iMoves, 0);
}

TEST_F(EntityPlacement, DerivedPositionsBoxAndTransform) {
    CPlacedEntity entity("Hero");
    entity.Place(CVector3D(1.0f, 2.0f, 3.0f), 0.0f);
    entity.SetVerticalOffset(0.5f);
    // Sets the base dimensions as well as the current ones.
    entity.SetDimensions(CVector3D(2.0f, 4.0f, 6.0f));
    ExpectNear(entity.GetBaseDimensions(), CVector3D(2.0f, 4.0f, 6.0f), "base dimensions");
    // The box is centred on the position raised by the vertical offset: centre y is 2 + 0.5 = 2.5.
    // Half of the dimensions is (1, 2, 3), so y runs from 0.5 to 4.5, x from 0 to 2 and z from 0
    // to 6.
    const base::math::CBox box = entity.GetBoundingBox();
    ExpectNear(box.m_vMin, CVector3D(0.0f, 0.5f, 0.0f), "box min");
    ExpectNear(box.m_vMax, CVector3D(2.0f, 4.5f, 6.0f), "box max");
    ExpectNear(entity.GetMovementVelocity(), CVector3D(0.0f, 0.0f, 0.0f), "no movement");
    // Without a model the feet are the plain position; the vertical offset of 0.5 does not count.
    ExpectNear(entity.GetFeetPosition(), CVector3D(1.0f, 2.0f, 3.0f), "feet without model");

    auto* pModel = Add<CTestModelUpdater>(entity, "MODELUPDATER");
    pModel->m_fOffset = 1.5f;
    // The model's offset is subtracted from y: 2 - 1.5 = 0.5.
    ExpectNear(entity.GetFeetPosition(), CVector3D(1.0f, 0.5f, 3.0f), "feet");

    // The visual position: the enabled interpolation; the cache: any live interpolation,
    // recomputed only after the position changed.
    auto* pInterpolation = Add<CTestInterpolation>(entity, "INTERPOLATION");
    pInterpolation->m_vPosition = CVector3D(9.0f, 9.0f, 9.0f);
    ExpectNear(entity.GetVisualPosition(), CVector3D(1.0f, 2.0f, 3.0f), "interpolation off");
    // This first read fills the cache, and it takes 9 from the interpolation even though
    // GetVisualPosition ignores it while it is off.
    ExpectNear(entity.GetCachedVisualPosition(), CVector3D(9.0f, 9.0f, 9.0f), "cache from a disabled interpolation");
    pInterpolation->m_bOn = true;
    pInterpolation->m_vPosition = CVector3D(7.0f, 7.0f, 7.0f);
    ExpectNear(entity.GetVisualPosition(), CVector3D(7.0f, 7.0f, 7.0f), "interpolation on");
    // The interpolation moved to 7, but nothing has stored a position on the entity since, so the
    // cache still answers 9.
    ExpectNear(entity.GetCachedVisualPosition(), CVector3D(9.0f, 9.0f, 9.0f), "cache kept");
    // StorePosition matters here for the change it signals, not for its value: the zero does not
    // appear in the result, because the interpolation supplies 7.
    entity.StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    ExpectNear(entity.GetCachedVisualPosition(), CVector3D(7.0f, 7.0f, 7.0f), "cache recomputed");

    // The transform wraps the angles: 2 pi + 0.5 turns as 0.5.
    entity.Place(CVector3D(1.0f, 2.0f, 3.0f), 6.2831853f + 0.5f);
    entity.SetScale(2.0f);
    base::math::CMatrix4x4 expected;
    // The scale applies equally to all three axes. The expected y is the plain 2, so the vertical
    // offset of 0.5 set earlier takes no part in the transform.
    expected.Compose(CVector3D(1.0f, 2.0f, 3.0f), CVector3D(0.0f, 0.5f, 0.0f), CVector3D(2.0f, 2.0f, 2.0f));
    const base::math::CMatrix4x4 actual = entity.GetWorldTransform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m_af[i], expected.m_af[i], 1e-4f) << i;
}

// A positive angle faces what lies strictly at a greater X, a negative one what lies at the same X
// or less. Angle 0 faces neither side, unlike SetDirection, where 0 turns the components towards
// -X. With both at X 0, the answer is therefore true for angle -1 and false for angle 1.
TEST_F(EntityPlacement, IsFacingBySignOfTheYAngle) {
    struct SCase {
        float fSelfX, fAngle, fOtherX;
        bool bFacing;
    };
    const SCase cases[] = {
        {0.0f, 1.0f, 5.0f, true},   {0.0f, 1.0f, -5.0f, false}, {0.0f, 0.0f, 5.0f, false}, {0.0f, 0.0f, -5.0f, false},
        {0.0f, -1.0f, -5.0f, true}, {0.0f, -1.0f, 0.0f, true},  {0.0f, 1.0f, 0.0f, false},
    };
    for (const SCase& c : cases) {
        CPlacedEntity self("Hero");
        CPlacedEntity other("Bat");
        self.Place(CVector3D(c.fSelfX, 0.0f, 0.0f), c.fAngle);
        other.Place(CVector3D(c.fOtherX, 0.0f, 0.0f), 0.0f);
        EXPECT_EQ(self.IsFacing(other), c.bFacing) << c.fAngle << " towards " << c.fOtherX;
    }
}

// A target component decides alone: while its reference is empty the answer is nobody, and there
// is no fallback to the player. The fallback serves entities without that component, except the
// player, which would otherwise target itself.
TEST_F(EntityPlacement, CurrentTargetIsTheTargetComponentsEntityElseThePlayer) {
    CEntity* pPlayer = MakePlayer();
    CEntity* pEnemy = CGameManager::GetInstance()->CreateEntity("Bat", true);
    auto* pTarget = Add<CTestTarget>(*pEnemy, "TARGETCOMP");
    CEntity* pCrate = CGameManager::GetInstance()->CreateEntity("Crate", true);

    // The reference points nowhere: nobody, not the player.
    EXPECT_EQ(pEnemy->GetCurrentTarget(), nullptr);
    // The component holds a weak reference to the target, so it does not keep the crate alive.
    pTarget->m_Target.Assign(pCrate->GetWeakRefTarget());
    EXPECT_EQ(pEnemy->GetCurrentTarget(), pCrate);
    // Without a target component: the player, but not for the player itself.
    EXPECT_EQ(pCrate->GetCurrentTarget(), pPlayer);
    EXPECT_EQ(pPlayer->GetCurrentTarget(), nullptr);
}

TEST_F(EntityPlacement, IlvaroClockReadsTheClassBoolElseTrueElseTheFallback) {
    CPlacedEntity entity("Hero");
    // False here, so the fallback can be told apart from the true that a class without the
    // property gives.
    entity.SetTimeFreezeFallback(false);
    EXPECT_FALSE(entity.IsAffectedByIlvaroClock());  // no class: the fallback

    CTestMover charClass;  // any live typed object stands for the class
    entity.SetCharClass(&charClass, CRntString("HeroClass"));
    EXPECT_TRUE(entity.IsAffectedByIlvaroClock());  // the class does not say
    // A float of 0 would read as false if it were converted; true shows that a value of another
    // type is treated as missing.
    m_ClassWorld.m_ClassProps.AddFloat(CRntString("Affected by Ilvaro Clock"), 0.0f);
    EXPECT_TRUE(entity.IsAffectedByIlvaroClock());  // not a bool
    // The fixture's class world already holds a float under this name, so a fresh world with only
    // the bool takes its place.
    STestWorld saysNo;
    saysNo.m_ClassProps.AddBool(CRntString("Affected by Ilvaro Clock"), false);
    saysNo.Install();
    EXPECT_FALSE(entity.IsAffectedByIlvaroClock());
    // Puts the fixture's world back while saysNo, a local of this test, is still alive.
    m_ClassWorld.Install();
    // charClass is declared after the entity and so is destroyed before it. Clearing the class
    // here keeps the entity from holding a class that is already gone.
    entity.SetCharClass(nullptr, CRntString(""));
}

// The floor is at y 0 and the probe reaches 1000 units, so a point at 999 finds it and one at 1001
// does not. A failed probe gives back the point that was asked about.
TEST_F(EntityPlacement, SnapToFloorProbesAThousandUnitsDown) {
    CPlacedEntity entity("Hero");
    entity.Place(CVector3D(1.0f, 999.0f, 2.0f), 0.0f);
    CVector3D vOut;
    // Without a scenario the point stays.
    ExpectNear(entity.SnapToFloor(nullptr, vOut), CVector3D(1.0f, 999.0f, 2.0f), "no scenario");
    EXPECT_TRUE(m_World.m_Calls.empty());

    LoadScenario();
    // A null point means the entity's own position, here y 999.
    ExpectNear(entity.SnapToFloor(nullptr, vOut), CVector3D(1.0f, 0.0f, 2.0f), "999 above");
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"SegmentTestFloorAny 0.10"}));
    // A given point is used in place of the entity's position.
    const CVector3D vHigh(3.0f, 1001.0f, 4.0f);
    ExpectNear(entity.SnapToFloor(&vHigh, vOut), vHigh, "1001 above");
    // The entity itself stays; a model raises the floor point by its offset.
    ExpectNear(entity.GetPosition(), CVector3D(1.0f, 999.0f, 2.0f), "entity unmoved");
    // The offset goes on top of the floor height: 0 + 0.75. Without it a model would stand with
    // its origin on the floor.
    Add<CTestModelUpdater>(entity, "MODELUPDATER")->m_fOffset = 0.75f;
    ExpectNear(entity.SnapToFloor(nullptr, vOut), CVector3D(1.0f, 0.75f, 2.0f), "model offset");
}

// The place where the entity stands is tried first, then X plus each factor times the radius. With
// X 10 and radius 0.5, the factors 1, -1 and 2 give 10.5, 9.5 and 11.
TEST_F(EntityPlacement, MoveOutOfEntitiesTriesTheFactorsInOrder) {
    CRntList<float> factors;
    for (float f : {1.0f, -1.0f, 2.0f}) factors.PushBack(f);
    CPlacedEntity entity("Hero");

    // Free where it stands.
    entity.Place(CVector3D(10.0f, 0.0f, 0.0f), 0.0f, 0.5f);
    EXPECT_TRUE(entity.MoveOutOfEntities(factors));
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"Colliding 10.0"}));

    // X and X + r taken: X - r is the first free candidate.
    m_World.m_Calls.clear();
    m_World.m_BlockedX = {10.0f, 10.5f};
    // The search ends at the first free place, so the factor 2 is not tried and 11.0 is absent
    // from the calls.
    EXPECT_TRUE(entity.MoveOutOfEntities(factors));
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"Colliding 10.0", "Colliding 10.5", "Colliding 9.5"}));
    EXPECT_EQ(entity.GetPosition().x, 9.5f);

    // Every candidate taken: unmoved and false.
    m_World.m_Calls.clear();
    // The part before left the entity at 9.5, so it is put back at 10 to get the same candidates
    // again.
    entity.Place(CVector3D(10.0f, 0.0f, 0.0f), 0.0f, 0.5f);
    m_World.m_BlockedX = {10.0f, 10.5f, 9.5f, 11.0f};
    EXPECT_FALSE(entity.MoveOutOfEntities(factors));
    EXPECT_EQ(m_World.m_Calls,
              (std::vector<std::string>{"Colliding 10.0", "Colliding 10.5", "Colliding 9.5", "Colliding 11.0"}));
    EXPECT_EQ(entity.GetPosition().x, 10.0f);
    // With no factors only the present place is tried, and 10 is still blocked.
    EXPECT_FALSE(entity.MoveOutOfEntities(CRntList<float>()));
}

// The scenario is stored in either case; only the trigger launcher calls depend on the class
// property.
TEST_F(EntityPlacement, SetScenarioMovesTriggerLaunchersOnlyForClassesThatLaunch) {
    LoadScenario();
    CScenario* pScenario = CGameManager::GetInstance()->GetScenario();
    CPlacedEntity entity("Hero");
    entity.SetScenario(pScenario);
    EXPECT_EQ(entity.GetScenario(), pScenario);
    EXPECT_TRUE(m_World.m_Calls.empty());  // no class
    // Leaves the scenario first. Setting the same one again does nothing, so without this the join
    // below would not count as a change.
    entity.SetScenario(nullptr);

    CTestMover charClass;
    entity.SetCharClass(&charClass, CRntString("HeroClass"));
    m_ClassWorld.m_ClassProps.AddBool(CRntString("LaunchesTriggers"), true);
    entity.SetScenario(pScenario);
    entity.SetScenario(pScenario);  // the same: nothing
    entity.SetScenario(nullptr);
    // Four moments could have made a call, yet there is one addition for the join and one removal
    // for leaving; the repeated scenario adds nothing.
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"AddTriggerLauncher", "RemoveTriggerLauncher"}));
    // charClass dies before the entity, being declared after it, so the class is taken off while
    // it is still valid.
    entity.SetCharClass(nullptr, CRntString(""));
}

TEST_F(EntityPlacement, StopForPausesInputAndAsksForRelax) {
    CPlacedEntity entity("Hero");
    auto* pMover = Add<CTestMover>(entity, "MOVEMENT");
    auto* pInput = Add<CTestInput>(entity, "INPUT");
    Add<CAnimationComponent>(entity, "ANIMATION");
    pInput->m_pMovement = pMover;

    // With a time above zero, movement and input are both reset, the input is paused for that time
    // and the movement is stopped. The relax request comes last, after the freeze clock has ended.
    entity.StopFor(2.0f, true);
    EXPECT_EQ(pMover->m_iResets, 1);
    EXPECT_EQ(pInput->m_iResets, 1);
    EXPECT_EQ(pInput->m_fPause, 2.0f);
    EXPECT_EQ(pMover->m_iStops, 1);
    EXPECT_EQ(m_World.m_Calls, (std::vector<std::string>{"EndFreezeClock", "RequestAction relax"}));

    // No time: only the pause is set; rising: no relax.
    m_World.m_Calls.clear();
    pMover->m_bRising = true;
    entity.StopFor(0.0f, true);
    EXPECT_EQ(pInput->m_fPause, 0.0f);
    // The count is still 1 from the first call, so a zero time skips the input's reset, while the
    // movement is stopped a second time.
    EXPECT_EQ(pInput->m_iResets, 1);
    EXPECT_EQ(pMover->m_iStops, 2);
    EXPECT_TRUE(m_World.m_Calls.empty());
}

TEST_F(EntityPlacement, WithoutAScenarioEveryPathIsClear) {
    CPlacedEntity entity("Hero");
    entity.Place(CVector3D(0.0f, 0.0f, 0.0f), 0.0f);
    m_World.m_fWallYMin = -10.0f;
    // This wall spans y -10 to 10 and lies across the path, so the results below would be false if
    // it were asked about.
    m_World.m_fWallYMax = 10.0f;
    const CVector3D vOrigin(0.0f, 0.0f, 0.0f);
    const CVector3D vTarget(10.0f, 0.0f, 0.0f);
    // An arbitrary pointer that is not null and is never followed. It shows that the function
    // writes null to the output when nothing is hit.
    CScenarioPoly* pHit = reinterpret_cast<CScenarioPoly*>(&entity);
    EXPECT_TRUE(IsScenarioPathClear(vTarget, vOrigin, entity, &pHit));
    EXPECT_EQ(pHit, nullptr);
    EXPECT_TRUE(IsScenarioPathClearWithRadius(vTarget, vOrigin, entity, 1.0f));
    EXPECT_TRUE(IsScenarioPathClearTapered(vTarget, vOrigin, entity, 1.0f, 1.0f, false));
    // Both output points may be null when the caller wants only the answer.
    EXPECT_TRUE(IsPathClearOfFloors(nullptr, nullptr, vOrigin, entity, CVector3D(0.0f, -10.0f, 0.0f), 0.5f));
    EXPECT_TRUE(IsPathClearOfEntities(entity, vOrigin, nullptr, vTarget));
    // No ray was cast at all: without a scenario the tests answer before any geometry is asked.
    EXPECT_TRUE(m_World.m_Calls.empty());
}

// Each test casts a centre ray, then one shifted to the + side and one to the - side by the
// radius. A hit on any of them blocks the path, so a wall that the centre ray misses still counts.
TEST_F(EntityPlacement, ScenarioPathTestsCastCentreThenBothSides) {
    LoadScenario();
    CPlacedEntity entity("Hero");
    entity.Place(CVector3D(0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    // The mask is passed on with each ray and appears as "mask 3" in the recorded calls.
    entity.SetScenarioMask(3);
    const CVector3D vOrigin(0.0f, 0.0f, 0.0f);
    const CVector3D vTarget(10.0f, 0.0f, 0.0f);

    // A wall only below the path: the -side ray (y -1) hits it, after the centre and +side.
    m_World.m_fWallYMin = -1.5f;
    m_World.m_fWallYMax = -0.5f;
    CScenarioPoly* pHit = nullptr;
    // The entity's own radius of 1 puts the third ray at y -1, inside the wall from -1.5 to -0.5.
    EXPECT_FALSE(IsScenarioPathClear(vTarget, vOrigin, entity, &pHit));
    EXPECT_NE(pHit, nullptr);
    EXPECT_EQ(m_World.m_Calls,
              (std::vector<std::string>{"SegmentTest y 0.0 -> 0.0 mask 3", "SegmentTest y 1.0 -> 1.0 mask 3",
                                        "SegmentTest y -1.0 -> -1.0 mask 3"}));
    // A narrower radius passes above it.
    EXPECT_TRUE(IsScenarioPathClearWithRadius(vTarget, vOrigin, entity, 0.4f));

    // Tapered: the side rays run from +-0.2 at the origin to +-0.6 at the far end,
    // crossing x 5 at +-0.4 (clear of the wall); a wider far end reaches it.
    m_World.m_Calls.clear();
    EXPECT_TRUE(IsScenarioPathClearTapered(vTarget, vOrigin, entity, 0.2f, 0.6f, true));
    ASSERT_EQ(m_World.m_Calls.size(), 3u);
    EXPECT_EQ(m_World.m_Calls[2], "SegmentTest y -0.2 -> -0.6 mask 3");
    // With 0.2 at the origin and 1.8 at the far end, the side ray is halfway, at -1.0, when it
    // reaches the wall at x 5, and so it hits.
    EXPECT_FALSE(IsScenarioPathClearTapered(vTarget, vOrigin, entity, 0.2f, 1.8f, true));
    // A negative radius is the entity's (1.0): the side rays at -1 hit.
    EXPECT_FALSE(IsScenarioPathClearTapered(vTarget, vOrigin, entity, -1.0f, -1.0f, false));

    // Floors: the first ray that crosses one gives its hit point and second point.
    m_World.m_fFloorY = -5.0f;
    CVector3D vHit;
    CVector3D vSecond;
    // The ray ends at y -3, above the floor at -5, so nothing is crossed.
    EXPECT_TRUE(IsPathClearOfFloors(&vHit, &vSecond, vOrigin, entity, CVector3D(0.0f, -3.0f, 0.0f), 0.7f));
    // The ray now runs down to -10 and crosses the floor at -5. The centre ray is cast first, so
    // the reported hit has its x of 0 and not one shifted by the radius.
    EXPECT_FALSE(IsPathClearOfFloors(&vHit, &vSecond, vOrigin, entity, CVector3D(0.0f, -10.0f, 0.0f), 0.7f));
    ExpectNear(vHit, CVector3D(0.0f, -5.0f, 0.0f), "floor hit");
    ExpectNear(vSecond, CVector3D(0.0f, 1.0f, 0.0f), "second point");
}

// The entities stand along X so that each one shows a single rule: Friend at 3 blocks unless
// excluded, Corpse at 5 is dead, Bat at 7 is touched by one side ray, and Far lies past the end.
// The same set is then used as a team.
TEST_F(EntityPlacement, EntityPathTestsSkipTheDeadTheExcludedAndThemselves) {
    LoadScenario();
    CPlacedEntity self("Hero");
    self.Place(CVector3D(0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    CPlacedEntity excluded("Friend");
    excluded.Place(CVector3D(3.0f, 0.0f, 0.0f), 0.0f, 0.5f);
    CPlacedEntity dead("Corpse");
    dead.Place(CVector3D(5.0f, 0.0f, 0.0f), 0.0f, 0.5f);
    CPlacedEntity beside("Bat");  // crossed only by the +side ray
    // The circle covers y 0.7 to 1.7, so the +side ray at y 1 crosses it while the centre ray at 0
    // and the -side ray at -1 pass by.
    beside.Place(CVector3D(7.0f, 1.2f, 0.0f), 0.0f, 0.5f);
    CPlacedEntity far("Far");  // beyond the target: the rays are not extended
    // Its near edge is at 10.8 - 0.5 = 10.3, past the ray's end at 10.
    far.Place(CVector3D(10.8f, 0.0f, 0.0f), 0.0f, 0.5f);
    m_World.m_Dead = {&dead};
    CRntList<CEntity*> scenarioEntities;
    for (CEntity* p : {static_cast<CEntity*>(&self), static_cast<CEntity*>(&excluded), static_cast<CEntity*>(&dead),
                       static_cast<CEntity*>(&far)}) {
        scenarioEntities.PushBack(p);
    }
    m_World.m_pScenarioEntities = &scenarioEntities;
    const CVector3D vOrigin(0.0f, 0.0f, 0.0f);
    const CVector3D vTarget(10.0f, 0.0f, 0.0f);

    EXPECT_TRUE(IsPathClearOfEntities(self, vOrigin, &excluded, vTarget));
    // Null excludes nobody, so Friend at X 3 now stands in the way.
    EXPECT_FALSE(IsPathClearOfEntities(self, vOrigin, nullptr, vTarget));
    // The world refers to this list by pointer, so the added entity is seen without setting it
    // again.
    scenarioEntities.PushBack(&beside);
    EXPECT_FALSE(IsPathClearOfEntities(self, vOrigin, &excluded, vTarget));

    // The team: dead references skipped; the list collects every living member crossed.
    CEntity* pGone = CGameManager::GetInstance()->CreateEntity("Gone", false);
    // The gone member and the entity itself come first, so the walk has to pass over entries it
    // may not use before it reaches the living ones.
    for (CEntity* p : {pGone, static_cast<CEntity*>(&self), static_cast<CEntity*>(&dead),
                       static_cast<CEntity*>(&excluded), static_cast<CEntity*>(&beside)}) {
        m_World.m_Team.PushBack(base::global::CWeakPtr<CEntity>(p->GetWeakRefTarget()));
    }
    // Deleted only after its weak reference has joined the team, which leaves an entry that points
    // to nothing.
    base::mem::Delete(pGone);
    base::global::CRntDList<CEntity*> onPath;
    // A leftover entry that is not on the path. The count of 2 below shows that the list is
    // emptied before it is filled.
    onPath.PushBack(&far);
    EXPECT_TRUE(GetTeamEntitiesOnPath(self, vOrigin, onPath, vTarget));
    ASSERT_EQ(onPath.GetCount(), 2);
    // This function takes nobody to exclude, so Friend is collected too. The results keep the
    // order of the team.
    EXPECT_EQ(onPath.GetHead()->m_value, &excluded);
    EXPECT_EQ(onPath.GetTail()->m_value, &beside);
    // Friend is skipped as the excluded one, but Bat still blocks the path.
    EXPECT_FALSE(IsPathClearOfTeamEntities(self, vOrigin, &excluded, vTarget));
    m_World.m_Team.Clear();
    m_World.m_Team.PushBack(base::global::CWeakPtr<CEntity>(excluded.GetWeakRefTarget()));
    EXPECT_TRUE(IsPathClearOfTeamEntities(self, vOrigin, &excluded, vTarget));
    m_World.m_Team.Clear();
    // False means that nobody was found, and the two entries of the earlier call are cleared as
    // well.
    EXPECT_FALSE(GetTeamEntitiesOnPath(self, vOrigin, onPath, vTarget));
    EXPECT_TRUE(onPath.IsEmpty());
}

// Both ends of the range count as inside: 640 and 480 are on a 640 by 480 screen, while 641, 481
// and -1 are off it.
TEST_F(EntityPlacement, IsPointOnScreenIncludesBothEdges) {
    struct SCase {
        int32_t iX, iY;
        bool bOnScreen;
    };
    for (const SCase& c : {SCase{640, 480, true}, SCase{0, 0, true}, SCase{-1, 0, false}, SCase{641, 10, false},
                           SCase{10, 481, false}}) {
        EXPECT_EQ(IsInsideScreen(c.iX, c.iY), c.bOnScreen) << c.iX << ", " << c.iY;
    }
    // Without an engine to project with no point is on the screen.
    CPlacedEntity entity("Hero");
    // The answer below depends on there being no engine, so the test states that condition before
    // relying on it.
    ASSERT_EQ(CEngine::GetInstancePtr(), nullptr);
    EXPECT_FALSE(IsPointOnScreen(entity));
}

class EntityPositionalSounds : public EntityPlacement {
protected:
    // Only the sound and the node vary. The other arguments are fixed here and read back from the
    // child's setup: volume 0.8, pitch 1.1, distances 2 and 30, and fades of 0.3 in and 0.6 out.
    CEntity* CreateSound(CEntity& parent, const char* pSound, const char* pNode = "") {
        return parent.CreatePositionalSound(CRntString(pSound), 0.8f, 1.1f, 2.0f, 30.0f, CRntString(pNode), true, 0.3f,
                                            0.6f);
    }
};

// A child's number is the length of the parent's list plus one, so it can repeat after a removal.
// The test follows one parent through creation, a refused duplicate, a faded stop and a stop
// without a fade.
TEST_F(EntityPositionalSounds, ChildrenAreNumberedFromTheListAndOneSoundPlaysOnce) {
    CGameManager* pManager = CGameManager::GetInstance();
    CEntity* pHero = pManager->CreateEntity("Hero", true);
    // Stored before the child is made, because the child takes the parent's position at creation.
    pHero->StorePosition(CVector3D(1.0f, 2.0f, 3.0f));

    CEntity* pFirst = CreateSound(*pHero, "Hum");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_STREQ(pFirst->GetName().CStr(), "Hero_possnd1");
    ExpectNear(pFirst->GetPosition(), CVector3D(1.0f, 2.0f, 3.0f), "child placed at the parent");
    EXPECT_TRUE(pManager->GetLooseEntities().Contains(pFirst));
    auto* pSound = dynamic_cast<CTestPositionalSound*>(pFirst->GetCachedComponent(E_CACHED_POSITIONAL_SOUND));
    ASSERT_NE(pSound, nullptr);
    EXPECT_STREQ(pSound->GetKey().CStr(), "POSITIONALSOUND");
    EXPECT_EQ(pSound->GetPriority(), 1);
    EXPECT_FLOAT_EQ(pSound->GetUpdatePeriod(), 0.05f);
    const SPositionalSoundSetup& setup = pSound->m_Setup;
    EXPECT_STREQ(setup.m_asSounds[0].CStr(), "Hum");
    // One name was given, so it fills the first slot and the last one stays empty.
    EXPECT_STREQ(setup.m_asSounds[3].CStr(), "");
    EXPECT_EQ(setup.m_fVolume, 0.8f);
    EXPECT_EQ(setup.m_fPitch, 1.1f);
    EXPECT_EQ(setup.m_fMinDistance, 2.0f);
    EXPECT_EQ(setup.m_fMaxDistance, 30.0f);
    // The caller passes no repeat interval; this value is set by the creation itself.
    EXPECT_EQ(setup.m_fRepeatInterval, -1.0f);
    EXPECT_TRUE(setup.m_bPlaying);
    EXPECT_TRUE(setup.m_bFlag);
    EXPECT_EQ(setup.m_fFadeInTime, 0.3f);
    EXPECT_EQ(setup.m_fFadeOutTime, 0.6f);
    // The owner in the setup is the parent, not the child entity that carries the component.
    EXPECT_EQ(setup.m_pOwner, pHero);
    EXPECT_TRUE(pSound->IsEnabled());

    EXPECT_TRUE(pHero->IsPlayingPositionalSound(CRntString("Hum")));
    EXPECT_FALSE(pHero->IsPlayingPositionalSound(CRntString("HUM")));  // names keep their letter case
    // A sound that is already playing on this entity is refused with null, and no second child is
    // made.
    EXPECT_EQ(CreateSound(*pHero, "Hum"), nullptr);
    CEntity* pSecond = CreateSound(*pHero, "Buzz");
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(pSecond->GetName().CStr(), "Hero_possnd2");

    // The first stopped: its node leaves at once, so the next child is numbered 2 again,
    // and the game manager makes that name unique.
    pHero->StopPositionalSoundByName(CRntString("Hum"), 0.5f);
    EXPECT_EQ(pSound->m_fStoppedWith, 0.5f);
    // The sound gets the 0.5 passed to the stop, but the child's remaining life comes from its own
    // fade-out time of 0.6 plus 0.25, which makes 0.85. It has to outlive the fade, or the sound
    // would be cut off.
    EXPECT_FLOAT_EQ(pFirst->GetDestroyCountdown(), 0.6f + 0.25f);
    EXPECT_EQ(pHero->GetPositionalSounds().GetCount(), 1);
    EXPECT_FALSE(pHero->IsPlayingPositionalSound(CRntString("Hum")));
    // The first child still exists and counts down, but its node is gone, so the same sound can be
    // started again.
    CEntity* pThird = CreateSound(*pHero, "Hum");
    ASSERT_NE(pThird, nullptr);
    EXPECT_NE(pThird->GetName(), pSecond->GetName());
    EXPECT_EQ(pManager->FindEntity(pThird->GetName()), pThird);
    // The node must carry the name the manager settled on. With the wanted name "Hero_possnd2" a
    // later lookup would find the second child instead.
    EXPECT_STREQ(pHero->GetPositionalSounds().GetTail()->m_value.m_sChildName.CStr(), pThird->GetName().CStr());

    // Stopping without a fade destroys the child at once; unknown children and names do nothing.
    pHero->StopPositionalSound(pSecond, 0.0f);
    EXPECT_TRUE(pManager->GetPendingDestroy().Contains(pSecond));
    // The node went with the first stop, so this call finds no such child and leaves the list
    // alone.
    pHero->StopPositionalSound(pSecond, 0.0f);
    pHero->StopPositionalSound(nullptr, 0.0f);
    pHero->StopPositionalSoundByName(CRntString("Nothing"), 0.0f);
    // Only the third child is left; the four calls above removed one node between them.
    EXPECT_EQ(pHero->GetPositionalSounds().GetCount(), 1);
}

// Three children cover the cases: "hand" is a node the model has, "foot" is one it lacks, and the
// last child names none. The latter two fall back to the entity's position.
TEST_F(EntityPositionalSounds, ChildrenFollowTheirNodeElseTheEntity) {
    CGameManager* pManager = CGameManager::GetInstance();
    CEntity* pHero = pManager->CreateEntity("Hero", true);
    CEntity* pHand = CreateSound(*pHero, "Hum", "hand");
    CEntity* pFoot = CreateSound(*pHero, "Buzz", "foot");
    CEntity* pBody = CreateSound(*pHero, "Ring");
    ASSERT_NE(pBody, nullptr);

    // Without a model every child takes the entity's position.
    pHero->StorePosition(CVector3D(1.0f, 1.0f, 1.0f));
    pHero->UpdatePositionalSounds(false, 0.0f);
    ExpectNear(pHand->GetPosition(), CVector3D(1.0f, 1.0f, 1.0f), "hand without model");

    auto* pModel = Add<CTestModelUpdater>(*pHero, "MODELUPDATER");
    pModel->m_Nodes["hand"] = CVector3D(5.0f, 6.0f, 7.0f);  // "foot" is not a node of it
    pHero->StorePosition(CVector3D(2.0f, 2.0f, 2.0f));
    // Read just before the call, so the difference of one belongs to that update alone.
    const uint32_t uUpdates = pHand->GetUpdateCounter();
    pHero->UpdatePositionalSounds(true, 0.1f);
    ExpectNear(pHand->GetPosition(), CVector3D(5.0f, 6.0f, 7.0f), "hand node");
    ExpectNear(pFoot->GetPosition(), CVector3D(2.0f, 2.0f, 2.0f), "unknown node");
    ExpectNear(pBody->GetPosition(), CVector3D(2.0f, 2.0f, 2.0f), "no node");
    EXPECT_EQ(pHand->GetUpdateCounter(), uUpdates + 1);

    // A parent's death destroys its children.
    pHero->DestroyPositionalSounds();
    EXPECT_TRUE(pManager->GetPendingDestroy().Contains(pHand));
    EXPECT_TRUE(pManager->GetPendingDestroy().Contains(pBody));
    EXPECT_TRUE(pHero->GetPositionalSounds().IsEmpty());
}

TEST_F(EntityPositionalSounds, WithoutTheSoundClassTheChildPlaysNothing) {
    // The class registry without the positional-sound class (built again afterwards).
    ShutdownTypeRegistry();
    CEntity* pHero = CGameManager::GetInstance()->CreateEntity("Hero", true);
    CEntity* pChild = CreateSound(*pHero, "Hum");
    // Done before the assertions, because a failed ASSERT returns from the test and would leave
    // the registry empty for the tests that follow.
    RegisterAllTypes();
    ASSERT_NE(pChild, nullptr);
    // The child entity is made all the same; it merely has no sound component.
    EXPECT_TRUE(pChild->GetComponents().IsEmpty());
    EXPECT_FALSE(pHero->IsPlayingPositionalSound(CRntString("Hum")));
    // The node stays listed although nothing plays, so a listed child is no proof of a playing
    // sound.
    EXPECT_EQ(pHero->GetPositionalSounds().GetCount(), 1);
    // A child without a sound is not stopped by name or by itself.
    pHero->StopPositionalSound(pChild, 0.0f);
    // Stopping works through the sound component, so a child without one is neither frozen nor
    // queued.
    EXPECT_FALSE(pChild->IsFrozen());
}

TEST_F(EntityPositionalSounds, ChildJoinsTheLoadedScenario) {
    // The scenario has to be loaded before the child is made, since the child joins at its
    // creation.
    LoadScenario();
    CEntity* pHero = CGameManager::GetInstance()->CreateEntity("Hero", true);
    CEntity* pChild = CreateSound(*pHero, "Hum");
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->GetScenario(), CGameManager::GetInstance()->GetScenario());
}

}  // namespace
