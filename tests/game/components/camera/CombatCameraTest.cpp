// The combat camera in the game manager's world: a combat zone around the
// player, enemies lined up by the team manager, forced entities, the side the
// view favours, the fitting distance, the dynamic safe zone and the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Checks the real combat controller's framing against expected numbers in a running game world.
// The fixture builds a scenario, a combat zone, a hero and a camera; the tests add enemies, forced
// entities or walls through its helpers. Frame then distributes the attackers, activates the
// controller and runs one framing step, after which the results are read from the controller. Game
// time, the screen aspect source and the singletons are global, so TearDown has to put them back
// for the next test.
float WideAspect() { return 16.0f / 9.0f; }
// An aspect of 0 gives the controller nothing to fit a width with; the fitting test expects the
// previous distance to be kept.
float NoAspect() { return 0.0f; }

// Two actions that differ only in the track: "hang" sets "Is Hanging" from 0 to 59, "relax" has no
// track at all.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim hang 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Hanging" b 1
)";

// Turns degrees into radians for std::tan. The tests use 22.5 degrees, half of the 45 passed to
// the camera's Init.
constexpr float kDegrees = 3.14159265f / 180.0f;

class CombatCameraTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp runs and destroyed after TearDown, so it outlasts the
    // entities deleted there.
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        engine::render::CRenderCamera::SetScreenAspectSource(&WideAspect);
        // The engine gets its scene manager before the game manager and the world start; TearDown
        // stops them in the opposite order.
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        StartWorld();
        m_pKeys = CGlobalRntStringsMng::GetInstance();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
        m_pTeams = CTeamManager::GetInstance();
        // Enemy asks for this definition by name, so it is registered before a test can add one.
        test_support::RegisterTestDefinition("Framed");

        m_pHero = Make("Hero", 0.0f);
        m_pHero->SetDimensions(CVector3D(100.0f, 200.0f, 100.0f));
        Add<CInputComponent>(m_pHero, "INPUT");
        m_pZone = Make("ZoneA", 0.0f);
        m_pZoneComponent = Add<CCombatZoneComponent>(m_pZone, "COMBATZONE");
        // At this width the box reaches 50000 to each side, far beyond the entities the tests
        // place, so its edges matter only where a test narrows it.
        SetZoneWidth(100000.0f);

        CEntity* pCameraEntity = m_pManager->CreateEntity("MainCamera", true);
        m_pCamera = CreateComponent<CCameraComponent>(CCameraComponent::GetStaticType());
        ASSERT_TRUE(pCameraEntity != nullptr && m_pCamera != nullptr);
        m_pCamera->Setup(m_pKeys->m_sCAMERA, 5000, 0.0f);
        pCameraEntity->AddComponent(m_pCamera);
        pCameraEntity->UpdateComponentCache();
        // The camera looks down -z from z = 2000, which puts larger x on the right of the view.
        m_pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 2000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        m_pCamera->SetTargetEntityByName(CRntString("Hero"));
        m_pCombat = dynamic_cast<CCombatCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sCOMBAT));
        ASSERT_NE(m_pCombat, nullptr);
    }
    void TearDown() override {
        // The game manager does not know these entities, so nothing else deletes them.
        for (CEntity* pEntity : m_apLoose) base::mem::Delete(pEntity);
        StopWorld();
        CGameManager::DestroyInstance();
        CTeamManager::DestroyInstance();
        // The hero was given a pointer to this class, so it is deleted only after the world and
        // the game manager are gone.
        base::mem::Delete(m_pClass);
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        engine::render::CRenderCamera::SetScreenAspectSource(nullptr);
        base::global::PublishGameTime(0.0f);
    }

    CEntity* Make(const char* szName, float fX) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        // y and z are 0, so the tests can reason about distances along x alone.
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        return pEntity;
    }
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        // The key given here is the name a component is looked up by later, as "ANIMATION" is in
        // the hanging test.
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // The zone at the origin, its box fWidth wide and tall, 4000 deep.
    void SetZoneWidth(float fWidth) {
        // SetUp has already entered the zone once, so a test that resizes it must leave first. On
        // that first call the scenario does not contain the zone yet and the step is skipped.
        if (m_pScenario->GetCombatZones().Contains(m_pZone)) m_pZoneComponent->OnLeaveScenario(m_pScenario);
        base::file::CRntFile params;
        // The format needs one "f" for each of the nine floats. With fWidth 8000 the box runs from
        // x = -4000 to 4000.
        params.WriteFormat("fffffffff", fWidth, 4000.0f, fWidth, fWidth, 4000.0f, fWidth, 2000.0f, 0.0f, 100.0f);
        m_pZoneComponent->SetScenarioParams(params);
        m_pZoneComponent->OnEnterScenario(m_pScenario);
    }
    // An AI entity whose framing box is its position +- (50, 100, 50); with bMember it fights in
    // the zone and the team manager lines it up.
    CEntity* Enemy(const char* szName, float fX, bool bMember = true) {
        CEntity* pEntity = Make(szName, fX);
        CAIComponent* pAI = test_support::AddTestAI(pEntity, "Framed");
        pAI->BindCombatZone(m_pZoneComponent);
        // The zone is bound either way. A non-member reaches the camera only through
        // AddForcedEntity, which lets a test look at forced entities alone.
        if (bMember) m_pTeams->AddMember(pEntity);
        return pEntity;
    }
    // An entity the test destroys itself, outside the game manager's lists.
    CEntity* Loose(const char* szName, float fX) {
        CEntity* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        m_apLoose.push_back(pEntity);
        return pEntity;
    }
    // The player movement and an animation playing the action.
    void GiveHeroMovement(const char* szAction) {
        Add<CPlayerMovement>(m_pHero, "MOVEMENT");
        // Call this at most once per test: a second load would overwrite the pointer, and TearDown
        // deletes only the last class.
        m_pClass = test_support::LoadClassSource(kHeroClass);
        ASSERT_NE(m_pClass, nullptr);
        auto* pAnim = Add<CAnimationComponent>(m_pHero, "ANIMATION");
        m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
        m_pHero->UpdateComponentCache();
        pAnim->PopulateActions("DEFAULT");
        ASSERT_NE(pAnim->SetAction(CRntString(szAction), true, true, true), nullptr) << szAction;
    }
    // A wall of kind 1 across x at the position, 8000 tall and deep.
    void AddWall(float fX) {
        auto* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        // A single triangle in the plane x = fX. It narrows towards positive z: at z = 0, where
        // the entities stand, it covers y from -2000 to 2000.
        pWall->InitTriangle(CVector3D(fX, -4000.0f, -4000.0f), CVector3D(fX, 4000.0f, -4000.0f),
                            CVector3D(fX, 0.0f, 4000.0f));
        pWall->SetKind(CScenarioPoly::E_KIND_DEFAULT);
        // The wall counts in the scans only after BuildSpatialNodes, which the tests call once all
        // walls are added. m_Walls remembers it so that a test can remove it again.
        m_pScenario->AddPolygon(pWall);
        m_Walls.PushBack(pWall);
    }
    // The framing step as the camera runs it right after activation (no easing).
    void Frame() {
        // The order matters: the distribution lines up the enemies that UpdateDesired counts, and
        // the controller must be active before it frames.
        m_pTeams->DistributeAttackers();
        m_pCamera->ActivateCtrl(m_pCombat, true);
        m_pCombat->UpdateDesired();
    }
    // Taken from the box of the last framing step, so it means something only after Frame. It
    // spares the side tests from assuming a box position.
    float Centre() const { return (m_pCombat->GetBoxMin().x + m_pCombat->GetBoxMax().x) * 0.5f; }

    CGameManager* m_pManager = nullptr;
    const CGlobalRntStringsMng* m_pKeys = nullptr;
    CScenario* m_pScenario = nullptr;
    CTeamManager* m_pTeams = nullptr;
    CEntity* m_pHero = nullptr;
    CEntity* m_pZone = nullptr;
    CCombatZoneComponent* m_pZoneComponent = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CCombatCameraCtrl* m_pCombat = nullptr;
    // Null until GiveHeroMovement loads it; the fixture deletes it.
    CCharClass* m_pClass = nullptr;
    std::vector<CEntity*> m_apLoose;
    CScenario::TPolyList m_Walls;  // owned by the scenario
};

