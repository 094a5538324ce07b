// The thrown-weapon movement: life time and its re-arming, floor bounces that
// settle and stop a flight, the faction rules of the entity sweep, one hit per
// entity, the depth homing, the damage messages and the guarded limits; the
// axe and the boomerang sticking into a body whose model the render tool wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/weapons/AxeMovement.h"
#include "game/components/objects/weapons/BoomerangMovement.h"
#include "game/components/objects/weapons/BottleMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/game/components/objects/weapons/RecordingEffect.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Shared ground for the weapon tests: a weapon and its targets are put at exact points, and a test
// may add a floor and enter the weapon in the scenario when it wants contacts with polygons.
class ThrowingWeaponTest : public AiWorld {
protected:
    // Takes the listed weapons out of the scenario before the world goes down. The list holds
    // plain pointers, so a test that destroys such a weapon itself must remove it from the list
    // first.
    void TearDown() override {
        for (CEntity* pEntity : m_InScenario) {
            m_pScenario->RemoveEntity(pEntity);
            pEntity->SetScenario(nullptr);
        }
        AiWorld::TearDown();
        CFactionRegistry::DestroyInstance();
    }
    // A weapon at the point with radius 10, no gravity, standing still.
    template <class T = CThrowingWeaponMovement>
    T* Weapon(const char* szName, const CVector3D& v, const char* szFaction = nullptr) {
        // The faction goes on before the movement and the component cache is rebuilt after both. A
        // null faction name leaves the component out altogether, which the bottle test uses for a
        // bottle that breaks without fire.
        CEntity* pEntity = Make(szName, 0.0f);
        pEntity->StorePosition(v);
        pEntity->SetRadius(10.0f);
        if (szFaction != nullptr) Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString(szFaction));
        auto* pMovement = Add<T>(pEntity, "MOVEMENT");
        pEntity->UpdateComponentCache();
        // Gravity is off by default here, so a test that needs the fall switches it on again
        // itself.
        pMovement->m_bApplyGravity = false;
        return pMovement;
    }
    // A target at the point, box 40 wide, with a test life that takes every hit.
    CTestLife* Target(const char* szName, const CVector3D& v, const char* szFaction) {
        // The box reaches 20 from the point to each side, so a weapon placed at the same point
        // touches it in its first step.
        CEntity* pEntity = Make(szName, 0.0f);
        pEntity->StorePosition(v);
        pEntity->SetDimensions(CVector3D(40.0f, 40.0f, 40.0f));
        Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString(szFaction));
        CTestLife* pLife = Add<CTestLife>(pEntity, "LIFE");
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        // With the result forced, whether a hit arrives depends on the weapon's own rules and not
        // on the target's life.
        pLife->m_iForcedResult = CLifeComponent::E_HIT_TAKEN;
        return pLife;
    }
    // A floor at y 0, wide and deep.
    void Floor() {
        // One triangle is enough, since the weapons drop near x 0, z 0, well inside it. With the
        // corners a, b, c in this order, (b - a) x (c - a) points up along +y; another order could
        // turn the face over.
        auto* pFloor = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        pFloor->InitTriangle(CVector3D(-4000.0f, 0.0f, -4000.0f), CVector3D(0.0f, 0.0f, 4000.0f),
                             CVector3D(4000.0f, 0.0f, -4000.0f));
        pFloor->SetKind(CScenarioPoly::E_KIND_DEFAULT);
        m_pScenario->AddPolygon(pFloor);
        // The spatial nodes are built after the polygon has been added, so that they include it.
        m_pScenario->BuildSpatialNodes();
    }
    // Enters the weapon in the scenario and notes it for TearDown. Both belong together: a weapon
    // added without the note would still be in the scenario when its entity is destroyed.
    void InScenario(CThrowingWeaponMovement* pMovement) {
        m_pScenario->AddEntity(pMovement->GetOwner());
        m_InScenario.push_back(pMovement->GetOwner());
    }
    // Sends a set message to the movement and returns its answer. The parameters are taken from a
    // file the test has written; null sends none.
    static int32_t Send(CThrowingWeaponMovement* pMovement, const char* szName, base::file::CRntFile* pFrom) {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString(szName), E_MESSAGE_SET);
        if (pFrom != nullptr) {
            // Writing left the file's position at its end, so it is set back to the start before
            // the bytes are read.
            pFrom->Seek(0, 0);
            const uint32_t uSize = pFrom->GetSize();
            std::vector<uint8_t> bytes(uSize);
            pFrom->ReadBytes(bytes.data(), uSize);
            message.m_Parameters.Write(bytes.data(), 1, uSize);
        }
        return pMovement->OnMessage(message);
    }

    std::vector<CEntity*> m_InScenario;
};

TEST_F(ThrowingWeaponTest, TheLifeTimeEndsTheFlightAndAContactReArmsIt) {
    CThrowingWeaponMovement* pMovement = Weapon("Axe01", CVector3D(0.0f, 100.0f, 0.0f));
    pMovement->m_fLifeTime = 4.0f;
    CEntity* pEntity = pMovement->GetOwner();
    // 0.5 is exact in binary, so the eight steps add up to exactly 4.0. The entity must survive
    // that value and go at 4.5: the limit has to be passed, not just reached.
    for (int32_t i = 0; i < 8; ++i) pMovement->Update(0.5f);  // 4.0 s: not yet past
    EXPECT_FALSE(pEntity->IsFrozen());
    pMovement->Update(0.5f);
    EXPECT_TRUE(pEntity->IsFrozen());

    // A contact at 1 s moves the end to 1 to 1.5 s after it; the time scale counts.
    CThrowingWeaponMovement* pOther = Weapon("Axe02", CVector3D(0.0f, 100.0f, 0.0f));
    pOther->m_fLifeTime = 4.0f;
    // With a scale of 2, the 0.5 s step below counts as 1 s of flight. A contact then has to give
    // an end between 1 + 1 = 2.0 and 1 + 1.5 = 2.5.
    pOther->m_fTimeScale = 2.0f;
    pOther->Update(0.5f);
    pOther->OnCollision(CVector3D(), CVector3D(0.0f, 1.0f, 0.0f), false);
    EXPECT_GE(pOther->m_fLifeTime, 2.0f);
    EXPECT_LE(pOther->m_fLifeTime, 2.5f);
    // A contact also ends the hitting of entities: a weapon that has bounced does no more harm.
    EXPECT_FALSE(pOther->m_bHitEntities);
    pOther->Update(0.75f);  // 2.5 s
    // The new end lies anywhere from 2.0 to 2.5, so the step before may or may not have ended the
    // flight. At 3.0 it is over for any value in the range, which is why the check comes only
    // here.
    pOther->Update(0.25f);  // 3.0 s
    EXPECT_TRUE(pOther->GetOwner()->IsFrozen());
    m_pManager->DestroyPendingEntities();
}

