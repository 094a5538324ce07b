// The thrower attack: taking a weapon entity, throwing it at the target (or
// releasing it without one) with the destination kept clear of the weapon,
// discarding it, and the ballistic launch velocity's angle and speed limits.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <utility>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/enemy/ThrowerAttackComponent.h"
#include "game/components/combat/enemy/ThrowingWeaponLife.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/hazards/HarpyArrowMovement.h"
#include "game/components/objects/hazards/WagonHunchbackLampMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A yaw of pi/2 looks along +x; the ballistic test uses its negative to look along -x.
constexpr float kFacingRight = 1.5707964f;

// Runs the attack through its callbacks: Take puts a weapon made from a class into the hand, Throw
// sends it off, and the tests then read the weapon's own movement component. The hero is the
// target, and a thrower is placed where each test needs it.
class ThrowerAttackTest : public ::testing::Test {
protected:
    // As a member it exists before SetUp and until after TearDown, so it outlasts everything the
    // tests create.
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        // Types must be registered before an entity is made from a class text, because that text
        // names its components by type.
        RegisterAllTypes();
        // The game time is global, so it gets a known start here and goes back to 0 in TearDown.
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        // This axe has a movement and no model. The tests of hanging on a bone need a model and
        // are in the second fixture.
        CCharClass* pAxe =
            test_support::LoadClassSource("class axe\ncomponent MOVEMENT CThrowingWeaponMovement 10 0\n");
        ASSERT_NE(pAxe, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("axe"), pAxe));
        m_pHero = m_pManager->CreateEntity("Hero", true);
        // The input component marks the hero as the player, and so as the target that the throwers
        // aim at.
        Add<CInputComponent>(m_pHero, "INPUT");
    }
    // The manager goes first, with the entities that were made from these classes, and the classes
    // follow.
    void TearDown() override {
        CGameManager::DestroyInstance();
        CCharClassManager::DestroyInstance();
        base::global::PublishGameTime(0.0f);
    }

    // Creates, sets up and attaches a component, then refreshes the entity's cache so that lookups
    // see it at once. The pointer stays usable, but the entity holds the component; the tests do
    // not delete it.
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // A thrower at x facing +x.
    CThrowerAttackComponent* Thrower(const char* szName, float fX) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->StoreTransform(CVector3D(fX, 0.0f, 0.0f), CVector3D(0.0f, kFacingRight, 0.0f));
        return Add<CThrowerAttackComponent>(pEntity, "ATTACK");
    }
    // Sends the take event with a bone and a class. A thrower without a model still gets the
    // weapon, since holding it does not depend on the bone being there.
    static void Take(CThrowerAttackComponent* pThrower) {
        CProps props;
        props.SetString(CRntString("Bone"), "Hand_R");
        props.SetString(CRntString("CharClass"), "axe");
        pThrower->OnCallback(CThrowerAttackComponent::kEventTake, props);
    }
    static void Throw(CThrowerAttackComponent* pThrower) {
        CProps props;
        // The destination test reads this 12 back from the weapon, which shows that the event's
        // damage reaches it.
        props.SetFloat(CRntString("Damage"), 12.0f);
        pThrower->OnCallback(CThrowerAttackComponent::kEventThrow, props);
    }

    CGameManager* m_pManager = nullptr;
    CEntity* m_pHero = nullptr;
};

// The event needs a class to make a weapon, the hand holds one weapon at a time, and discarding
// empties it.
TEST_F(ThrowerAttackTest, TakingHoldsOneWeaponAndDiscardingDestroysIt) {
    CThrowerAttackComponent* pThrower = Thrower("Grunt01", -200.0f);
    CProps noClass;
    noClass.SetString(CRntString("Bone"), "Hand_R");
    pThrower->OnCallback(CThrowerAttackComponent::kEventTake, noClass);
    EXPECT_EQ(pThrower->GetHeldWeapon(), nullptr);
    Take(pThrower);
    CEntity* pWeapon = pThrower->GetHeldWeapon();
    ASSERT_NE(pWeapon, nullptr);
    // The entity gets this fixed name whatever class it came from; the next test finds it by that
    // name.
    EXPECT_STREQ(pWeapon->GetName().CStr(), "weapon");
    // In hand: owned by the thrower and not flying.
    CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pWeapon);
    ASSERT_NE(pMovement, nullptr);
    EXPECT_EQ(pMovement->GetThrower(), pThrower->GetOwner());
    // The movement is switched off while the weapon is in the hand, so that it does not fly before
    // the throw.
    EXPECT_FALSE(pMovement->IsEnabled());
    Take(pThrower);  // one in hand already
    EXPECT_EQ(pThrower->GetHeldWeapon(), pWeapon);
    CProps props;
    pThrower->OnCallback(CThrowerAttackComponent::kEventDiscard, props);
    EXPECT_EQ(pThrower->GetHeldWeapon(), nullptr);
    // Carries out any pending destruction now, while the world is still whole.
    m_pManager->DestroyPendingEntities();
}