TEST_F(CombatCameraTest, AHangingPlayerHandsTheCameraToTheNextController) {
    for (const char* szAction : {"relax", "hang"}) {
        SCOPED_TRACE(szAction);
        // Both passes share one world. The first adds the movement, the animation and the enemy;
        // the second only switches the action.
        if (m_pClass == nullptr) GiveHeroMovement(szAction);
        else
            ASSERT_NE(static_cast<CAnimationComponent*>(m_pHero->GetComponentByName("ANIMATION"))
                          ->SetAction(CRntString(szAction), true, true, true),
                      nullptr);
        if (m_pTeams->GetMembers().IsEmpty()) Enemy("Grunt01", 300.0f);
        // The dynamic controller is activated first so that another one lies below the combat
        // camera and can take over.
        m_pCamera->ActivateCtrlByName(m_pKeys->m_sDYNAMIC, true);
        Frame();
        const bool bHanging = std::string(szAction) == "hang";
        EXPECT_EQ(m_pCombat->IsDisabled(), bHanging);
        // IsDisabled answers straight away, but the top controller changes only when the camera
        // component updates.
        m_pCamera->Update(0.016f);
        ASSERT_NE(m_pCamera->GetTopCtrl(), nullptr);
        EXPECT_EQ(m_pCamera->GetTopCtrl()->GetName(), bHanging ? m_pKeys->m_sDYNAMIC : m_pKeys->m_sCOMBAT);
    }
}

