// Shock waves: growth, lingering and the end of the wave entity, the once-only
// hit, the faction lists a mask scans, the floor wave's side and airborne
// rules, the event's keys, and the AI attack's wave event. The source "Grunt01"
// stands at x 0 facing +x; targets stand on the x axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/mem/Memory.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/enemy/FloorShockWaveComponent.h"
#include "game/components/combat/enemy/ShockWaveComponent.h"
#include "game/components/combat/enemy/ShockwaveInfo.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A yaw of pi/2, which makes an entity look along +x. The cone test confirms it through the wave's
// own direction, whose x must come out as 1.
constexpr float kFacingRight = 1.5707964f;

// Each test fills a record with Info, turns it into a wave with Spawn, then calls Update by hand
// with frame times it chooses. The test lives record the hits they are sent, so a test reads the
// outcome from m_Hits rather than from lost health. The player at x 100 and the extra targets all
// stand within the radius of 300 that the hit tests use, so distance alone never explains a miss
// there.
class ShockWaveTest : public AiWorld {
protected:
    // The base setup has to run first: the lines after it already use Make, the player and the
    // player's life.
    void SetUp() override {
        AiWorld::SetUp();
        m_pSource = Make("Grunt01", 0.0f);
        m_pSource->SetDirection(CVector3D(0.0f, kFacingRight, 0.0f));
        Add<CFactionComponent>(m_pSource, "FACTION")->SetFaction(CRntString("Enemies"));
        m_pPlayer->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));
        Add<CFactionComponent>(m_pPlayer, "FACTION")->SetFaction(CRntString("Players"));
        // A taken hit is what puts a target on the wave's once-only list. With a refused result
        // the wave would try again at each update and the counts of 1 below would not hold.
        m_pPlayerLife->m_iForcedResult = CLifeComponent::E_HIT_TAKEN;
    }
    // The faction registry is a singleton, so it is destroyed here to keep one test's lists out of
    // the next. It goes after the base world, whose entities carry the faction components.
    void TearDown() override {
        AiWorld::TearDown();
        CFactionRegistry::DestroyInstance();
    }
    // A target at x of the faction with a test life that takes every hit.
    CTestLife* Target(const char* szName, float fX, const char* szFaction) {
        CEntity* pEntity = Make(szName, fX);
        Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString(szFaction));
        CTestLife* pLife = Add<CTestLife>(pEntity, "LIFE");
        // The state is forced because this target is built by hand, and it must be alive before
        // the first wave update.
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        pLife->m_iForcedResult = CLifeComponent::E_HIT_TAKEN;
        return pLife;
    }
    // Fills a record for a wave by Grunt01 with damage 10 and faction mask 1, which for this
    // source reaches the player's list but not its own. The hit tests pass a time of 0, so the
    // radius is full at the first update and the result does not depend on the frame time.
    SShockwaveInfo Info(float fRadius, float fTime, float fLinger, const char* szClass = "CShockWaveComponent") {
        SShockwaveInfo info;
        info.m_fRadius = fRadius;
        info.m_fTime = fTime;
        info.m_fTimeAtMaxRadius = fLinger;
        info.m_iFactionMask = 1;
        info.m_Damage.m_fDamage = 10.0f;
        info.m_sComponentClass = szClass;
        // The record refers to the source weakly, so it neither owns Grunt01 nor keeps it alive.
        info.m_Source.Assign(m_pSource->GetWeakRefTarget());
        return info;
    }
    // Returns the wave component; GetOwner leads back to the entity. The result is null when the
    // class named in the record cannot be made, and the EXPECT here looks only at the entity, so a
    // test that names an unknown class calls SpawnShockWave itself.
    CShockWaveComponent* Spawn(const SShockwaveInfo& info) {
        CEntity* pWave = SpawnShockWave(info, m_pSource);
        EXPECT_NE(pWave, nullptr);
        return CShockWaveComponent::Of(pWave);
    }

    CEntity* m_pSource = nullptr;
};