// Drives the weapon into the floor six times. Contacts 1 and 2 leave its size alone, 3 to 5 let it
// lie down while it still flies, and 6 ends the flight.
TEST_F(ThrowingWeaponTest, TheSixthFloorContactStopsTheFlightAndTheThirdSettlesIt) {
    Floor();
    CThrowingWeaponMovement* pMovement = Weapon("Axe01", CVector3D(0.0f, 20.0f, 0.0f));
    InScenario(pMovement);
    CEntity* pEntity = pMovement->GetOwner();
    for (int32_t iContact = 1; iContact <= 6; ++iContact) {
        SCOPED_TRACE(iContact);
        // Position and velocity are set anew in each round because the bounce changes both. 2000 x
        // 0.05 = 100 downwards from y 20 crosses the floor once per update, so rounds and contacts
        // stay in step.
        pEntity->StorePosition(CVector3D(0.0f, 20.0f, 0.0f));
        pMovement->m_vVelocity = CVector3D(0.0f, -2000.0f, 0.0f);
        pMovement->Update(0.05f);
        EXPECT_EQ(pMovement->m_iFloorBounces, iContact);
        EXPECT_EQ(pMovement->m_bFlying, iContact < 6);
        // More than half the allowed bounces: the weapon lies at its rest angles, small.
        EXPECT_EQ(pEntity->GetRadius(), iContact >= 3 ? 4.0f : 10.0f);
        EXPECT_EQ(pEntity->GetHeight(), iContact >= 3 ? 4.0f : 0.0f);
        if (iContact >= 3 && iContact < 6) {
            // The rest angle is checked for contacts 3 to 5, and the sixth is left open. The angle
            // itself comes from the movement, since it differs from weapon to weapon.
            EXPECT_FLOAT_EQ(pEntity->GetDirection().x, pMovement->m_vRestAngles.x);
        }
    }
    // A stopped weapon stays where it is.
    const CVector3D vAt = pEntity->GetPosition();
    // The velocity is not cleared by the test, so the position holds only if a weapon that no
    // longer flies skips its motion.
    pMovement->Update(0.05f);
    EXPECT_EQ(pEntity->GetPosition(), vAt);
}

TEST_F(ThrowingWeaponTest, ABounceTurnsTheVelocityAwayFromTheFloor) {
    Floor();
    CThrowingWeaponMovement* pMovement = Weapon("Axe01", CVector3D(0.0f, 20.0f, 0.0f));
    InScenario(pMovement);
    pMovement->m_vVelocity = CVector3D(0.0f, -2000.0f, 0.0f);
    pMovement->Update(0.05f);
    // L = 0.5 x 2000 x 50 / 0.05 = 1e6, capped to at most 500000: the new speed is L / 50 x 0.05 minus gravity.
    EXPECT_GT(pMovement->m_vVelocity.y, 0.0f);
    // In numbers the upper bound is 500000 / 50 x 0.05 = 500 and the lower one 400 - 75 = 325.
    // Coming in at 2000, the weapon therefore leaves with a quarter of its speed at most.
    EXPECT_LE(pMovement->m_vVelocity.y, 500000.0f / 50.0f * 0.05f);
    EXPECT_GE(pMovement->m_vVelocity.y, 400000.0f / 50.0f * 0.05f - 1500.0f * 0.05f);
    EXPECT_NEAR(pMovement->GetOwner()->GetPosition().y, 10.0f, 1e-3f);  // the contact pushed out by the radius
}

// Three targets share one point, so a single sweep could touch them all. The neutral one is passed
// over, the friend is touched without damage, and that touch ends the hitting before the hero's
// turn.
TEST_F(ThrowingWeaponTest, AnEnemyProjectileSkipsOthersHitsAFriendHarmlesslyAndNothingAfter) {
    const CVector3D vAt(0.0f, 200.0f, 0.0f);
    CThrowingWeaponMovement* pMovement = Weapon("Dagger01", vAt, "Enemies");
    // The mask admits players and enemies. That lets the friend be touched at all and keeps the
    // neutral target out.
    pMovement->m_uTargetFactions = CFactionComponent::E_FACTION_PLAYERS | CFactionComponent::E_FACTION_ENEMIES;
    CTestLife* pOutside = Target("Grunt01", vAt, "Neutral");
    CTestLife* pFriend = Target("Grunt02", vAt, "Enemies");
    // The hero is hostile and within the mask, so he would be hurt if his turn came. The test
    // relies on the sweep reaching the friend, made before him, first.
    CTestLife* pHero = Target("Hero02", vAt, "Players");
    pMovement->m_vVelocity = CVector3D(100.0f, 0.0f, 0.0f);
    pMovement->Update(0.1f);
    EXPECT_TRUE(pOutside->m_Hits.empty());
    EXPECT_TRUE(pFriend->m_Hits.empty());  // touched, but not hostile: no damage
    EXPECT_TRUE(pMovement->WasHit(pFriend->GetOwner()));
    EXPECT_FALSE(pMovement->WasHit(pOutside->GetOwner()));
    EXPECT_FALSE(pMovement->m_bHitEntities);
    // A second step in the same place: the hero stays unhurt because hitting is off, not because
    // the weapon has gone past him.
    pMovement->Update(0.1f);
    EXPECT_TRUE(pHero->m_Hits.empty());
}