TEST_F(CombatCameraTest, ForcedEntitiesNeedAnAIAndLeaveTheListWhenDestroyed) {
    CEntity* pStatue = Loose("Statue", 300.0f);  // no AI component
    m_pCombat->AddForcedEntity(pStatue);
    m_pCombat->AddForcedEntity(pStatue);
    m_pCombat->AddForcedEntity(nullptr);
    // The second add of the same entity and the null are both ignored, which leaves one entry.
    EXPECT_EQ(m_pCombat->GetForcedEntities().GetCount(), 1);
    Frame();
    EXPECT_TRUE(m_pCombat->IsNothingToFrame()) << "neither framed nor counted";
    EXPECT_EQ(m_pCombat->GetEnemyCount(0) + m_pCombat->GetEnemyCount(1), 0);

    // A forced entity with an AI is framed: its AI's box (the hero it fights, 100 wide) joins the
    // camera's box.
    CEntity* pBoss = Enemy("Boss01", -2000.0f, false);
    m_pCombat->AddForcedEntity(pBoss);
    // Without the extra margin the edge is exactly the hero's: 100 wide at x = 0 gives -50. Had
    // the boss's own position been framed, the edge would lie near -2000.
    m_pCombat->m_fBoundingMinExpand = 0.0f;
    Frame();
    EXPECT_FALSE(m_pCombat->IsNothingToFrame());
    EXPECT_FLOAT_EQ(m_pCombat->GetBoxMin().x, -50.0f);
    EXPECT_EQ(m_pCamera->GetTopCtrl(), m_pCombat);
    EXPECT_TRUE(CCombatCameraCtrl::HasForcedCombatCameraEntity(m_pManager->GetCamera()));

    // A destroyed one is gone at the next framing step.
    m_apLoose.clear();
    // m_apLoose was emptied first, since TearDown would otherwise delete the statue a second time.
    // The count stays at 2, statue and boss, until UpdateDesired drops the dead entry.
    base::mem::Delete(pStatue);
    EXPECT_EQ(m_pCombat->GetForcedEntities().GetCount(), 2);
    m_pCombat->UpdateDesired();
    EXPECT_EQ(m_pCombat->GetForcedEntities().GetCount(), 1);
    // Removal by hand works at once, without a framing step.
    m_pCombat->RemoveForcedEntity(pBoss);
    EXPECT_EQ(m_pCombat->GetForcedEntities().GetCount(), 0);
    EXPECT_FALSE(CCombatCameraCtrl::HasForcedCombatCameraEntity(m_pManager->GetCamera()));
}