// The weapon is one of the game's entities, which the game updates: once filed
// it is found by its name, thrown or not.
TEST_F(ThrowerAttackTest, TheTakenWeaponIsRegisteredWithTheGame) {
    CThrowerAttackComponent* pThrower = Thrower("Grunt01", -200.0f);
    Take(pThrower);
    CEntity* pWeapon = pThrower->GetHeldWeapon();
    ASSERT_NE(pWeapon, nullptr);
    // A newly made entity is loose at first; it has to be filed before FindEntity is asked for it
    // by name.
    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->FindEntity(CRntString("weapon")), pWeapon);
    Throw(pThrower);
    EXPECT_EQ(m_pManager->FindEntity(CRntString("weapon")), pWeapon);
}

// The thrower here is the player itself, so no target is found. The hand is emptied and the weapon
// is remembered as the last thrown, but its movement stays off.
TEST_F(ThrowerAttackTest, AThrowWithoutATargetReleasesTheWeaponUnlaunched) {
    CThrowerAttackComponent* pThrower = Add<CThrowerAttackComponent>(m_pHero, "ATTACK");  // the player: no target
    Take(pThrower);
    CEntity* pWeapon = pThrower->GetHeldWeapon();
    ASSERT_NE(pWeapon, nullptr);
    Throw(pThrower);
    EXPECT_FALSE(CThrowingWeaponMovement::Of(pWeapon)->IsEnabled());
    EXPECT_EQ(pThrower->GetHeldWeapon(), nullptr);
    EXPECT_EQ(pThrower->GetLastThrownWeapon(), pWeapon);
    // Nothing is left to throw, so this call only has to return without harm.
    Throw(pThrower);  // nothing in hand
}

// The weapon is at x 0 and a destination nearer than 30 is pushed out to 30 on the side where the
// target stands. A target at 10 becomes 30 and one at -29 becomes -30; at exactly 30 or farther it
// is kept. A target right at the weapon has no side and goes to -30.
TEST_F(ThrowerAttackTest, TheDestinationKeepsClearOfTheWeapon) {
    const struct {
        float fTargetX;
        float fExpectedX;
    } cases[] = {{10.0f, 30.0f}, {0.0f, -30.0f}, {-10.0f, -30.0f}, {-29.0f, -30.0f}, {30.0f, 30.0f}, {400.0f, 400.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fTargetX);
        // Each round uses a new thrower with the same name at the same place, and the line at the
        // end of the round destroys it, so no weapon or state carries over.
        CThrowerAttackComponent* pThrower = Thrower("Grunt01", 0.0f);
        Take(pThrower);
        CEntity* pWeapon = pThrower->GetHeldWeapon();
        ASSERT_NE(pWeapon, nullptr);
        // The hero is moved before the throw, because the destination is worked out at that
        // moment.
        m_pHero->StorePosition(CVector3D(c.fTargetX, 0.0f, 0.0f));
        Throw(pThrower);
        const CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pWeapon);
        ASSERT_NE(pMovement, nullptr);
        EXPECT_TRUE(pMovement->IsEnabled());
        EXPECT_TRUE(pMovement->m_bApproach);
        EXPECT_FLOAT_EQ(pMovement->m_vApproachEnd.x, c.fExpectedX);
        EXPECT_EQ(pMovement->GetTarget(), m_pHero);
        EXPECT_EQ(pMovement->GetInstigator(), pThrower->GetOwner());
        EXPECT_FLOAT_EQ(pMovement->m_DamageInfo.m_fDamage, 12.0f);
        // The value 7 has the three lowest faction bits set.
        EXPECT_EQ(pMovement->m_uTargetFactions, 7u);
        EXPECT_EQ(pMovement->m_iMaxFloorBounces, 5);
        EXPECT_GT(pMovement->m_vVelocity.Length(), 0.0f);
        m_pManager->DestroyEntity(pThrower->GetOwner());
    }
    EXPECT_EQ(CThrowerAttackComponent::ClearDestinationX(100.0f, 70.0f), 70.0f);
    // The same rule with the weapon away from the origin: 70.5 is only 29.5 to the left of 100, so
    // it moves out to 70, while 70 itself is exactly 30 away and stays.
    EXPECT_EQ(CThrowerAttackComponent::ClearDestinationX(100.0f, 70.5f), 70.0f);
}