TEST_F(ThrowingWeaponTest, AnEntityTouchedOnTwoFramesIsHitOnce) {
    const CVector3D vAt(0.0f, 200.0f, 0.0f);
    CThrowingWeaponMovement* pMovement = Weapon("Dagger01", vAt, "Enemies");
    pMovement->m_DamageInfo.m_fDamage = 15.0f;
    // Left empty on purpose: the record that arrives must name the weapon's own entity as the
    // attacker.
    pMovement->m_DamageInfo.m_pAttacker = nullptr;
    CTestLife* pHero = Target("Hero02", vAt, "Players");
    // The weapon has no velocity, so this also shows that the sweep finds a target without any
    // motion.
    pMovement->Update(0.1f);
    ASSERT_EQ(pHero->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(pHero->m_Hits[0].m_fDamage, 15.0f);
    EXPECT_EQ(pHero->m_Hits[0].m_pAttacker, pMovement->GetOwner());
    // After the hit the weapon drops: gravity is switched on and made half as strong again, -1500
    // x 1.5 = -2250.
    EXPECT_FLOAT_EQ(pMovement->m_vGravity.y, -1500.0f * 1.5f);
    EXPECT_TRUE(pMovement->m_bApplyGravity);
    // The hit switched this off. Switching it on again leaves the weapon's memory of whom it has
    // hit as the one thing that can prevent a second hit.
    pMovement->m_bHitEntities = true;
    pMovement->Update(0.1f);
    EXPECT_EQ(pHero->m_Hits.size(), 1u);
    // The thrower is never hit.
    CThrowingWeaponMovement* pOwned = Weapon("Dagger02", vAt, "Enemies");
    // This weapon has no earlier hits to remember and the hero is hostile to it, so being its
    // thrower is what spares him.
    pOwned->SetOwner(pHero->GetOwner());
    pOwned->Update(0.1f);
    EXPECT_EQ(pHero->m_Hits.size(), 1u);
}

TEST_F(ThrowingWeaponTest, TheDepthHomesOnTheTargetOrFollowsTheApproachLine) {
    CEntity* pGoal = Make("Goal01", 0.0f);
    pGoal->StorePosition(CVector3D(500.0f, 100.0f, 100.0f));
    CThrowingWeaponMovement* pMovement = Weapon("Axe01", CVector3D(0.0f, 100.0f, 0.0f));
    // Entity contacts are off so that neither the goal nor anything else disturbs the flight.
    pMovement->m_bHitEntities = false;
    pMovement->m_vVelocity = CVector3D(100.0f, 0.0f, 0.0f);
    pMovement->SetTarget(pGoal);
    pMovement->Update(0.1f);
    // Each step of 0.1 s closes a fifth of the gap in depth: 0 + 100 x 0.2 = 20, then 20 + 80 x
    // 0.2 = 36. The weapon nears the target's depth ever more slowly and does not shoot past it.
    EXPECT_FLOAT_EQ(pMovement->GetOwner()->GetPosition().z, 20.0f);
    pMovement->Update(0.1f);
    EXPECT_FLOAT_EQ(pMovement->GetOwner()->GetPosition().z, 36.0f);
    // Within half the radius (5) the depth stays.
    pMovement->GetOwner()->StorePosition(CVector3D(0.0f, 100.0f, 96.0f));
    // The gap is now 100 - 96 = 4, below the limit of 5. Without such a limit the depth would
    // become 96.8.
    pMovement->Update(0.1f);
    EXPECT_FLOAT_EQ(pMovement->GetOwner()->GetPosition().z, 96.0f);

    // The approach line from (0, z 0) to (400, z 200): at x 100 the depth is 200 - 150.
    pMovement->GetOwner()->StorePosition(CVector3D(0.0f, 100.0f, 0.0f));
    // The step of 1000 x 0.1 = 100 covers a quarter of the line's 400 in x, so the depth is a
    // quarter of 200. Plain homing on the goal at z 100 would have given 20, so 50 shows that the
    // line is in charge.
    pMovement->SetTargetWithApproach(pGoal, CVector3D(0.0f, 100.0f, 0.0f), CVector3D(400.0f, 100.0f, 200.0f));
    pMovement->m_vVelocity = CVector3D(1000.0f, 0.0f, 0.0f);
    pMovement->Update(0.1f);
    EXPECT_FLOAT_EQ(pMovement->GetOwner()->GetPosition().z, 50.0f);
    EXPECT_TRUE(pMovement->m_bApproach);
    // A line without width in x ends the approach at once.
    pMovement->SetTargetWithApproach(pGoal, CVector3D(0.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.0f, 200.0f));
    // Both ends of the line have x 0, and a depth per unit of x would need a division by that
    // width. The approach has to be dropped instead.
    pMovement->Update(0.1f);
    EXPECT_FALSE(pMovement->m_bApproach);
}

// Feeds the three damage messages with typed parameter lists and reads the record that results.
// The parameters are read by position, so the format letters and the order of the values have to
// match what the movement expects.
TEST_F(ThrowingWeaponTest, TheDamageMessagesFillTheRecord) {
    CThrowingWeaponMovement* pMovement = Weapon("Axe01", CVector3D());
    const struct {
        const char* szType;
        int32_t iExpected;
    } types[] = {{"ofensive_spirit", 7}, {"FIRE", 3}, {"FOO", 0}};
    // A lower-case and an upper-case name are both recognised. An unknown one gives type 0, and
    // the message still counts as handled.
    for (const auto& c : types) {
        base::file::CRntFile file;
        file.WriteFormat("s", c.szType);
        EXPECT_EQ(Send(pMovement, "SetDamageType", &file), E_MESSAGE_HANDLED);
        EXPECT_EQ(pMovement->m_DamageInfo.m_iDamageType, c.iExpected) << c.szType;
    }

    // Poison with 0 ticks stores nothing; a full set stores the first three.
    base::file::CRntFile none;
    // The values are the duration, the number of ticks, the damage per tick and a fourth one. With
    // no ticks the record must keep its -1 marks, even though a duration of 30 was sent.
    none.WriteFormat("fifi", 30.0f, 0, 1.0f, 2);
    EXPECT_EQ(Send(pMovement, "SetPoisonDamageParams", &none), E_MESSAGE_HANDLED);
    EXPECT_EQ(pMovement->m_DamageInfo.m_iDotTicks, -1);
    EXPECT_EQ(pMovement->m_DamageInfo.m_fDotDuration, -1.0f);
    base::file::CRntFile poison;
    poison.WriteFormat("fifi", 30.0f, 3, 1.0f, 2);
    Send(pMovement, "SetPoisonDamageParams", &poison);
    EXPECT_EQ(pMovement->m_DamageInfo.m_fDotDuration, 30.0f);
    EXPECT_EQ(pMovement->m_DamageInfo.m_iDotTicks, 3);
    EXPECT_EQ(pMovement->m_DamageInfo.m_fDotTickDamage, 1.0f);

    // A short parameter list leaves the rest as it was.
    pMovement->m_DamageInfo.m_bUnbreakable = true;
    // The flag is set beforehand so that the short list has something to spoil. It holds two
    // values, strength and damage, and reading on past its end would clear the flag.
    base::file::CRntFile params;
    params.WriteFormat("if", 2, 25.0f);
    EXPECT_EQ(Send(pMovement, "SetDamageParams", &params), E_MESSAGE_HANDLED);
    EXPECT_EQ(pMovement->m_DamageInfo.m_iStrength, 2);
    EXPECT_EQ(pMovement->m_DamageInfo.m_fDamage, 25.0f);
    EXPECT_TRUE(pMovement->m_DamageInfo.m_bUnbreakable);
    base::file::CRntFile full;
    // The third value is the only 0 in the list, so the flag cleared below must have been read
    // from there. The 3 after the guardbreaker flag is the strength against a block.
    full.WriteFormat("ifbbibbbb", 1, 5.0f, 0, 1, 3, 1, 1, 1, 1);
    Send(pMovement, "SetDamageParams", &full);
    EXPECT_FALSE(pMovement->m_DamageInfo.m_bUnbreakable);
    EXPECT_TRUE(pMovement->m_DamageInfo.m_bGuardbreaker);
    EXPECT_EQ(pMovement->m_DamageInfo.m_iBlockedStrength, 3);
    EXPECT_TRUE(pMovement->m_DamageInfo.m_bNoDamage);
    EXPECT_TRUE(pMovement->m_bBoxCollision);
}

TEST_F(ThrowingWeaponTest, AMasslessWeaponFallsByGravityAndAStepOfZeroBouncesWithoutFault) {
    CThrowingWeaponMovement* pMovement = Weapon("Axe01", CVector3D(0.0f, 500.0f, 0.0f));
    pMovement->m_bApplyGravity = true;
    // Acceleration is force over mass, so a mass of 0 must not be divided by. The large force is
    // then ignored: x stays 0, and gravity alone gives -1500, or -150 after 0.1 s.
    pMovement->m_fMass = 0.0f;
    pMovement->m_lForces.PushBack(CVector3D(1.0e6f, 0.0f, 0.0f));
    pMovement->Update(0.1f);
    EXPECT_FLOAT_EQ(pMovement->m_vAcceleration.x, 0.0f);
    EXPECT_FLOAT_EQ(pMovement->m_vAcceleration.y, -1500.0f);
    EXPECT_FLOAT_EQ(pMovement->m_vVelocity.y, -150.0f);

    Floor();
    // At y 5 with a radius of 10 the weapon already overlaps the floor, so there is a contact
    // although it cannot move.
    CThrowingWeaponMovement* pStill = Weapon("Axe02", CVector3D(0.0f, 5.0f, 0.0f));
    InScenario(pStill);
    // A time scale of 0 makes the step 0 long. The bounce divides by the step's length, which
    // would give infinities or NaN here; the weapon must come to rest with finite values instead.
    pStill->m_fTimeScale = 0.0f;
    pStill->m_vVelocity = CVector3D(0.0f, -100.0f, 0.0f);
    pStill->Update(0.1f);  // the weapon already touches the floor: a hit in a step of 0
    EXPECT_TRUE(std::isfinite(pStill->m_vAcceleration.y));
    EXPECT_TRUE(std::isfinite(pStill->GetOwner()->GetPosition().y));
    EXPECT_EQ(pStill->m_vVelocity, CVector3D());
}

// Reset separates two groups of fields. Thrower, target and damage belong to the throw and stay;
// flight state, mass, faction mask, bounce count and life time go back to their starting values.
TEST_F(ThrowingWeaponTest, ResetKeepsTheThrowAndRestoresTheFlight) {
    CEntity* pGoal = Make("Goal01", 0.0f);
    CThrowingWeaponMovement* pMovement = Weapon("Axe01", CVector3D());
    pMovement->SetOwner(m_pPlayer);
    pMovement->SetTarget(pGoal);
    pMovement->m_DamageInfo.m_fDamage = 9.0f;
    // The flight fields get values other than their defaults first, so that each check below shows
    // a real change.
    pMovement->m_fMass = 3.0f;
    pMovement->m_bFlying = false;
    pMovement->m_uTargetFactions = 1;
    pMovement->m_iFloorBounces = 4;
    pMovement->m_fLifeTime = 2.0f;
    pMovement->Reset();
    EXPECT_TRUE(pMovement->m_bFlying);
    EXPECT_EQ(pMovement->m_fMass, 50.0f);
    // 7 has the three lowest bits set, so the narrowed mask of 1 is widened again.
    EXPECT_EQ(pMovement->m_uTargetFactions, 7u);
    EXPECT_EQ(pMovement->m_iFloorBounces, 0);
    EXPECT_EQ(pMovement->m_fLifeTime, 0.0f);
    EXPECT_GE(pMovement->m_vRestAngles.x, 0.0f);
    EXPECT_LE(pMovement->m_vRestAngles.x, 3.14f);
    EXPECT_EQ(pMovement->GetThrower(), m_pPlayer);
    EXPECT_EQ(pMovement->GetTarget(), pGoal);
    EXPECT_EQ(pMovement->m_DamageInfo.m_fDamage, 9.0f);

    // An axe's reset also sets its bit in the entity's flag bits, keeping the others.
    CAxeMovement* pAxe = Weapon<CAxeMovement>("Axe02", CVector3D());
    // The entity starts with bit 1 set. The reset adds the axe's bit 8, giving 1 + 8 = 9; a plain
    // assignment would have lost the 1.
    pAxe->GetOwner()->SetFlagBits(1);
    pAxe->m_iAxeState = CAxeMovement::E_AXE_FALLING;
    pAxe->m_fStickTime = 0.0f;
    pAxe->m_bHitEntities = false;
    pAxe->Reset();
    EXPECT_EQ(pAxe->GetOwner()->GetFlagBits(), 9u);
    EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_HELD);
    EXPECT_EQ(pAxe->m_fStickTime, 1.0f);
    EXPECT_TRUE(pAxe->m_bHitEntities);
}