// The radius rises linearly: 300 over 0.5 s gives 150 after 0.25 s and 300 after 0.5 s. The linger
// of 0.2 s is then used up by two steps of 0.1 s, so the wave ends 0.7 s after its start.
TEST_F(ShockWaveTest, TheWaveGrowsLingersAndThenGoes) {
    CShockWaveComponent* pWave = Spawn(Info(300.0f, 0.5f, 0.2f));
    ASSERT_NE(pWave, nullptr);
    CEntity* pEntity = pWave->GetOwner();
    // Taken while the entity still lives. After DestroyPendingEntities the raw pointer must not be
    // read, and only this weak pointer can show that the entity has gone.
    base::global::CWeakPtr<CEntity> alive(pEntity->GetWeakRefTarget());
    pWave->Update(0.25f);
    EXPECT_FLOAT_EQ(pWave->GetCurrentRadius(), 150.0f);
    pWave->Update(0.25f);
    EXPECT_FLOAT_EQ(pWave->GetCurrentRadius(), 300.0f);
    pWave->Update(0.1f);
    // Half of the linger has passed: the wave stays, at its full radius and without growing
    // further.
    EXPECT_FALSE(pEntity->IsFrozen());
    EXPECT_FLOAT_EQ(pWave->GetCurrentRadius(), 300.0f);
    pWave->Update(0.1f);  // "Time at Max Radius" is over
    // The end of the wave only freezes the entity. Its memory goes with the DestroyPendingEntities
    // call below, which is why the flag can still be read here.
    EXPECT_TRUE(pEntity->IsFrozen());
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(alive.Get(), nullptr);

    // From code a wave of time 0 is full at its first update.
    CShockWaveComponent* pAtOnce = Spawn(Info(300.0f, 0.0f, 1.0f));
    ASSERT_NE(pAtOnce, nullptr);
    pAtOnce->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(pAtOnce->GetCurrentRadius(), 300.0f);
}

// The two numbers are compared with each other and not with a fixed start, so the test does not
// depend on how many waves were made before it.
TEST_F(ShockWaveTest, TwoWavesInARowGetConsecutiveNumbers) {
    const std::string sFirst = SpawnShockWave(Info(10.0f, 1.0f, 0.0f), m_pSource)->GetName().CStr();
    const std::string sSecond = SpawnShockWave(Info(10.0f, 1.0f, 0.0f), m_pSource)->GetName().CStr();
    // rfind with position 0 can match only at the start of the name. The prefix has 10 characters,
    // so substr(10) below leaves the bare number for stoi.
    ASSERT_EQ(sFirst.rfind("ShockWave_", 0), 0u);
    EXPECT_EQ(std::stoi(sSecond.substr(10)), std::stoi(sFirst.substr(10)) + 1);
    // An unknown class leaves the entity without a wave.
    CEntity* pNone = SpawnShockWave(Info(10.0f, 1.0f, 0.0f, "CNoSuchWave"), m_pSource);
    // The entity is returned even though its class is unknown. A caller therefore has to check the
    // component, not just the entity, before using the wave.
    ASSERT_NE(pNone, nullptr);
    EXPECT_EQ(CShockWaveComponent::Of(pNone), nullptr);
}

// The player at x 100 is inside the full radius in both updates, but the first taken hit is
// remembered and the second update sends nothing.
TEST_F(ShockWaveTest, AnEntityTouchedInTwoFramesIsHitOnce) {
    CShockWaveComponent* pWave = Spawn(Info(300.0f, 0.0f, 1.0f));
    ASSERT_NE(pWave, nullptr);
    pWave->Update(0.1f);
    pWave->Update(0.1f);
    ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(m_pPlayerLife->m_Hits[0].m_fDamage, 10.0f);
    // The attacker named in the hit is the wave entity, not Grunt01.
    EXPECT_EQ(m_pPlayerLife->m_Hits[0].m_pAttacker, pWave->GetOwner());
    // A refused hit leaves the target for the next frames.
    CTestLife* pRefusing = Target("Player2", 50.0f, "Players");
    // A refused hit is not remembered, so two updates give two attempts, while the player, already
    // hit, stays at 1. The four updates use 0.4 s of the 1 s linger, so the wave is still there
    // for all of them.
    pRefusing->m_iForcedResult = CLifeComponent::E_HIT_REFUSED;
    pWave->Update(0.1f);
    pWave->Update(0.1f);
    EXPECT_EQ(pRefusing->m_Hits.size(), 2u);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    // The source itself is never hit.
    EXPECT_FALSE(pWave->HasHit(m_pSource));
}