// Checks three things apart: the limits of the angle, the limits of the speed, and the side, which
// comes from the thrower's facing and not from the target.
TEST_F(ThrowerAttackTest, TheBallisticVelocityKeepsItsAngleAndSpeedLimits) {
    CThrowerAttackComponent* pThrower = Thrower("Grunt01", 0.0f);
    const CVector3D vStart(0.0f, 0.0f, 0.0f);
    const CVector3D vLevel(400.0f, 0.0f, 0.0f);
    auto angleOf = [](const CVector3D& v) { return std::atan2(v.y, v.x); };
    // The angle is kept between 0.1 and pi/2 - 0.1, so 0 rises to 0.1 and 1.55 falls to 1.4707963.
    // The two values in between pass unchanged. The direction is measured from the returned
    // velocity, so the speed does not matter here.
    const struct {
        float fAngle;
        float fExpected;
    } angles[] = {{0.0f, 0.1f}, {0.1f, 0.1f}, {0.78f, 0.78f}, {1.55f, 1.4707963f}};
    for (const auto& c : angles) {
        EXPECT_NEAR(angleOf(pThrower->ComputeBallisticVelocity(vStart, vLevel, c.fAngle, -980.0f, false)), c.fExpected,
                    1e-5f)
            << c.fAngle;
    }
    // Speeds out of [600, 1500] are clamped: 200 (a weak pull) leaves at 600.
    const float fWeak = 200.0f * 200.0f * std::sin(2.0f * 0.78f) / 400.0f;
    EXPECT_NEAR(pThrower->ComputeBallisticVelocity(vStart, vLevel, 0.78f, -fWeak, false).Length(), 600.0f, 1e-2f);
    // With this pull the same throw would need a speed of about 63000, far above the upper limit.
    EXPECT_NEAR(pThrower->ComputeBallisticVelocity(vStart, vLevel, 0.78f, -1.0e7f, false).Length(), 1500.0f, 1e-2f);
    // A target on the launch line gives a zero denominator: the upper limit.
    const CVector3D vOnLine(400.0f, 400.0f * std::tan(0.78f), 0.0f);
    EXPECT_NEAR(pThrower->ComputeBallisticVelocity(vStart, vOnLine, 0.78f, -980.0f, false).Length(), 1500.0f, 1.0f);
    // Facing -x throws to the left whatever the target's side.
    pThrower->GetOwner()->StoreTransform(vStart, CVector3D(0.0f, -kFacingRight, 0.0f));
    EXPECT_LT(pThrower->ComputeBallisticVelocity(vStart, vLevel, 0.78f, -980.0f, false).x, 0.0f);
}

// A hit turns the weapon back only when all conditions hold: the hit blocks throwing, the weapon
// is not unbreakable and its life is still alive. The test breaks them one at a time and reads the
// result, 0 for ignored and 1 for taken.
TEST_F(ThrowerAttackTest, AThrownWeaponIsKnockedBackOnlyByABlockThatThrows) {
    CEntity* pWeapon = m_pManager->CreateEntity("Axe01", true);
    pWeapon->StorePosition(CVector3D(100.0f, 50.0f, 0.0f));
    auto* pMovement = Add<CThrowingWeaponMovement>(pWeapon, "MOVEMENT");
    auto* pLife = Add<CThrowingWeaponLife>(pWeapon, "LIFE");
    pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    // The attacker is off in depth as well. From it to the weapon is (30, 40) in the x-y plane, 50
    // long, so the direction is (0.6, 0.8) and a speed of 500 gives (300, 400). The difference of
    // 40 in z plays no part.
    m_pHero->StorePosition(CVector3D(70.0f, 10.0f, 40.0f));
    CLifeComponent::SDamageInfo hit;
    hit.m_pAttacker = m_pHero;
    EXPECT_EQ(pLife->ReceiveHit(hit), 0);  // no block throwing
    hit.m_bBlockThrowing = true;
    pMovement->m_DamageInfo.m_bUnbreakable = true;
    EXPECT_EQ(pLife->ReceiveHit(hit), 0);
    pMovement->m_DamageInfo.m_bUnbreakable = false;
    EXPECT_EQ(pLife->ReceiveHit(hit), 1);
    // The block also kills the weapon's life, which is why the last hit below is ignored.
    EXPECT_TRUE(pLife->IsDead());
    EXPECT_NEAR(pMovement->m_vVelocity.x, 300.0f, 1e-3f);  // (30, 40) away from the attacker, times 500
    EXPECT_NEAR(pMovement->m_vVelocity.y, 400.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pMovement->m_vVelocity.z, 0.0f);
    EXPECT_EQ(pLife->ReceiveHit(hit), 0);  // already dead
}