// The normal of the surface decides. A wall, and a slope whose normal has a y of 0.39 (about 67
// degrees from upright), leave the bottle whole; a flat floor with y 1 breaks it.
TEST_F(ThrowingWeaponTest, ABottleOffAWallStaysWholeAndBreaksOnTheNextFloor) {
    CBottleMovement* pBottle = Weapon<CBottleMovement>("Bottle01", CVector3D(0.0f, 100.0f, 0.0f), "Players");
    EXPECT_TRUE(pBottle->m_bCheckWater);
    CEntity* pEntity = pBottle->GetOwner();
    pBottle->OnCollision(CVector3D(0.0f, 100.0f, 0.0f), CVector3D(1.0f, 0.0f, 0.0f), true);
    pBottle->OnCollision(CVector3D(0.0f, 100.0f, 0.0f), CVector3D(0.0f, 0.39f, 0.92f), true);
    EXPECT_FALSE(pEntity->IsFrozen());
    // The damage type is still 0 here. It turns to fire when the bottle breaks, not when it is
    // thrown.
    EXPECT_EQ(pBottle->m_DamageInfo.m_iDamageType, 0);
    pBottle->OnCollision(CVector3D(0.0f, 100.0f, 0.0f), CVector3D(0.0f, 1.0f, 0.0f), true);
    EXPECT_TRUE(pEntity->IsFrozen());
    EXPECT_EQ(pBottle->m_DamageInfo.m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_FIRE);

    // The end of its life time breaks it too; in water it only goes 3 s later.
    CBottleMovement* pTimed = Weapon<CBottleMovement>("Bottle02", CVector3D(0.0f, 100.0f, 0.0f), "Players");
    pTimed->m_fLifeTime = 0.5f;
    // 0.3 + 0.3 = 0.6 s passes the life time of 0.5 s in the second step, without any contact.
    pTimed->Update(0.3f);
    pTimed->Update(0.3f);
    EXPECT_TRUE(pTimed->GetOwner()->IsFrozen());
    EXPECT_EQ(pTimed->m_DamageInfo.m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_FIRE);
    CBottleMovement* pWet = Weapon<CBottleMovement>("Bottle03", CVector3D(0.0f, 100.0f, 0.0f), "Players");
    // The flag is set by hand, so no water is needed in the scenario. The end of its time then
    // starts a countdown instead of breaking the bottle.
    pWet->m_bInWater = true;
    pWet->Expire();
    EXPECT_FALSE(pWet->GetOwner()->IsFrozen());
    EXPECT_FLOAT_EQ(pWet->GetOwner()->GetDestroyCountdown(), 3.0f);
    // Without a known faction the bottle breaks without fire.
    CBottleMovement* pLoose = Weapon<CBottleMovement>("Bottle04", CVector3D(0.0f, 100.0f, 0.0f));
    // No faction was given to Weapon, so there is no side for a fire to belong to. The bottle
    // still breaks, but its damage type stays 0.
    pLoose->OnCollision(CVector3D(), CVector3D(0.0f, 1.0f, 0.0f), false);
    EXPECT_TRUE(pLoose->GetOwner()->IsFrozen());
    EXPECT_EQ(pLoose->m_DamageInfo.m_iDamageType, 0);
    m_pManager->DestroyPendingEntities();
}

TEST_F(ThrowingWeaponTest, WithDoNotRotateToThreatsTheAxeFliesBallistically) {
    // Set before the axe looks for a target, since that is when the switch is read. Without an arc
    // target the axe flies on its own velocity and gravity.
    m_pManager->GetGameBlackboard().GetSection(CRntString("GAME"))->SetBool(CRntString("DoNotRotateToThreats"), true);
    CAxeMovement* pAxe = Weapon<CAxeMovement>("Axe01", CVector3D(0.0f, 100.0f, 0.0f), "Players");
    pAxe->SetInstigator(m_pPlayer);
    // Weapon switched gravity off; the fall of 1500 x 0.1 = 150 checked below needs it.
    pAxe->m_bApplyGravity = true;
    pAxe->m_vVelocity = CVector3D(500.0f, 0.0f, 0.0f);
    EXPECT_EQ(pAxe->ChooseArcTarget(), nullptr);
    EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_THROWN);
    EXPECT_EQ(pAxe->GetArcTarget(), nullptr);
    pAxe->Update(0.1f);
    EXPECT_FLOAT_EQ(pAxe->m_vVelocity.y, -150.0f);
    EXPECT_FLOAT_EQ(pAxe->GetOwner()->GetPosition().x, 50.0f);
}