TEST_F(CombatCameraTest, TheTeamManagerCountsTheForcedEntityWhileTheCombatCameraRuns) {
    CEntity* pBoss = Enemy("Boss01", 5000.0f, false);  // beyond the combat distance
    m_pCombat->AddForcedEntity(pBoss);
    Frame();
    // Frame distributes before it activates the controller, so only this second call runs with the
    // combat camera active and can count the boss.
    m_pTeams->DistributeAttackers();
    EXPECT_TRUE(m_pTeams->IsInCombat());
    m_pCombat->RemoveForcedEntity(pBoss);
    m_pTeams->DistributeAttackers();
    EXPECT_FALSE(m_pTeams->IsInCombat());
}

TEST_F(CombatCameraTest, TheFittingDistanceStaysBetweenItsLimits) {
    CEntity* pBoss = Enemy("Boss01", 0.0f, false);
    m_pCombat->AddForcedEntity(pBoss);
    m_pHero->SetDimensions(CVector3D(0.0f, 0.0f, 0.0f));
    m_pCombat->m_fBoundingMinExpand = 50.0f;
    struct SCase {
        float fHalfWidth;
        float (*pfnAspect)();
        float fExpected;
    };
    // The boss's AI frames the hero it fights, so the hero's width sets the box.
    const SCase aCases[] = {{10.0f, &WideAspect, 900.0f},
                            {5000.0f, &WideAspect, 1600.0f},
                            {500.0f, &WideAspect, 500.0f / std::tan(22.5f * kDegrees)},
                            {5000.0f, &NoAspect, 500.0f / std::tan(22.5f * kDegrees)}};  // kept
    // The order of the cases matters. Half width 10 ends as 50 with the margin, which needs about
    // 121 and is raised to 900; 5000 needs about 12071 and is cut to 1600; 500 fits at about 1207.
    // The last case has no usable aspect and must still show the 1207 of the case before it.
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.fHalfWidth);
        engine::render::CRenderCamera::SetScreenAspectSource(c.pfnAspect);
        // The camera's own box adds its 50 to the hero's half width.
        m_pHero->SetDimensions(CVector3D(2.0f * std::fmax(c.fHalfWidth - 50.0f, 0.0f), 20.0f, 20.0f));
        Frame();
        EXPECT_NEAR(m_pCombat->GetFramingDistance(), c.fExpected, 0.01f);
    }
    // The box sits straight in front of the camera at that distance.
    engine::render::CRenderCamera::SetScreenAspectSource(&WideAspect);
    // Half width 10 plus the margin of 50 needs about 145, so the minimum of 900 applies again.
    // With both rotation values at 0 there is no sideways shift, and the view points straight down
    // -z.
    m_pHero->SetDimensions(CVector3D(20.0f, 20.0f, 20.0f));
    m_pCombat->m_fForceRotationBehavior = 0.0f;
    m_pCombat->m_fRotationBehaviorPct = 0.0f;
    Frame();
    EXPECT_NEAR(m_pCombat->m_vDesiredPos.z, 900.0f, 0.01f);
    EXPECT_NEAR(m_pCombat->m_vDesiredDir.z, -1.0f, 1e-5f);
}

TEST_F(CombatCameraTest, TheForcedRotationEntityDecidesTheFavouredSide) {
    Enemy("Grunt01", -300.0f);  // counted on the left only: the enemies say left
    struct SCase {
        float fRotationX;  // 0: no forced-rotation entity
        float fForce;
        float fSign;  // of the look-at shift
    };
    // The cases show the precedence. With no entity and no force the enemy on the left decides; a
    // force of 1 overrules the enemy; an entity at 500 overrules a force of -1, and one at -500 a
    // force of 1.
    const SCase aCases[] = {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 1.0f}, {500.0f, -1.0f, 1.0f}, {-500.0f, 1.0f, -1.0f}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.fRotationX);
        m_pCombat->SetForcedRotationEntity(c.fRotationX != 0.0f ? Loose("Necro", c.fRotationX) : nullptr);
        m_pCombat->m_fForceRotationBehavior = c.fForce;
        Frame();
        ASSERT_EQ(m_pCombat->GetEnemyCount(0), 1);
        // A quarter of the distance: at 900 it is 225, so favouring the left puts the look-at
        // point 225 left of the centre and the camera 225 right of it.
        const float q = 0.25f * m_pCombat->GetFramingDistance();
        // One side only: the position moves against the look-at point by the same amount.
        EXPECT_NEAR(m_pCombat->GetLookAtShift(), c.fSign * q, 0.01f);
        EXPECT_NEAR(m_pCombat->GetPositionShift(), -c.fSign * q, 0.01f);
        EXPECT_NEAR(m_pCombat->m_vDesiredPos.x, Centre() - c.fSign * q, 0.01f);
    }
}