// The arc runs from the hand through a high control point to the end point, and the numbers follow
// from the distance across.
TEST_F(ThrowerAttackTest, TheLampIsLobbedAlongAThreePointArc) {
    CCharClass* pLampClass =
        test_support::LoadClassSource("class lamp\ncomponent MOVEMENT CWagonHunchbackLampMovement 10 0\n");
    ASSERT_NE(pLampClass, nullptr);
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("lamp"), pLampClass));
    CThrowerAttackComponent* pThrower = Thrower("Hunch01", 0.0f);
    CProps take;
    take.SetString(CRntString("Bone"), "Hand_R");
    take.SetString(CRntString("CharClass"), "lamp");
    pThrower->OnCallback(CThrowerAttackComponent::kEventTake, take);
    CEntity* pWeapon = pThrower->GetHeldWeapon();
    ASSERT_NE(pWeapon, nullptr);
    // From checks the type, so a null here would mean that the class text did not give the lamp
    // its own movement.
    auto* pLamp = CWagonHunchbackLampMovement::From(pWeapon->GetComponent<CComponent>(CRntString("MOVEMENT")));
    ASSERT_NE(pLamp, nullptr);
    m_pHero->StorePosition(CVector3D(10.0f, 0.0f, 0.0f));  // no scenario: no floor below, kept
    CProps props;
    pThrower->OnCallback(CThrowerAttackComponent::kEventLob, props);
    // The hero at 10 is too near the weapon at x 0, so the end is pushed out to 30, as in an
    // ordinary throw.
    EXPECT_FLOAT_EQ(pLamp->m_vCurveEnd.x, 30.0f);
    // 30 units at 1200 a second take 0.025 s. The life time adds 0.5 s to that, so the lamp
    // outlasts its flight.
    EXPECT_FLOAT_EQ(pLamp->m_fFlightTime, 30.0f / 1200.0f);
    EXPECT_FLOAT_EQ(pLamp->m_fLifeTime, 30.0f / 1200.0f + 0.5f);
    // The control point lies halfway across, at 15, and 1000 up, which gives the lob its height
    // even over a short distance.
    EXPECT_FLOAT_EQ(pLamp->m_vCurveControl.x, 15.0f);
    EXPECT_FLOAT_EQ(pLamp->m_vCurveControl.y, 1000.0f);
    EXPECT_EQ(pLamp->m_uTargetFactions, 1u);
    // The event named no damage, so 20 is the default.
    EXPECT_FLOAT_EQ(pLamp->m_DamageInfo.m_fDamage, 20.0f);
    EXPECT_TRUE(pLamp->m_DamageInfo.m_bUnbreakable);
    EXPECT_FALSE(pLamp->m_bHitEntities);
    EXPECT_EQ(pLamp->GetInstigator(), pThrower->GetOwner());
    EXPECT_EQ(pThrower->GetHeldWeapon(), nullptr);
}

}  // namespace