// How long an axe stays stuck depends on who threw it: 1 s for the player's, 0.05 s for an
// enemy's. After that both fall in the same way.
TEST_F(ThrowingWeaponTest, AStuckAxeFallsAfterItsStickTime) {
    CEntity* pBody = Make("Body01", 0.0f);
    const struct {
        bool bEnemyAxe;
        int32_t iStepsStuck;
    } cases[] = {{false, 3}, {true, 0}};
    // The definition has to be registered before the enemy that names it is made.
    test_support::RegisterTestDefinition("GruntDef");
    // Stands 200 to the side of the axes and takes part only as the thrower of the second one.
    CEntity* pGrunt = Enemy("Grunt01", -200.0f, "GruntDef")->GetOwner();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bEnemyAxe);
        CAxeMovement* pAxe = Weapon<CAxeMovement>(c.bEnemyAxe ? "Axe02" : "Axe01", CVector3D(0.0f, 100.0f, 0.0f));
        pAxe->SetInstigator(c.bEnemyAxe ? pGrunt : m_pPlayer);
        pAxe->StickInto(pBody, CRntString("Spine"));
        EXPECT_FLOAT_EQ(pAxe->m_fStickTime, c.bEnemyAxe ? 0.05f : 1.0f);
        // 3 x 0.25 = 0.75 s is still short of 1 s, and the fourth step reaches it. The enemy's
        // 0.05 s is over in the first step, so its loop does not run.
        for (int32_t i = 0; i < c.iStepsStuck; ++i) {
            pAxe->Update(0.25f);
            EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_STUCK);
        }
        pAxe->Update(0.25f);
        EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_FALLING);
        EXPECT_TRUE(pAxe->m_bFlying);
        // A falling axe keeps flying but no longer hits anyone, and it forgets the node it was
        // stuck in.
        EXPECT_FALSE(pAxe->m_bHitEntities);
        EXPECT_TRUE(pAxe->m_sNodeName.IsEmpty());
        EXPECT_EQ(pAxe->m_vVelocity, CVector3D(0.0f, -100.0f, 0.0f));
    }
}

TEST_F(ThrowingWeaponTest, AnAxeFeedbackOfOneBouncesTheAxeWithoutDamage) {
    // The class gives "relax" a track whose property tells the axe how to react on contact. The
    // value 1 asks for a bounce.
    CCharClass* pClass = test_support::LoadClassSource(R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Varen Axe Reactionability"
range 0 59
prop "Axe Feedback" i 1
)");
    ASSERT_NE(pClass, nullptr);
    const CVector3D vAt(0.0f, 200.0f, 0.0f);
    CTestLife* pLife = Target("Grunt01", vAt, "Enemies");
    CEntity* pGrunt = pLife->GetOwner();
    pGrunt->SetCharClass(pClass, CRntString("Grunt"));
    auto* pAnimation = Add<CAnimationComponent>(pGrunt, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    // The action has to be playing, since the weapon reads the track from the animation that is
    // running.
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    CAxeMovement* pAxe = Weapon<CAxeMovement>("Axe01", vAt, "Players");
    pAxe->m_iAxeState = CAxeMovement::E_AXE_THROWN;
    pAxe->m_vVelocity = CVector3D(100.0f, -400.0f, 0.0f);
    pAxe->Update(0.1f);
    EXPECT_TRUE(pLife->m_Hits.empty());
    EXPECT_FALSE(pAxe->m_bHitEntities);
    // The fall of 400 is turned round and halved: -400 becomes 200 upwards.
    EXPECT_FLOAT_EQ(pAxe->m_vVelocity.y, 200.0f);
    // A rebound is not counted as a hit on the entity. Further contacts are stopped by the hit
    // switch instead.
    EXPECT_FALSE(pAxe->WasHit(pGrunt));
    // The class is deleted while the target lives on until TearDown, so the target has to let go
    // of it first.
    pGrunt->SetCharClass(nullptr, CRntString());
    base::mem::Delete(pClass);
}

// Follows a whole throw, out, back and into the hand, with the player walking along. Each catch
// gives back one piece of ammunition, up to the maximum.
TEST_F(ThrowingWeaponTest, ABoomerangThrown1500TurnsBackAndGivesItsAmmunitionBackUpToTheMaximum) {
    auto* pInventory = Add<CInventoryComponent>(m_pPlayer, "INVENTORY");
    auto* pAttack = Add<CPlayerAttackComponent>(m_pPlayer, "ATTACK");
    m_pPlayer->UpdateComponentCache();
    // Binding comes after the cache is rebuilt, so that the attack component finds the inventory
    // from which it counts the ammunition.
    pAttack->BindSiblings();
    pInventory->SetItemAmount(CRntString("ITEM_MAX_SECONDARY_WEAPON_AMMUNITION"), 3.0f, false);
    // The maximum is 3. From 1 the catch gives 2, while from 3 it would give 4 and is held at 3.
    const struct {
        float fAmmo;
        int32_t iExpected;
    } cases[] = {{1.0f, 2}, {3.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fAmmo);
        pInventory->SetItemAmount(CRntString("ITEM_SECONDARY_WEAPON_AMMUNITION"), c.fAmmo, false);
        m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
        ASSERT_EQ(pAttack->GetCurrentAmmo(), int32_t(c.fAmmo));
        // The boomerang has to find this component to give the ammunition back. Checking it here
        // makes a faulty setup fail before the flight starts.
        ASSERT_EQ(CPlayerAttackComponent::From(m_pPlayer->GetCachedComponent(E_CACHED_ATTACK)), pAttack);
        CBoomerangMovement* pBoomerang = Weapon<CBoomerangMovement>("Glaive01", CVector3D(0.0f, 100.0f, 0.0f));
        EXPECT_EQ(pBoomerang->m_fMass, 5.0f);
        pBoomerang->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        pBoomerang->SetSpeed(1500.0f);
        int32_t iOut = 0;
        // The limit of 100 steps keeps a boomerang that never turns from hanging the test.
        while (pBoomerang->m_iBoomerangState == CBoomerangMovement::E_BOOMERANG_OUT && iOut < 100) {
            pBoomerang->Update(0.1f);
            // The player moves 20 a step. At the eleventh update he is at x 200, so the boomerang
            // at 1650 is less than 1500 away from him. Turning there shows that the distance is
            // counted from the throw and not from the player.
            m_pPlayer->StorePosition(m_pPlayer->GetPosition() + CVector3D(20.0f, 0.0f, 0.0f));
            ++iOut;
        }
        // 150 a step: the eleventh step is the first past 1500.
        EXPECT_EQ(iOut, 11);
        EXPECT_EQ(pBoomerang->m_iBoomerangState, CBoomerangMovement::E_BOOMERANG_RETURN);
        // The way out has left its points behind, more than ten of them. They are there to lead it
        // back round obstacles.
        EXPECT_GT(pBoomerang->m_lPath.GetCount(), 10);
        CEntity* pEntity = pBoomerang->GetOwner();
        for (int32_t i = 0; i < 40 && !pEntity->IsFrozen(); ++i) {
            pBoomerang->Update(0.1f);
            if (!pEntity->IsFrozen()) {
                // Without walls the way back is the player alone (gone once reached).
                EXPECT_LE(pBoomerang->m_lPath.GetCount(), 1);
            }
        }
        EXPECT_TRUE(pEntity->IsFrozen());
        EXPECT_EQ(pAttack->GetCurrentAmmo(), c.iExpected);
        // Clears the caught boomerang away before the next round makes another "Glaive01".
        m_pManager->DestroyPendingEntities();
    }
}

// The boomerang starts at (500, 100) and the player stands at the origin. The straight line
// between them crosses x 250 at y 50, below the wall's top at 200, so the stored points have to be
// used.
TEST_F(ThrowingWeaponTest, AReturningBoomerangBehindAWallFollowsItsPoints) {
    // A wall at x 250 rising to y 200 (at depth 0) between the boomerang and the player.
    auto* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
    pWall->InitTriangle(CVector3D(250.0f, -4000.0f, -4000.0f), CVector3D(250.0f, -4000.0f, 4000.0f),
                        CVector3D(250.0f, 200.0f, 0.0f));
    pWall->SetKind(CScenarioPoly::E_KIND_DEFAULT);
    m_pScenario->AddPolygon(pWall);
    m_pScenario->BuildSpatialNodes();
    m_pPlayer->StorePosition(CVector3D());
    const struct {
        const char* szCase;
        CVector3D vFirst, vSecond;
        int32_t iCount;  // points left after one step of 100, the player's appended
        CVector3D vHead;
    } cases[] = {
        // Over the wall the first two see each other: the first goes, the boomerang climbs to the second.
        {"points that see each other", CVector3D(500.0f, 400.0f, 0.0f), CVector3D(0.0f, 400.0f, 0.0f), 2,
         CVector3D(0.0f, 400.0f, 0.0f)},
        // Below its top they do not: the first stays until it is reached (within 100).
        {"points the wall parts", CVector3D(400.0f, 150.0f, 0.0f), CVector3D(100.0f, 150.0f, 0.0f), 2,
         CVector3D(100.0f, 150.0f, 0.0f)},
    };
    // In the first case the line between the points passes the wall at y 400, above its top. In
    // the second it crosses at y 150 and is blocked. There the first point is about 112 away, and
    // a step of 100 brings the boomerang within reach of it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        CBoomerangMovement* pBoomerang = Weapon<CBoomerangMovement>("Glaive01", CVector3D(500.0f, 100.0f, 0.0f));
        InScenario(pBoomerang);
        CEntity* pEntity = pBoomerang->GetOwner();
        pBoomerang->SetSpeed(1000.0f);
        pBoomerang->m_lPath.PushBack(c.vFirst);
        pBoomerang->m_lPath.PushBack(c.vSecond);
        // The state and the points are set by hand to skip the way out, so the path holds exactly
        // these two points.
        pBoomerang->m_iBoomerangState = CBoomerangMovement::E_BOOMERANG_RETURN;
        pBoomerang->Update(0.1f);
        ASSERT_EQ(pBoomerang->m_lPath.GetCount(), c.iCount);
        EXPECT_EQ(pBoomerang->m_lPath.GetHead()->m_value, c.vHead);
        EXPECT_EQ(pBoomerang->m_lPath.GetTail()->m_value, CVector3D()) << "the player's position is appended";
        EXPECT_GT(pEntity->GetPosition().y, 100.0f) << "it flies to its points, not straight to the player";
        // Undoes InScenario before the entity is destroyed. TearDown walks the list of plain
        // pointers and would otherwise use a deleted entity; the last entry is the one added in
        // this round.
        m_pScenario->RemoveEntity(pEntity);
        pEntity->SetScenario(nullptr);
        m_InScenario.pop_back();
        pEntity->Destroy();
        m_pManager->DestroyPendingEntities();
    }
}