// "Impact All" widens who is touched but not who is harmed: with mask 1 only the player takes the
// 10, and the enemy and the neutral crate get a hit of 0. Without it, a list outside the mask gets
// no hit at all.
TEST_F(ShockWaveTest, TheMaskChoosesTheListsAndWhoTakesTheDamage) {
    CTestLife* pEnemy = Target("Grunt02", -100.0f, "Enemies");
    CTestLife* pNeutral = Target("Crate01", 150.0f, "Neutral");
    SShockwaveInfo all = Info(300.0f, 0.0f, 1.0f);
    all.m_bImpactAll = true;
    // This wave still lingers during the second half of the test, but only the new wave is updated
    // there, so the counts grow by the new wave's hits alone.
    Spawn(all)->Update(0.1f);
    ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(m_pPlayerLife->m_Hits[0].m_fDamage, 10.0f);
    ASSERT_EQ(pEnemy->m_Hits.size(), 1u);
    // A hit of 0 damage is still sent and recorded, so the target can react to it without losing
    // life.
    EXPECT_FLOAT_EQ(pEnemy->m_Hits[0].m_fDamage, 0.0f);
    ASSERT_EQ(pNeutral->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(pNeutral->m_Hits[0].m_fDamage, 0.0f);

    // Mask 4 without "Impact All": only the enemies' list is scanned.
    SShockwaveInfo enemies = Info(300.0f, 0.0f, 1.0f);
    enemies.m_iFactionMask = 4;
    Spawn(enemies)->Update(0.1f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_EQ(pNeutral->m_Hits.size(), 1u);
    // The enemy's count goes from 1 to 2 because each wave keeps its own list of those it has hit;
    // being hit by the first wave does not shield it from the second.
    ASSERT_EQ(pEnemy->m_Hits.size(), 2u);
    EXPECT_FLOAT_EQ(pEnemy->m_Hits[1].m_fDamage, 10.0f);
}

// Seen from the source, the player lies along +x, Player2 a quarter turn up and Player3 directly
// behind. All three are within 300, so only the cone's angle of 0.5 can decide between them.
TEST_F(ShockWaveTest, AConeHitsOnlyAlongItsDirection) {
    CTestLife* pAbove = Target("Player2", 0.0f, "Players");
    // Make takes only an x, so the height is set afterwards.
    pAbove->GetOwner()->StorePosition(CVector3D(0.0f, 150.0f, 0.0f));
    CTestLife* pBehind = Target("Player3", -100.0f, "Players");
    SShockwaveInfo cone = Info(300.0f, 0.0f, 1.0f);
    cone.m_fAngle = 0.5f;
    CShockWaveComponent* pWave = Spawn(cone);
    EXPECT_NEAR(pWave->GetDirection().x, 1.0f, 1e-6f);
    pWave->Update(0.1f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_TRUE(pAbove->m_Hits.empty());
    EXPECT_TRUE(pBehind->m_Hits.empty());
    // Turned a quarter up ("Rotation" -pi/2 for a source facing right), it hits above only.
    cone.m_fRotation = -1.5707964f;
    Spawn(cone)->Update(0.1f);
    EXPECT_EQ(pAbove->m_Hits.size(), 1u);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
}

// For a floor wave the sign of the rotation picks a side: with the source facing +x, -1 keeps the
// left and spares the player at x 100. Player3 stands at x -50, on the kept side and nearer than
// Player2, so only being airborne can explain why it is missed.
TEST_F(ShockWaveTest, AFloorWaveSparesItsOtherSideAndTheAirborne) {
    CTestLife* pLeft = Target("Player2", -100.0f, "Players");
    CTestLife* pFlying = Target("Player3", -50.0f, "Players");
    Add<CMovementComponent>(pFlying->GetOwner(), "MOVEMENT")->SetAirborne(true);
    SShockwaveInfo floor = Info(300.0f, 0.0f, 1.0f, "CFloorShockWaveComponent");
    floor.m_fRotation = -1.0f;
    floor.m_fAngle = 0.1f;  // ignored: a floor wave is a sphere
    CShockWaveComponent* pWave = Spawn(floor);
    // Shows that the class name in the record chose the derived component.
    ASSERT_NE(dynamic_cast<CFloorShockWaveComponent*>(pWave), nullptr);
    pWave->Update(0.1f);
    EXPECT_TRUE(m_pPlayerLife->m_Hits.empty());  // on its right
    EXPECT_TRUE(pFlying->m_Hits.empty());
    EXPECT_EQ(pLeft->m_Hits.size(), 1u);
    // Rotation 0 keeps both sides.
    floor.m_fRotation = 0.0f;
    // A new wave with an empty hit list, so Player2 is hit a second time and the player for the
    // first. The airborne rule holds here too.
    Spawn(floor)->Update(0.1f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_EQ(pLeft->m_Hits.size(), 2u);
    EXPECT_TRUE(pFlying->m_Hits.empty());
}

// Reads one event into a record three ways: with a time, with "Floor Shockwave" switched off, and
// without a time.
TEST_F(ShockWaveTest, TheEventsKeysFillTheInfo) {
    CProps props;
    props.SetFloat(CRntString("Radius"), 200.0f);
    props.SetFloat(CRntString("Time"), 0.4f);
    props.SetFloat(CRntString("Damage"), 15.0f);
    props.SetInt(CRntString("Strength"), 2);
    props.SetString(CRntString("DamageType"), "FIRE");
    props.SetBool(CRntString("HaveToBeDeletedOnImpact"), true);
    SShockwaveInfo info;
    info.ReadFromEvent(props, m_pSource);
    EXPECT_EQ(std::string(info.m_sComponentClass.CStr()), "CFloorShockWaveComponent");  // no "Floor Shockwave"
    // The event carries no faction key, so the mask falls back to 1. A record that is not filled
    // keeps 0, as the last part of the test shows.
    EXPECT_EQ(info.m_iFactionMask, 1);
    EXPECT_EQ(info.m_Source.Get(), m_pSource);
    EXPECT_FLOAT_EQ(info.m_Damage.m_fDamage, 15.0f);
    EXPECT_EQ(info.m_Damage.m_iStrength, 2);
    // The damage type arrives as text and is stored as a number; "FIRE" becomes 3.
    EXPECT_EQ(info.m_Damage.m_iDamageType, 3);
    EXPECT_TRUE(info.m_bDeleteOnImpact);
    EXPECT_EQ(info.m_vPosition, m_pSource->GetPosition());
    // Copying must carry over the weak source and the nested damage record as well as the plain
    // values.
    SShockwaveInfo copy(info);
    EXPECT_EQ(copy.m_Source.Get(), m_pSource);
    EXPECT_FLOAT_EQ(copy.m_Damage.m_fDamage, 15.0f);

    // The same keys are used again with only this one added, so the change of class can come from
    // nothing else.
    props.SetBool(CRntString("Floor Shockwave"), false);
    SShockwaveInfo plain;
    plain.ReadFromEvent(props, m_pSource);
    EXPECT_EQ(std::string(plain.m_sComponentClass.CStr()), "CShockWaveComponent");

    // Without a time the record keeps its defaults.
    CProps timeless;
    // The radius is stored even without a time, but nothing after it is: the damage of 15 is left
    // out, the mask stays 0 and the source stays null.
    timeless.SetFloat(CRntString("Radius"), 200.0f);
    timeless.SetFloat(CRntString("Damage"), 15.0f);
    SShockwaveInfo idle;
    idle.ReadFromEvent(timeless, m_pSource);
    EXPECT_FLOAT_EQ(idle.m_fRadius, 200.0f);
    EXPECT_FLOAT_EQ(idle.m_Damage.m_fDamage, 0.0f);
    EXPECT_EQ(idle.m_iFactionMask, 0);
    EXPECT_EQ(idle.m_Source.Get(), nullptr);
}

// While the stored wave lives, a second event must not replace it. Once it has been destroyed,
// both getters give null without the attack being told.
TEST_F(ShockWaveTest, TheAttackEventSpawnsOneStoredWaveAtATime) {
    CAIAttackComponent* pAttack = Add<CAIAttackComponent>(m_pSource, "ATTACK");
    CProps props;
    props.SetFloat(CRntString("Radius"), 200.0f);
    props.SetFloat(CRntString("Time"), 0.4f);
    // With this key the new wave is also kept as the one that ends on impact, so both getters
    // return the same entity.
    props.SetBool(CRntString("HaveToBeDeletedOnImpact"), true);
    // Leaves the wave with a floor hit pending, which the component reports through
    // IsFloorHitPending.
    props.SetBool(CRntString("[FLOOR HIT] Spawn floor shockwave"), true);
    props.SetFloat(CRntString("[FLOOR HIT] Radius"), 80.0f);
    pAttack->OnCallback(CAIAttackComponent::kEventShockWave, props);
    CEntity* pWave = pAttack->GetLastShockWave();
    ASSERT_NE(pWave, nullptr);
    EXPECT_EQ(pAttack->GetShockWaveEndingOnImpact(), pWave);
    ASSERT_NE(CShockWaveComponent::Of(pWave), nullptr);
    EXPECT_TRUE(CShockWaveComponent::Of(pWave)->IsFloorHitPending());
    pAttack->OnCallback(CAIAttackComponent::kEventShockWave, props);  // the last one still lives
    EXPECT_EQ(pAttack->GetLastShockWave(), pWave);
    m_pManager->DestroyEntity(pWave);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(pAttack->GetLastShockWave(), nullptr);
    EXPECT_EQ(pAttack->GetShockWaveEndingOnImpact(), nullptr);
    // Without "Store Reference" a wave is made and not kept; without a time none is made.
    props.SetBool(CRntString("Store Reference"), false);
    // The earlier wave is gone by now, so the rule of one living wave cannot be what leaves the
    // getter null. The first event had no "Store Reference" key and was kept, so keeping the wave
    // is the default.
    pAttack->OnCallback(CAIAttackComponent::kEventShockWave, props);
    EXPECT_EQ(pAttack->GetLastShockWave(), nullptr);
}

}  // namespace