namespace {

// The rig model on the engine: Root at x 10, Spine at (10, 1, 0) in the model.
class ThrowerBoneTest : public ThrowerAttackTest {
protected:
    // Adds an engine with a scene and weapon classes that load a model, so that a weapon can
    // really hang on a bone. The base setup goes first because it registers the types and makes
    // the manager.
    void SetUp() override {
        ThrowerAttackTest::SetUp();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        // The rig is stored under this path through the test's file scope. Both the class texts
        // and Owner load it from there.
        m_Files.Put("RoomA/rig.bcmdl", rmodel_test::BuildModelFile(rmodel_test::kRigSource));
        for (const auto& [szClass, szMovement] :
             {std::pair{"sword", "CThrowingWeaponMovement"}, std::pair{"soundwave", "CThrowingWeaponMovement"},
              std::pair{"harpyarrow", "CHarpyArrowMovement"}}) {
            // The startup line makes each new weapon load the rig itself, so it already has a
            // model when the attack wants to hang it up.
            const std::string sSource = std::string("class ") + szClass + "\ncomponent MOVEMENT " + szMovement +
                                        " 10 0\n"
                                        "component MODELUPDATER CModelUpdaterComponent 0 0\n"
                                        "startup LoadModel 0 0\nprop Param1 s RoomA/rig.bcmdl\n";
            CCharClass* pClass = test_support::LoadClassSource(sSource);
            ASSERT_NE(pClass, nullptr);
            ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szClass), pClass));
        }
    }
    // The entities have to go while the engine is still running, because their models are items in
    // its scene. The base TearDown then makes the same DestroyInstance call again with the manager
    // already gone.
    void TearDown() override {
        CGameManager::DestroyInstance();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        ThrowerAttackTest::TearDown();
    }
    // An owner at the place, facing nowhere in particular, with the rig as its model.
    template <class TAttack>
    TAttack* Owner(const char* szName, const CVector3D& vPlace) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        // With no rotation the bone's offset in the model can simply be added to the owner's
        // place.
        pEntity->StoreTransform(vPlace, CVector3D());
        auto* pModel = Add<CModelUpdaterComponent>(pEntity, "MODELUPDATER");
        EXPECT_TRUE(pModel->LoadModel(CRntString("RoomA/rig.bcmdl"), CRntString()));
        pModel->Update(0.0f);
        return Add<TAttack>(pEntity, "ATTACK");
    }
    // Gives null for an entity without a model updater, so callers can tell that from a missing
    // weapon.
    static engine::items::model::CSkeletalModel* ModelOf(const CEntity* pEntity) {
        const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity);
        return pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    }

    // Both scopes are members and so outlast TearDown: the file and the loaders stay available
    // until the engine has shut down.
    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
};

// The weapon should hang at the owner's place plus the Spine's (10, 1, 0) plus the event's offset
// of 4 in z, which is (110, 1, 4). After the throw the weapon entity itself must be at that point.
TEST_F(ThrowerBoneTest, TheHeldWeaponHangsOnTheBoneAndLeavesFromWhereItHung) {
    const CVector3D vPlace(100.0f, 0.0f, 0.0f);
    auto* pThrower = Owner<CThrowerAttackComponent>("Grunt01", vPlace);
    CProps props;
    props.SetString(CRntString("Bone"), "Spine");
    props.SetString(CRntString("CharClass"), "sword");
    props.SetFloat(CRntString("Bone Position Offset Z"), 4.0f);
    pThrower->OnCallback(CThrowerAttackComponent::kEventTake, props);
    CEntity* pWeapon = pThrower->GetHeldWeapon();
    ASSERT_NE(pWeapon, nullptr);
    engine::items::transform::CAttachTransform* pAttach = pThrower->GetAttachTransform();
    ASSERT_NE(pAttach, nullptr);
    EXPECT_STREQ(pAttach->GetNodeName(), "Spine");
    EXPECT_TRUE(pAttach->IsActive());  // on the owner's model, carrying the weapon's
    engine::items::model::CSkeletalModel* pWeaponModel = ModelOf(pWeapon);
    ASSERT_NE(pWeaponModel, nullptr);
    // The owner's model has to be updated once before the weapon's place is read, since the
    // attached model gets its position from the bone.
    ModelOf(pThrower->GetOwner())->GetSceneItem()->Update(0.01f);
    CVector3D vWorld;
    pWeaponModel->GetWorldPosition(vWorld);
    EXPECT_NEAR(vWorld.x, vPlace.x + 10.0f, 1e-3f);
    EXPECT_NEAR(vWorld.y, vPlace.y + 1.0f, 1e-3f);
    EXPECT_NEAR(vWorld.z, vPlace.z + 4.0f, 1e-3f);

    // Thrown at the player: the weapon leaves the bone from where it hung (the attack has run
    // no frame yet, so the launch step moves it by nothing).
    Throw(pThrower);
    EXPECT_EQ(pThrower->GetHeldWeapon(), nullptr);
    // The transform is only switched off by the throw, not deleted. The second weapon below uses
    // it again, which the comparison of pointers confirms.
    EXPECT_FALSE(pAttach->IsActive());
    EXPECT_NEAR(pWeapon->GetPosition().x, vPlace.x + 10.0f, 1e-3f);
    EXPECT_NEAR(pWeapon->GetPosition().y, vPlace.y + 1.0f, 1e-3f);
    EXPECT_NEAR(pWeapon->GetPosition().z, vPlace.z + 4.0f, 1e-3f);
    // A second weapon hangs on the same transform.
    pThrower->OnCallback(CThrowerAttackComponent::kEventTake, props);
    ASSERT_NE(pThrower->GetHeldWeapon(), nullptr);
    EXPECT_EQ(pThrower->GetAttachTransform(), pAttach);
    EXPECT_TRUE(pAttach->IsActive());
}