// The feedback property throws the boomerang upwards and against its flight. It has then left the
// cycle of going out and coming back, and its life time ends it.
TEST_F(ThrowingWeaponTest, AGlaiveFeedbackOfOneSendsTheBoomerangUpAndNeverBack) {
    CCharClass* pClass = test_support::LoadClassSource(R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Dorwin Glaive Reactionability"
range 0 59
prop "Glaive Feedback" i 1
)");
    ASSERT_NE(pClass, nullptr);
    const CVector3D vAt(0.0f, 200.0f, 0.0f);
    CTestLife* pLife = Target("Grunt01", vAt, "Enemies");
    CEntity* pGrunt = pLife->GetOwner();
    pGrunt->SetCharClass(pClass, CRntString("Grunt"));
    auto* pAnimation = Add<CAnimationComponent>(pGrunt, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    CBoomerangMovement* pBoomerang = Weapon<CBoomerangMovement>("Glaive01", vAt, "Players");
    pBoomerang->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    pBoomerang->SetSpeed(1500.0f);
    pBoomerang->Update(0.05f);
    EXPECT_EQ(pBoomerang->m_iBoomerangState, CBoomerangMovement::E_BOOMERANG_FREE);
    EXPECT_TRUE(pLife->m_Hits.empty());
    EXPECT_FALSE(pBoomerang->m_bHitEntities);
    // The free flight gets its own limit of 3 s, since no catch will end it any more.
    EXPECT_EQ(pBoomerang->m_fLifeTime, 3.0f);
    // The velocity is checked against ranges: 500 to 800 upwards, and backwards in x by at most
    // the 1500 it was thrown with.
    EXPECT_GE(pBoomerang->m_vVelocity.y, 500.0f);
    EXPECT_LE(pBoomerang->m_vVelocity.y, 800.0f);
    EXPECT_LE(pBoomerang->m_vVelocity.x, 0.0f);
    EXPECT_GE(pBoomerang->m_vVelocity.x, -1500.0f);
    // Free flight until its life time ends; it never turns back.
    CEntity* pEntity = pBoomerang->GetOwner();
    // 31 steps of 0.1 s make 3.1 s, just enough to pass the 3 s. The state is checked after each
    // step, so even a short return would be noticed.
    for (int32_t i = 0; i < 31 && !pEntity->IsFrozen(); ++i) {
        pBoomerang->Update(0.1f);
        EXPECT_EQ(pBoomerang->m_iBoomerangState, CBoomerangMovement::E_BOOMERANG_FREE);
    }
    EXPECT_TRUE(pEntity->IsFrozen());
    pGrunt->SetCharClass(nullptr, CRntString());
    base::mem::Delete(pClass);
    m_pManager->DestroyPendingEntities();
}

// A body at the origin whose model has the nodes a weapon may stick in, and the
// ones it never takes: "Nw4cRoot" (the origin), "DC_Hit" (2 along x), "Tail" (10
// up), "Spine" (30 up) and "Head" (90 up).
const char* const kBodyModel = R"(model
mesh
box 1 1 1
material Skin
node 0 0 0  0 0 0  1 1 1
node 2 0 0  0 0 0  1 1 1
node 0 10 0  0 0 0  1 1 1
node 0 30 0  0 0 0  1 1 1
node 0 60 0  0 0 0  1 1 1
bone Nw4cRoot - 0 0
bone DC_Hit Nw4cRoot 1 0
bone Tail Nw4cRoot 2 0
bone Spine Nw4cRoot 3 0
bone Head Spine 4 0
)";

// "relax" lets damage in; "guard" says "Ignore Damage"; "grab" holds what hits it.
const char* const kBodyClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim guard 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Ignore Damage"
range 0 59
anim grab 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Varen Axe Attached"
range 0 59
prop ImpulseX f 300
prop ImpulseY f 200
)";