TEST_F(CombatCameraTest, EnemiesOnBothSidesMoveOnlyThePositionWithFactorOne) {
    GiveHeroMovement("relax");  // facing +x: the right is favoured
    Enemy("Grunt01", -300.0f);
    Enemy("Grunt02", 400.0f);
    Frame();
    ASSERT_EQ(m_pCombat->GetEnemyCount(0), 1);
    ASSERT_EQ(m_pCombat->GetEnemyCount(1), 1);
    // The look-at point and the position end up 2q apart, as with enemies on one side, but here
    // the position takes the whole shift: at a distance of 900 it moves by -450.
    const float q = 0.25f * m_pCombat->GetFramingDistance();
    EXPECT_NEAR(m_pCombat->GetLookAtShift(), 0.0f, 1e-4f);
    EXPECT_NEAR(m_pCombat->GetPositionShift(), -2.0f * q, 0.01f);
    EXPECT_NEAR(m_pCombat->m_vDesiredPos.x, Centre() - 2.0f * q, 0.01f);
    // The look-at point stays on the box centre.
    const CVector3D& d = m_pCombat->m_vDesiredDir;
    // Follows the view direction until it has covered the framing distance in depth. d.z is
    // negative, hence the minus. With a shift of -450 at 900, d.x is about 0.447 and d.z about
    // -0.894, so the ray moves 450 back to the centre.
    const float fLookX = m_pCombat->m_vDesiredPos.x + d.x * (m_pCombat->GetFramingDistance() / -d.z);
    EXPECT_NEAR(fLookX, Centre(), 0.05f);
}

TEST_F(CombatCameraTest, ALoneEnemysDistanceWidensTheSafeZone) {
    struct SCase {
        float fEnemyX;
        float fDynamicPct;
        float fExpected;
    };
    // The hero stands at 0, so the enemy's x is its distance. At 300 the fraction is 0.2, at 525
    // it is 0.5, halfway to 0.8, and at 900 it is the full 0.8. A dynamic fraction of 0.1 lies
    // below 0.2 and never lowers the result.
    const SCase aCases[] = {
        {300.0f, 0.8f, 0.2f}, {525.0f, 0.8f, 0.5f}, {900.0f, 0.8f, 0.8f}, {525.0f, 0.1f, 0.2f}, {900.0f, 0.1f, 0.2f}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.fEnemyX);
        CEntity* pEnemy = Enemy("Grunt01", c.fEnemyX);
        m_pCombat->m_fDynamicSafeZonePctX = c.fDynamicPct;
        Frame();
        EXPECT_TRUE(m_pCombat->IsSafeZoneOverrideXInForce());
        EXPECT_NEAR(m_pCombat->GetSafeZoneOverrideX(), c.fExpected, 1e-5f);
        // Leaving the team makes the next case's enemy the only one again, and deactivating the
        // controllers ends the override.
        m_pTeams->RemoveEntity(pEnemy);
        m_pCamera->DeactivateAll();
        EXPECT_FALSE(m_pCombat->IsSafeZoneOverrideXInForce());
    }
    // Two on one side: the dynamic fraction at once.
    m_pCombat->m_fDynamicSafeZonePctX = 0.8f;
    // At 300 a lone enemy would give 0.2, so the 0.8 shows that distance no longer counts with
    // two.
    Enemy("Grunt02", 300.0f);
    Enemy("Grunt03", 320.0f);
    Frame();
    EXPECT_NEAR(m_pCombat->GetSafeZoneOverrideX(), 0.8f, 1e-5f);
}