// The wave is tied to the harpy by a link between the two model updaters, and not by the attack
// holding it as a weapon. It is found by its name, so the loose entities are filed first.
TEST_F(ThrowerBoneTest, TheHarpysSoundWaveRidesOnItsLaunchNode) {
    auto* pHarpy = Owner<CAIAttackComponent>("Harpy01", CVector3D(-50.0f, 0.0f, 0.0f));
    CProps props;
    props.SetString(CRntString("Bone"), "Arm");
    pHarpy->OnCallback(CAIAttackComponent::kEventHarpyWave, props);
    m_pManager->FileLooseEntities();
    CEntity* pWave = m_pManager->FindEntity(CRntString("harpywave"));
    ASSERT_NE(pWave, nullptr);
    const CModelUpdaterComponent* pWaveModel = CModelUpdaterComponent::Of(pWave);
    ASSERT_NE(pWaveModel, nullptr);
    EXPECT_EQ(pWaveModel->GetLinkParent(), CModelUpdaterComponent::Of(pHarpy->GetOwner()));
}

// The harpy's arrow, nocked on the bone, is shot from where it hung: off the
// bone, free of the hand, flying at the target and kept as the last thrown.
TEST_F(ThrowerBoneTest, TheHarpysArrowIsShotFromWhereItHung) {
    const CVector3D vPlace(100.0f, 0.0f, 0.0f);
    auto* pHarpy = Owner<CAIAttackComponent>("Harpy01", vPlace);
    CProps take;
    take.SetString(CRntString("Bone"), "Spine");
    take.SetString(CRntString("CharClass"), "harpyarrow");
    // The take event of the thrower also works on the plain AI attack, which is how the harpy
    // comes to hold its arrow.
    pHarpy->OnCallback(CThrowerAttackComponent::kEventTake, take);
    CEntity* pArrow = pHarpy->GetHeldWeapon();
    ASSERT_NE(pArrow, nullptr);
    engine::items::transform::CAttachTransform* pAttach = pHarpy->GetAttachTransform();
    ASSERT_NE(pAttach, nullptr);
    // Brings the bone and the arrow hanging on it to their places, so that the shot starts from
    // there and not from a stale position.
    ModelOf(pHarpy->GetOwner())->GetSceneItem()->Update(0.01f);
    m_pHero->StorePosition(CVector3D(1100.0f, 1.0f, 0.0f));
    CProps shoot;
    pHarpy->OnCallback(CAIAttackComponent::kEventHarpyArrow, shoot);
    EXPECT_EQ(pHarpy->GetHeldWeapon(), nullptr);
    EXPECT_EQ(pHarpy->GetLastThrownWeapon(), pArrow);
    EXPECT_FALSE(pAttach->IsActive());  // the arrow's model is off the bone
    EXPECT_NEAR(pArrow->GetPosition().x, vPlace.x + 10.0f, 1e-3f);
    EXPECT_NEAR(pArrow->GetPosition().y, vPlace.y + 1.0f, 1e-3f);
    // The arrow's class names a different movement from the other weapons, and the cast fails if
    // the class text did not provide it.
    const auto* pMovement = CHarpyArrowMovement::From(pArrow->GetComponent<CComponent>(CRntString("MOVEMENT")));
    ASSERT_NE(pMovement, nullptr);
    EXPECT_TRUE(pMovement->IsEnabled());
    // The arrow starts at x 110 and the hero stands at 1100, so it has 990 to cross. Even with the
    // largest rise of 200 the share along x is 990 / 1010 of 1500, about 1470, which clears the
    // limit of 1400.
    EXPECT_GT(pMovement->m_vVelocity.x, 1400.0f);  // 1500 toward the hero, 990 to its right, 50 to 200 above
    EXPECT_GT(pMovement->m_vVelocity.y, 0.0f);
}

}  // namespace