// Adds what a weapon needs to stick: an engine with a scene manager, a body with a real model and
// named nodes, and a class whose actions tell the weapon how to behave. A test picks the action
// for the body and may change it with Play in mid-flight.
class WeaponIntoBodyTest : public ThrowingWeaponTest {
protected:
    // The engine and the model file have to be ready before Body is called, because that is where
    // the model is loaded.
    void SetUp() override {
        ThrowingWeaponTest::SetUp();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_Files.Put("RoomA/body.bcmdl", rmodel_test::BuildModelFile(kBodyModel));
        m_pClass = test_support::LoadClassSource(kBodyClass);
        ASSERT_NE(m_pClass, nullptr);
    }
    // The body lets go of the class, the world and its entities go, and then the class is deleted.
    // The engine is shut down last, as the entities' models still need it until then. A test that
    // destroys the body itself must set m_pBody to null.
    void TearDown() override {
        if (m_pBody != nullptr) m_pBody->SetCharClass(nullptr, CRntString());
        ThrowingWeaponTest::TearDown();
        base::mem::Delete(m_pClass);
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // The body "Grunt01" of the enemies at the origin, playing the action; its test life.
    CTestLife* Body(const char* szAction) {
        CTestLife* pLife = Target("Grunt01", CVector3D(), "Enemies");
        m_pBody = pLife->GetOwner();
        auto* pModel = Add<CModelUpdaterComponent>(m_pBody, "MODELUPDATER");
        EXPECT_TRUE(pModel->LoadModel(CRntString("RoomA/body.bcmdl"), CRntString()));
        m_pBody->SetCharClass(m_pClass, CRntString("Grunt"));
        m_pAnim = Add<CAnimationComponent>(m_pBody, "ANIMATION");
        m_pAnim->PopulateActions("DEFAULT");
        // Starts the action once the class is set and its actions are filled in; before that there
        // would be nothing to find by name.
        Play(szAction);
        return pLife;
    }
    // Starting another action also ends the tracks of the old one. That is how the tests end a
    // grab or let damage in again.
    void Play(const char* szAction) { EXPECT_NE(m_pAnim->SetAction(CRntString(szAction), true, true, false), nullptr); }
    // A boomerang of the players flying +x from the origin, with its two effects.
    CBoomerangMovement* Boomerang(bool bCharged, const char* szName = "Glaive01") {
        // The effects are registered before the siblings are bound, so the boomerang can find them
        // by name at that moment.
        CBoomerangMovement* pBoomerang = Weapon<CBoomerangMovement>(szName, CVector3D(), "Players");
        auto* pEffects = Add<CFXComponent>(pBoomerang->GetOwner(), "FX");
        for (const char* szEffect : {CBoomerangMovement::kTrailEffect, CBoomerangMovement::kConcentrateEffect}) {
            m_Effects.push_back(
                std::make_unique<weapons_test::CRecordingEffect>(0xFFFF0300u + uint32_t(m_Effects.size())));
            pEffects->SetNamedEffect(szEffect, m_Effects.back().get());
        }
        pBoomerang->BindSiblings();
        pBoomerang->m_bCharged = bCharged;
        pBoomerang->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        pBoomerang->SetSpeed(1500.0f);
        return pBoomerang;
    }
    // Gives the recording effect of a boomerang made by Boomerang. The casts are unchecked, so it
    // must not be used for a weapon whose effects come from elsewhere.
    weapons_test::CRecordingEffect* Effect(CBoomerangMovement* pBoomerang, const char* szName) const {
        auto* pEffects = static_cast<CFXComponent*>(pBoomerang->GetOwner()->GetComponentByName("FX"));
        return static_cast<weapons_test::CRecordingEffect*>(pEffects->FindEffect(szName));
    }

    // These two live as members, so they are in place before SetUp starts and go only after
    // TearDown has ended.
    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
    CCharClass* m_pClass = nullptr;
    CEntity* m_pBody = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    std::vector<std::unique_ptr<weapons_test::CRecordingEffect>> m_Effects;
};

TEST_F(WeaponIntoBodyTest, TheAxeSticksInTheNearestSpineHeadOrNeckNode) {
    CTestLife* pLife = Body("relax");
    CAxeMovement* pAxe = Weapon<CAxeMovement>("Axe01", CVector3D(0.0f, 5.0f, 0.0f), "Players");
    pAxe->SetInstigator(m_pPlayer);
    // The state is set by hand to skip the choice of a target. The axe then flies straight along
    // x.
    pAxe->m_iAxeState = CAxeMovement::E_AXE_THROWN;
    pAxe->m_vVelocity = CVector3D(100.0f, 0.0f, 0.0f);
    pAxe->m_DamageInfo.m_fDamage = 30.0f;
    pAxe->Update(0.05f);
    ASSERT_EQ(pLife->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(pLife->m_Hits[0].m_fDamage, 30.0f);
    // "Tail", "DC_Hit" and "Nw4cRoot" are nearer, but an axe sticks only in a spine, head or neck.
    EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_STUCK);
    // From its start at y 5 the root and "Tail" are 5 away, "Spine" 25 and "Head" 85. "Spine" is
    // thus the nearest of the nodes allowed, though not the nearest of all.
    EXPECT_EQ(pAxe->m_sNodeName, "Spine");
    EXPECT_EQ(pAxe->GetStuckEntity(), m_pBody);
    // Stuck, it rides the node: 50 along its x.
    pAxe->Update(0.05f);
    // The node is at (0, 30, 0), so 50 along its x axis gives (50, 30, 0).
    EXPECT_EQ(pAxe->GetOwner()->GetPosition(), CVector3D(50.0f, 30.0f, 0.0f));
}

// With the "grab" action the axe is held instead of stuck, and it is eased into place by the
// interpolation component. It takes the impulse for its later fall from the track at the moment of
// contact.
TEST_F(WeaponIntoBodyTest, AGrabberHoldsTheAxeEasedIntoItsHandAndLetsItFallWithItsImpulse) {
    Body("grab");
    CAxeMovement* pAxe = Weapon<CAxeMovement>("Axe01", CVector3D(0.0f, 5.0f, 0.0f), "Players");
    auto* pInterpolation = Add<CInterpolationComponent>(pAxe->GetOwner(), "INTERPOLATION");
    pAxe->SetInstigator(m_pPlayer);
    pAxe->m_iAxeState = CAxeMovement::E_AXE_THROWN;
    pAxe->m_vVelocity = CVector3D(100.0f, 0.0f, 0.0f);
    pAxe->Update(0.05f);
    EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_GRABBED);
    // The hand's name comes from the axe and not from a search for the nearest node; the body's
    // model has no node called that.
    EXPECT_EQ(pAxe->m_sNodeName, "DC_Grabber");
    // Stored now, because the track with ImpulseX and ImpulseY is no longer playing when the axe
    // is let go.
    EXPECT_EQ(pAxe->m_vReleaseImpulse, CVector3D(300.0f, 200.0f, 0.0f));
    EXPECT_EQ(pInterpolation->m_iPositionType, CInterpolationComponent::E_TYPE_EASE);
    EXPECT_FLOAT_EQ(pInterpolation->m_fPositionSpeed, 0.25f);
    EXPECT_FLOAT_EQ(pInterpolation->m_fPositionTimer, 2.0f);
    EXPECT_EQ(pInterpolation->m_iRotationType, CInterpolationComponent::E_TYPE_EASE);
    EXPECT_FLOAT_EQ(pInterpolation->m_fRotationSpeed, 0.1f);
    EXPECT_FLOAT_EQ(pInterpolation->m_fRotationTimer, 2.0f);
    // The grabber's event ends: the axe falls with the impulse, x turned for a grabber facing right.
    m_pBody->StoreTransform(CVector3D(), CVector3D(0.0f, 1.57f, 0.0f));
    // "relax" has no grab track, so the next update finds the hold ended. The body has been turned
    // by 1.57 about y by then, which makes the stored 300 along x a -300.
    Play("relax");
    pAxe->Update(0.05f);
    EXPECT_EQ(pAxe->m_iAxeState, CAxeMovement::E_AXE_FALLING);
    EXPECT_EQ(pAxe->m_vVelocity, CVector3D(-300.0f, 200.0f, 0.0f));
}