TEST_F(CombatCameraTest, NearAWallTheSafeZoneGrowsWithTheCloseness) {
    SetZoneWidth(8000.0f);
    AddWall(-1000.0f);
    AddWall(6000.0f);
    m_pScenario->BuildSpatialNodes();
    // The hero is moved before Frame because the activation there scans for the walls.
    m_pHero->StorePosition(CVector3D(-800.0f, 0.0f, 0.0f));
    Enemy("Grunt01", -700.0f);
    Frame();
    ASSERT_TRUE(m_pCombat->IsLeftWallFound());
    ASSERT_TRUE(m_pCombat->IsRightWallFound());
    // Both limits lie 100 past what stops the view: the wall at -1000 gives -1100, the zone edge
    // at 8000 / 2 = 4000 gives 4100.
    EXPECT_FLOAT_EQ(m_pCombat->GetLeftLimit(), -1100.0f);
    EXPECT_FLOAT_EQ(m_pCombat->GetRightLimit(), 4100.0f);  // the zone box ends before the wall
    // 200 from the left limit's margin: closeness 0.8.
    EXPECT_NEAR(m_pCombat->GetSafeZoneOverrideX(), 0.2f + 0.7f * 0.8f, 1e-5f);
}

TEST_F(CombatCameraTest, AZoneNarrowerThanTheViewPushesNeitherWall) {
    SetZoneWidth(8000.0f);
    struct SCase {
        float fLeftWall;
        float fRightWall;
        float fPush;  // sign of the push along x
    };
    // Walls 200 from the player on both sides; then only on the left.
    const SCase aCases[] = {{-200.0f, 200.0f, 0.0f}, {-200.0f, 3000.0f, 1.0f}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.fRightWall);
        // The old walls leave the scenario before they are deleted, so it never refers to freed
        // polygons. On the first pass the list is empty and nothing happens.
        m_pScenario->RemovePolygons(m_Walls);
        for (CScenarioPoly* pWall : m_Walls) base::mem::Delete(pWall);
        m_Walls.Clear();
        AddWall(c.fLeftWall);
        AddWall(c.fRightWall);
        m_pScenario->BuildSpatialNodes();
        CEntity* pEnemy = Enemy("Grunt01", 100.0f);
        Frame();
        ASSERT_TRUE(m_pCombat->IsLeftWallFound() && m_pCombat->IsRightWallFound());
        // Read after Frame, so the difference below is the work of PostSafeZoneDesired alone.
        const CVector3D vBefore = m_pCombat->m_vDesiredPos;
        m_pCombat->PostSafeZoneDesired(0.0f);
        const float fMoved = m_pCombat->m_vDesiredPos.x - vBefore.x;
        // Walls on both sides must cancel exactly. With only the left one near, just the direction
        // is checked: towards positive x, away from that wall.
        if (c.fPush == 0.0f) EXPECT_FLOAT_EQ(fMoved, 0.0f);
        else EXPECT_GT(fMoved * c.fPush, 0.0f);
        m_pTeams->RemoveEntity(pEnemy);
        m_pCamera->DeactivateAll();  // the next activation scans the new walls
    }
}

TEST_F(CombatCameraTest, AZoneWithoutCombatCameraDisablesItAndResetRestoresTheTuning) {
    Enemy("Grunt01", 300.0f);
    Frame();
    EXPECT_FALSE(m_pCombat->IsDisabled());
    // The flag takes effect without another framing step.
    m_pZoneComponent->m_bUseCombatCamera = false;
    EXPECT_TRUE(m_pCombat->IsDisabled());
    m_pCombat->m_fMinDist = 10.0f;
    m_pCombat->m_bDynamicSafeZone = false;
    m_pCombat->m_fSafeZonePctX = 0.5f;
    // Only the combat controller's own tuning returns to its defaults; the framing distance goes
    // back to the minimum of 900 as well.
    m_pCombat->Reset();
    EXPECT_EQ(m_pCombat->m_fMinDist, 900.0f);
    EXPECT_TRUE(m_pCombat->m_bDynamicSafeZone);
    EXPECT_EQ(m_pCombat->m_fSafeZonePctX, 0.5f) << "base members stay";
    EXPECT_EQ(m_pCombat->GetFramingDistance(), 900.0f);
}

}  // namespace