// The same contact with two outcomes. A charged boomerang is gone in the step in which it touches;
// a plain one clings to a node, glows and blows up after 2 s.
TEST_F(WeaponIntoBodyTest, AChargedBoomerangExplodesAtOnceAndAPlainOneSticksTwoSeconds) {
    const struct {
        const char* szCase;
        bool bCharged;
        const char* szAction;
        int32_t iStuckSteps;  // steps of 0.5 s it stays stuck before the blast (-1: it explodes on contact)
    } cases[] = {
        {"charged", true, "relax", -1},
        {"plain", false, "relax", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        CTestLife* pLife = Body(c.szAction);
        CBoomerangMovement* pBoomerang = Boomerang(c.bCharged);
        CEntity* pEntity = pBoomerang->GetOwner();
        pBoomerang->Update(0.05f);
        EXPECT_TRUE(pLife->m_Hits.empty()) << "a body with a model takes the blast, not the boomerang";
        if (c.iStuckSteps < 0) {
            EXPECT_TRUE(pEntity->IsFrozen());
        } else {
            EXPECT_EQ(pBoomerang->m_iBoomerangState, CBoomerangMovement::E_BOOMERANG_STUCK);
            // The root at the origin and "DC_Hit" at x 2 are nearer but barred by their names. Of
            // the rest, "Tail" at y 10 comes before "Spine" at y 30.
            EXPECT_EQ(pBoomerang->m_sNodeName, "Tail") << "the nearest node not named DC_ nor Nw4cRoot";
            EXPECT_EQ(pBoomerang->GetHolder(), m_pBody);
            EXPECT_FLOAT_EQ(pBoomerang->m_fStuckTime, 2.0f);
            EXPECT_TRUE(Effect(pBoomerang, CBoomerangMovement::kConcentrateEffect)->m_bEmitting) << "stuck, it glows";
            EXPECT_FALSE(Effect(pBoomerang, CBoomerangMovement::kTrailEffect)->m_bEmitting);
            // Three steps make 1.5 s of the 2 s. The position is the node's own, (0, 10, 0),
            // without the offset of 50 that the axe has.
            for (int32_t i = 0; i < c.iStuckSteps; ++i) {
                pBoomerang->Update(0.5f);
                ASSERT_FALSE(pEntity->IsFrozen()) << i;
                EXPECT_EQ(pEntity->GetPosition(), CVector3D(0.0f, 10.0f, 0.0f));
            }
            // The fourth step reaches 2.0 s, and the blast takes the boomerang with it.
            pBoomerang->Update(0.5f);
            EXPECT_TRUE(pEntity->IsFrozen());
        }
        // The next round makes a new "Grunt01", so this one has to go completely. Setting the
        // pointer to null keeps TearDown from touching the destroyed body.
        m_pBody->SetCharClass(nullptr, CRntString());
        m_pBody->Destroy();
        m_pBody = nullptr;
        m_pManager->DestroyPendingEntities();
    }
}

// When its 2 s are up, the boomerang asks whether the body would take the damage. While the answer
// is no it puts the blast off by 0.25 s at a time, so the blast is not wasted.
TEST_F(WeaponIntoBodyTest, AStuckBoomerangWaitsAQuarterSecondMoreWhileTheBodyIgnoresDamage) {
    Body("guard");
    CBoomerangMovement* pBoomerang = Boomerang(false);
    CEntity* pEntity = pBoomerang->GetOwner();
    pBoomerang->Update(0.05f);
    ASSERT_EQ(pBoomerang->m_iBoomerangState, CBoomerangMovement::E_BOOMERANG_STUCK);
    // 4 x 0.5 = 2.0 s uses up the whole stuck time. The timer then shows 0.25, the first delay,
    // instead of a blast.
    for (int32_t i = 0; i < 4; ++i) pBoomerang->Update(0.5f);
    EXPECT_FALSE(pEntity->IsFrozen());
    EXPECT_FLOAT_EQ(pBoomerang->m_fStuckTime, 0.25f);
    pBoomerang->Update(0.25f);
    EXPECT_FALSE(pEntity->IsFrozen()) << "still ignoring damage: another quarter";
    // With "relax" the body takes damage again. The blast does not come at once but when the
    // running quarter is over.
    Play("relax");
    pBoomerang->Update(0.25f);
    EXPECT_TRUE(pEntity->IsFrozen());
}

TEST_F(WeaponIntoBodyTest, TheTrailShowsOnlyWhileTheBoomerangFliesOutOrBack) {
    CBoomerangMovement* pBoomerang = Boomerang(false);
    pBoomerang->GetOwner()->StorePosition(CVector3D(0.0f, 500.0f, 0.0f));
    weapons_test::CRecordingEffect* pTrail = Effect(pBoomerang, CBoomerangMovement::kTrailEffect);
    weapons_test::CRecordingEffect* pGlow = Effect(pBoomerang, CBoomerangMovement::kConcentrateEffect);
    pBoomerang->m_iBoomerangState = CBoomerangMovement::E_BOOMERANG_HELD;
    // Setting up the boomerang may already have switched the effect, so later counts are compared
    // with this value and not with 0.
    const int iSwitches = pTrail->m_iSwitches;
    pBoomerang->Update(0.05f);
    EXPECT_FALSE(pTrail->m_bEmitting);
    EXPECT_EQ(pTrail->m_iSwitches, iSwitches) << "off from the start: nothing to switch";
    pBoomerang->m_iBoomerangState = CBoomerangMovement::E_BOOMERANG_OUT;
    pBoomerang->Update(0.05f);
    // The second step in the same state is the one that matters: setting the effect again in each
    // frame would raise the count to two.
    pBoomerang->Update(0.05f);
    EXPECT_TRUE(pTrail->m_bEmitting);
    EXPECT_EQ(pTrail->m_iSwitches, iSwitches + 1) << "switched once, not every frame";
    // The way back counts as flight too, so the trail must stay on through the change of state.
    pBoomerang->TurnBack();
    pBoomerang->Update(0.05f);
    EXPECT_TRUE(pTrail->m_bEmitting);
    EXPECT_FALSE(pGlow->m_bEmitting) << "an uncharged flight does not glow";
    pBoomerang->m_iBoomerangState = CBoomerangMovement::E_BOOMERANG_IDLE;
    pBoomerang->Update(0.05f);
    EXPECT_FALSE(pTrail->m_bEmitting);

    // A charged one glows from its first step, switched on once.
    CBoomerangMovement* pCharged = Boomerang(true, "Glaive02");
    // Placed 1000 below the first boomerang, so the two stay clear of each other.
    pCharged->GetOwner()->StorePosition(CVector3D(0.0f, -500.0f, 0.0f));
    weapons_test::CRecordingEffect* pChargedGlow = Effect(pCharged, CBoomerangMovement::kConcentrateEffect);
    // Taken after the charge was set but before the first step, so the one switch counted below
    // belongs to the flight itself.
    const int iGlowSwitches = pChargedGlow->m_iSwitches;
    pCharged->Update(0.05f);
    pCharged->Update(0.05f);
    EXPECT_TRUE(pChargedGlow->m_bEmitting);
    EXPECT_EQ(pChargedGlow->m_iSwitches, iGlowSwitches + 1);
}

}  // namespace
