// The enemy and boss projectiles: the slime's hurt or grab, the harpy arrow's
// deflection, the snakes' only target, the big snake's wait and dive, the
// larva's burst, the lamps' walls, floors, water and factions, and the past
// lord's shot left behind; the scaven out of its fur ball.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/global/GameTime.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/movers/AwkwardMorvanePastMovement.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/hazards/FurryScavenMovement.h"
#include "game/components/objects/hazards/HarpyArrowMovement.h"
#include "game/components/objects/hazards/HunchbackLampMovement.h"
#include "game/components/objects/hazards/MorvaneTurdMovement.h"
#include "game/components/objects/hazards/ReaverLarveMovement.h"
#include "game/components/objects/hazards/SuccubusBigSnakeMovement.h"
#include "game/components/objects/hazards/SuccubusSnakeProjectile.h"
#include "game/components/objects/hazards/WagonHunchbackLampMovement.h"
#include "game/components/objects/weapons/SlimeMovement.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/objects/hazards/HazardsTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The first hunter's magic with the active power set by hand.
class CForcedVarenMagic : public CVarenMagicComponent {
    DECLARE_TYPE(CForcedVarenMagic, CVarenMagicComponent)

public:
    void Force(int32_t iPower) { m_iActivePower = iPower; }
};

DEFINE_TYPE(CForcedVarenMagic) {}

class ProjectilesTest : public HazardsWorld {};

// ---- Slime

TEST_F(ProjectilesTest, ASlimeHurtsAPlayerOutOfGrabReachAndVanishes) {
    // The animation prefix decides the outcome. Each of the three named prefixes puts the hero out
    // of the grab's reach, so the slime hurts and goes; the empty prefix leaves the hero within
    // reach, and the slime neither hurts nor goes.
    const struct {
        const char* szPrefix;
        bool bHurts;
    } cases[] = {{"swim", true}, {"rope", true}, {"dive", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szPrefix);
        // Hero and slime are made anew for each case, with the prefix in their names, so no hit or
        // grab carries over to the next one.
        CEntity* pHero = Make((std::string("Hero") + c.szPrefix).c_str(), 0.0f);
        CTestLife* pLife = Add<CTestLife>(pHero, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        auto* pAnimation = Add<CAnimationComponent>(pHero, "ANIMATION");
        // Set by hand, so the case needs no character class and no running animation.
        pAnimation->m_sPrefix = c.szPrefix;
        auto* pMovement = Add<CPlayerMovement>(pHero, "MOVEMENT");
        // Binding comes after the life and animation components are added, so that they are there
        // to be found.
        pMovement->BindSiblings();
        CSlimeMovement* pSlime = Thrown<CSlimeMovement>((std::string("Slime") + c.szPrefix).c_str(), CVector3D());
        EXPECT_FALSE(pSlime->m_bCheckWater);
        pSlime->SetTarget(pHero);
        CVector3D vPoint, vNormal;
        pSlime->OnEntityImpact(pLife, vPoint, vNormal);
        // IsFrozen is how these tests see that an entity has been given up for destruction: it
        // stays readable until DestroyPendingEntities runs.
        EXPECT_EQ(pSlime->GetOwner()->IsFrozen(), c.bHurts);
        ASSERT_EQ(pLife->m_Hits.size(), c.bHurts ? 1u : 0u);
        if (c.bHurts) {
            // The test sets no damage on the slime, so 20, strength 1 and unbreakable are the
            // slime's own values for a target out of reach.
            EXPECT_FLOAT_EQ(pLife->m_Hits[0].m_fDamage, 20.0f);
            EXPECT_EQ(pLife->m_Hits[0].m_iStrength, 1);
            EXPECT_TRUE(pLife->m_Hits[0].m_bUnbreakable);
            EXPECT_EQ(pLife->m_Hits[0].m_pAttacker, pSlime->GetOwner());
        }
    }
    // Removes the slimes given up in the loop only now, after the last check that reads them.
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectilesTest, ASlimeTouchingAnotherEntityOnlyEnds) {
    CSlimeMovement* pSlime = Thrown<CSlimeMovement>("Slime01", CVector3D());
    // The slime is meant for the player but touches somebody else. The contact still uses the
    // slime up, while the entity it touched takes no damage.
    pSlime->SetTarget(m_pPlayer);
    CEntity* pOther = Make("Other01", 0.0f);
    CTestLife* pLife = Add<CTestLife>(pOther, "LIFE");
    CVector3D vPoint, vNormal;
    pSlime->OnEntityImpact(pLife, vPoint, vNormal);
    EXPECT_TRUE(pSlime->GetOwner()->IsFrozen());
    EXPECT_TRUE(pLife->m_Hits.empty());
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectilesTest, ASlimeHurtsTheLightHunter) {
    Classify(m_pPlayer, "varen");
    // Two things are set up here, the class "varen" and the light power. With them the slime hits
    // this player instead of grabbing, although no prefix puts the player out of reach.
    Add<CForcedVarenMagic>(m_pPlayer, "MAGIC")->Force(E_MAGIC_POWER_LIGHT);
    CSlimeMovement* pSlime = Thrown<CSlimeMovement>("Slime01", CVector3D());
    pSlime->SetTarget(m_pPlayer);
    CVector3D vPoint, vNormal;
    pSlime->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    // Not out of reach: a plain hit.
    EXPECT_FALSE(m_pPlayerLife->m_Hits[0].m_bUnbreakable);
    EXPECT_TRUE(pSlime->GetOwner()->IsFrozen());
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectilesTest, ADisabledSlimeDoesNotFly) {
    CSlimeMovement* pSlime = Thrown<CSlimeMovement>("Slime01", CVector3D());
    pSlime->m_vVelocity = CVector3D(100.0f, 0.0f, 0.0f);
    pSlime->SetEnabled(false);
    // A whole second passes while disabled and must not be made up later: once enabled, 0.5 s at
    // 100 a second moves the slime to exactly 50, not 150.
    pSlime->Update(1.0f);
    EXPECT_FLOAT_EQ(pSlime->GetOwner()->GetPosition().x, 0.0f);
    pSlime->SetEnabled(true);
    pSlime->Update(0.5f);
    EXPECT_NEAR(pSlime->GetOwner()->GetPosition().x, 50.0f, 1e-3f);
}

// ---- Harpy arrow

TEST_F(ProjectilesTest, AHarpyArrowStrikingTheLightHunterIsKnockedUpAndAway) {
    Add<CForcedVarenMagic>(m_pPlayer, "MAGIC")->Force(E_MAGIC_POWER_LIGHT);
    CHarpyArrowMovement* pArrow = Thrown<CHarpyArrowMovement>("Arrow01", CVector3D(-100.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(pArrow->m_fLifeTime, 5.0f);
    EXPECT_TRUE(pArrow->m_bOrientToFlight);
    pArrow->m_vVelocity = CVector3D(1000.0f, 0.0f, 0.0f);
    // One step of 0.05 s at 1000 a second takes the arrow from -100 to -50. It also gives the
    // arrow a last step, the 0.05 by which the force checked below is divided.
    pArrow->Update(0.05f);
    EXPECT_NEAR(pArrow->GetOwner()->GetPosition().x, -50.0f, 1e-2f);
    CVector3D vPoint, vNormal;
    pArrow->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    EXPECT_EQ(pArrow->m_iMode, CHarpyArrowMovement::E_MODE_DEFLECTED);
    // Unlike an arrow that simply hits and lands, a deflected one goes on flying. It spins instead
    // of turning along its path, so the orientation to the flight has to be off.
    EXPECT_TRUE(pArrow->m_bFlying);
    EXPECT_FALSE(pArrow->m_bOrientToFlight);
    EXPECT_FLOAT_EQ(pArrow->m_vSpin.x, 0.0075f);
    // The knock is a single force left on the movement's list rather than a new velocity.
    ASSERT_EQ(pArrow->m_lForces.GetCount(), 1);
    const CVector3D vForce = *pArrow->m_lForces.begin();
    // Up by 4000 to 5000 per step over the normalised y, sideways by 200 to 500.
    EXPECT_GT(vForce.y, 0.7f * 4000.0f / 0.05f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    // A deflected arrow takes no second hit.
    pArrow->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
}

TEST_F(ProjectilesTest, AHarpyArrowOnACreatureWithoutAModelOnlyHitsAndLands) {
    CHarpyArrowMovement* pArrow = Thrown<CHarpyArrowMovement>("Arrow01", CVector3D(-100.0f, 0.0f, 0.0f));
    CVector3D vPoint, vNormal;
    // The player has no model here, so there is no node for the arrow to stick to.
    pArrow->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    // Mode and flight are separate: the mode stays at its starting value because the arrow neither
    // stuck nor was deflected, while m_bFlying is cleared by the contact. The arrow is not given
    // up at once but left lying for a second.
    EXPECT_EQ(pArrow->m_iMode, CHarpyArrowMovement::E_MODE_FLYING);
    EXPECT_FALSE(pArrow->m_bFlying);
    EXPECT_FALSE(pArrow->GetOwner()->IsFrozen());
    EXPECT_FLOAT_EQ(pArrow->GetOwner()->GetDestroyCountdown(), 1.0f);
}

// ---- Snakes

TEST_F(ProjectilesTest, SnakesHurtOnlyTheirTarget) {
    CSuccubusSnakeProjectile* pSnake = Thrown<CSuccubusSnakeProjectile>("Snake01", CVector3D());
    // Hits are tested all along the flight, yet the snake still ends with the first contact that
    // counts, the one with its target.
    EXPECT_TRUE(pSnake->m_bContinuousHits);
    EXPECT_EQ(pSnake->m_iMaxFloorBounces, 0);
    pSnake->m_DamageInfo.m_fDamage = 10.0f;
    CEntity* pOther = Make("Other01", 0.0f);
    CTestLife* pOtherLife = Add<CTestLife>(pOther, "LIFE");
    pSnake->SetTarget(m_pPlayer);
    CVector3D vPoint, vNormal;
    // Touching somebody else must have no effect at all: no hit, and the snake is not used up,
    // unlike the slime, which ends on any entity in the same situation.
    pSnake->OnEntityImpact(pOtherLife, vPoint, vNormal);
    EXPECT_TRUE(pOtherLife->m_Hits.empty());
    EXPECT_FALSE(pSnake->GetOwner()->IsFrozen());
    pSnake->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(m_pPlayerLife->m_Hits[0].m_fDamage, 10.0f);
    EXPECT_TRUE(pSnake->GetOwner()->IsFrozen());
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectilesTest, ASnakeFlyingPastAnotherEntityHitsThePlayerOnly) {
    // The same rule as above, but through Update, so that the snake finds the contacts itself. It
    // starts at -300 and the other entity stands at -200, in its way.
    CSuccubusSnakeProjectile* pSnake = Thrown<CSuccubusSnakeProjectile>("Snake01", CVector3D(-300.0f, 0.0f, 0.0f));
    CEntity* pOther = Make("Other01", -200.0f);
    pOther->SetDimensions(CVector3D(40.0f, 40.0f, 40.0f));
    CTestLife* pOtherLife = Add<CTestLife>(pOther, "LIFE");
    // Alive and of the same size as the player, the other entity could be struck just as well;
    // what spares it is that it is not the target.
    pOtherLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pPlayer->SetDimensions(CVector3D(40.0f, 40.0f, 40.0f));
    pSnake->SetTarget(m_pPlayer);
    pSnake->m_vVelocity = CVector3D(1000.0f, 0.0f, 0.0f);
    // Each step covers 50, so six steps lead from -300 to 0 at most. The loop ends as soon as the
    // snake is given up, so it is not updated after its hit.
    for (int32_t i = 0; i < 6 && !pSnake->GetOwner()->IsFrozen(); ++i) pSnake->Update(0.05f);
    EXPECT_TRUE(pOtherLife->m_Hits.empty());
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_TRUE(pSnake->GetOwner()->IsFrozen());
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectilesTest, ABigSnakeKeepingItsWaitStaysInItsHost) {
    CEntity* pHost = Make("Succubus01", 300.0f);
    // The snake finds its host by this class. The host's entity name then turns up in m_sHostName.
    Classify(pHost, "succubus");
    CSuccubusBigSnakeMovement* pSnake = Thrown<CSuccubusBigSnakeMovement>("BigSnake01", CVector3D());
    // A negative timer means that no wait is running down: 50 steps of 0.1 s, five seconds in all,
    // leave the snake waiting. It was made at x 0 and is carried to its host's x of 300, at y -40.
    EXPECT_FLOAT_EQ(pSnake->m_fWaitTimer, -1.0f);
    for (int32_t i = 0; i < 50; ++i) pSnake->Update(0.1f);
    EXPECT_EQ(pSnake->m_iState, CSuccubusBigSnakeMovement::E_STATE_WAITING);
    EXPECT_EQ(pSnake->m_sHostName, CRntString("Succubus01"));
    EXPECT_FLOAT_EQ(pSnake->GetOwner()->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(pSnake->GetOwner()->GetPosition().y, -40.0f);
    // A positive timer does run down. The first step of 0.1 leaves 0.05 and the snake still waits;
    // the second takes it below zero and arms it.
    pSnake->m_fWaitTimer = 0.15f;
    pSnake->Update(0.1f);
    EXPECT_EQ(pSnake->m_iState, CSuccubusBigSnakeMovement::E_STATE_WAITING);
    pSnake->Update(0.1f);
    EXPECT_EQ(pSnake->m_iState, CSuccubusBigSnakeMovement::E_STATE_ARMED);
}

TEST_F(ProjectilesTest, ABigSnakeLaunchedLeftDivesAt1500WithAVelocityOf400) {
    CEntity* pHost = Make("Succubus01", 300.0f);
    Classify(pHost, "succubus");
    m_pPlayer->StorePosition(CVector3D(-2000.0f, 0.0f, 0.0f));
    CSuccubusBigSnakeMovement* pSnake = Thrown<CSuccubusBigSnakeMovement>("BigSnake01", CVector3D());
    // The state is set by hand to skip the wait and the arming. The throw time of 0.05 is shorter
    // than the step of 0.1, so a single update completes the throw and starts the flight.
    pSnake->m_iState = CSuccubusBigSnakeMovement::E_STATE_THROW_LEFT;
    pSnake->m_fThrowTime = 0.05f;
    pSnake->m_fLifeTime = 2.0f;
    pSnake->Update(0.1f);
    ASSERT_EQ(pSnake->m_iState, CSuccubusBigSnakeMovement::E_STATE_FLYING_LEFT);
    // The dive has a fixed slope, 1.25 across for 1 down, and is not aimed at the player.
    // Normalised it is about (-0.781, -0.625), so the velocity is about (-312, -250).
    const CVector3D d = CVector3D(-1.25f, -1.0f, 0.0f).GetNormalized();
    EXPECT_NEAR(pSnake->m_vVelocity.x, 400.0f * d.x, 1e-3f);
    EXPECT_NEAR(pSnake->m_vVelocity.y, 400.0f * d.y, 1e-3f);
    // The host counts as thrower and attacker, so the damage is put down to the succubus and not
    // to the snake.
    EXPECT_EQ(pSnake->GetThrower(), pHost);
    EXPECT_FLOAT_EQ(pSnake->m_DamageInfo.m_fDamage, 20.0f);
    EXPECT_EQ(pSnake->m_DamageInfo.m_pAttacker, pHost);
    const CVector3D vBefore = pSnake->GetOwner()->GetPosition();
    EXPECT_FLOAT_EQ(vBefore.y, -90.0f);
    pSnake->Update(0.1f);
    // The distance moved does not come from m_vVelocity: at 400 a second a step of 0.1 s would
    // cover 40, but the snake covers 150, or about (-117, -94). Velocity and travelling speed have
    // to be changed separately.
    const CVector3D vMoved = pSnake->GetOwner()->GetPosition() - vBefore;
    EXPECT_NEAR(vMoved.x, 150.0f * d.x, 1e-2f);
    EXPECT_NEAR(vMoved.y, 150.0f * d.y, 1e-2f);
    // Its life time runs out: every component hidden, gone a second later.
    for (int32_t i = 0; i < 20; ++i) pSnake->Update(0.1f);
    EXPECT_FLOAT_EQ(pSnake->GetOwner()->GetDestroyCountdown(), 1.0f);
}

// ---- Larva

TEST_F(ProjectilesTest, ALandedLarvaBurstsASecondAfterLanding) {
    CReaverLarveMovement* pLarva = Thrown<CReaverLarveMovement>("Larva01", CVector3D(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(pLarva->m_iMaxFloorBounces, 2);
    pLarva->SetTarget(m_pPlayer);
    // The burst needs a target and factions to aim its wave at; the next test leaves both unset
    // and gets no wave.
    pLarva->m_uTargetFactions = 1;
    // Stop is what lands the larva and starts its second on the ground; it returns true when it
    // has taken effect.
    EXPECT_TRUE(pLarva->Stop());
    EXPECT_TRUE(pLarva->m_bLanded);
    // Nine steps make 0.9 s, long enough for the swelling to be set up but short of the burst. The
    // step of 0.15 then takes the time to 1.05, past the full second.
    for (int32_t i = 0; i < 9; ++i) pLarva->Update(0.1f);
    EXPECT_FALSE(pLarva->GetOwner()->IsFrozen());
    EXPECT_TRUE(pLarva->m_bGrowSetUp);
    EXPECT_TRUE(Waves().empty());
    pLarva->Update(0.15f);
    EXPECT_TRUE(pLarva->GetOwner()->IsFrozen());
    // The waves are read before the pending entities are destroyed, because the record holds its
    // source weakly and the larva must still exist to be compared with it.
    const std::vector<SShockwaveInfo> waves = Waves();
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_FLOAT_EQ(waves[0].m_fRadius, 200.0f);
    EXPECT_FLOAT_EQ(waves[0].m_fTime, 0.25f);
    EXPECT_FLOAT_EQ(waves[0].m_Damage.m_fDamage, 5.0f);
    EXPECT_TRUE(waves[0].m_bDeleteOnImpact);
    EXPECT_EQ(waves[0].m_Source.Get(), pLarva->GetOwner());
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectilesTest, ALarvaWhoseTargetIsGoneBurstsWithoutAWave) {
    CReaverLarveMovement* pLarva = Thrown<CReaverLarveMovement>("Larva01", CVector3D(100.0f, 0.0f, 0.0f));
    CVector3D vPoint, vNormal;
    // No target was set, so even a direct contact with the player only ends the larva and leaves
    // no wave behind.
    pLarva->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    EXPECT_TRUE(pLarva->GetOwner()->IsFrozen());
    EXPECT_TRUE(Waves().empty());
    m_pManager->DestroyPendingEntities();
}

// ---- Lamps

TEST_F(ProjectilesTest, AHunchbackLampBouncesOffAWallAndBurstsOnAFloor) {
    CHunchbackLampMovement* pLamp = Thrown<CHunchbackLampMovement>("Lamp01", CVector3D(0.0f, 100.0f, 0.0f));
    EXPECT_TRUE(pLamp->m_bCheckWater);
    SetFaction(pLamp->GetOwner(), "Enemies");
    // Thrown has already bound the movement once, before the entity had a faction. Binding again
    // lets the lamp pick up the faction component just added, from which it works out whom the
    // burst may hurt.
    pLamp->BindSiblings();
    pLamp->SetInstigator(m_pPlayer);
    // The y part of the normal tells wall from floor: 0.4 is too steep to burst on, and 1 is level
    // ground. The lamp survives the first and bursts on the second.
    pLamp->OnCollision(CVector3D(), CVector3D(0.92f, 0.4f, 0.0f), false);
    EXPECT_FALSE(pLamp->GetOwner()->IsFrozen());
    EXPECT_TRUE(Waves().empty());
    pLamp->OnCollision(CVector3D(), CVector3D(0.0f, 1.0f, 0.0f), false);
    EXPECT_TRUE(pLamp->GetOwner()->IsFrozen());
    const std::vector<SShockwaveInfo> waves = Waves();
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0].m_sComponentClass, CRntString("CFloorShockWaveComponent"));
    // The lamp belongs to the enemies, so its wave is aimed at the players.
    EXPECT_EQ(waves[0].m_iFactionMask, CFactionComponent::E_FACTION_PLAYERS);
    EXPECT_FLOAT_EQ(waves[0].m_fRadius, 500.0f);
    EXPECT_FLOAT_EQ(waves[0].m_fTime, 0.3f);
    // The wave is put down to whoever threw the lamp, not to the lamp, which is given up at the
    // moment of the burst.
    EXPECT_EQ(waves[0].m_Source.Get(), m_pPlayer);
    m_pManager->DestroyPendingEntities();
}

TEST_F(ProjectilesTest, AHunchbackLampExpiringInWaterGoesThreeSecondsLaterWithoutBursting) {
    CHunchbackLampMovement* pLamp = Thrown<CHunchbackLampMovement>("Lamp01", CVector3D(0.0f, 100.0f, 0.0f));
    SetFaction(pLamp->GetOwner(), "Enemies");
    pLamp->BindSiblings();
    // The lamp is put in the water by hand; with the water check switched off, the updates have no
    // reason to look for real water and change that.
    pLamp->m_bInWater = true;
    pLamp->m_bCheckWater = false;
    pLamp->m_fLifeTime = 0.5f;
    // Ten steps make a full second, twice the life time, so the lamp expires well inside the loop.
    for (int32_t i = 0; i < 10; ++i) pLamp->Update(0.1f);
    EXPECT_FALSE(pLamp->GetOwner()->IsFrozen());
    // Any countdown above 0 and up to 3 will do, so the check does not depend on which of the
    // steps ended the life time.
    EXPECT_GT(pLamp->GetOwner()->GetDestroyCountdown(), 0.0f);
    EXPECT_LE(pLamp->GetOwner()->GetDestroyCountdown(), 3.0f);
    EXPECT_TRUE(Waves().empty());
}

TEST_F(ProjectilesTest, AWagonLampIgnoresWallsAndBurstsWithTheOtherSidesFaction) {
    // Each side's lamp must carry the mask of the other side; testing both shows that the mask
    // follows the faction and is not fixed.
    const struct {
        const char* szFaction;
        int32_t iMask;
    } cases[] = {{"Players", CFactionComponent::E_FACTION_ENEMIES}, {"Enemies", CFactionComponent::E_FACTION_PLAYERS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szFaction);
        CWagonHunchbackLampMovement* pLamp =
            Thrown<CWagonHunchbackLampMovement>((std::string("Lamp") + c.szFaction).c_str(), CVector3D());
        SetFaction(pLamp->GetOwner(), c.szFaction);
        pLamp->BindSiblings();
        // This wall faces along z, with the same y part of 0.4 as the hunchback lamp's wall. It
        // does not burst this lamp either.
        pLamp->OnCollision(CVector3D(), CVector3D(0.0f, 0.4f, 0.92f), false);
        EXPECT_FALSE(pLamp->GetOwner()->IsFrozen());
        pLamp->OnCollision(CVector3D(), CVector3D(0.0f, 1.0f, 0.0f), false);
        EXPECT_TRUE(pLamp->GetOwner()->IsFrozen());
        const std::vector<SShockwaveInfo> waves = Waves();
        ASSERT_EQ(waves.size(), 1u);
        EXPECT_EQ(waves[0].m_iFactionMask, c.iMask);
        m_pManager->DestroyPendingEntities();
        // The wave outlives the lamp that left it. Without removing it here, the second case would
        // count two waves instead of one.
        CGameManager::TEntityList entities;
        m_pManager->GetAllEntities(entities);
        for (CEntity* pEntity : entities) {
            if (CShockWaveComponent::Of(pEntity) != nullptr) m_pManager->DestroyEntity(pEntity);
        }
        m_pManager->DestroyPendingEntities();
    }
}

TEST_F(ProjectilesTest, AWagonLampFliesItsCurveAndKeepsItsVelocityOverAStepOfZero) {
    CWagonHunchbackLampMovement* pLamp = Thrown<CWagonHunchbackLampMovement>("Lamp01", CVector3D());
    pLamp->m_bCheckWater = false;
    pLamp->m_vCurveStart = CVector3D();
    // Halfway along the curve each end weighs a quarter and the control point a half: x = 0.5 * 50
    // + 0.25 * 100 = 50 and y = 0.5 * 100 = 50. The x velocity is 100, matching 50 covered in 0.5
    // s.
    pLamp->m_vCurveControl = CVector3D(50.0f, 100.0f, 0.0f);
    pLamp->m_vCurveEnd = CVector3D(100.0f, 0.0f, 0.0f);
    pLamp->m_fFlightTime = 1.0f;
    pLamp->Update(0.5f);
    EXPECT_NEAR(pLamp->GetOwner()->GetPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(pLamp->GetOwner()->GetPosition().y, 50.0f, 1e-3f);
    const CVector3D vVelocity = pLamp->m_vVelocity;
    EXPECT_NEAR(vVelocity.x, 100.0f, 1e-3f);
    // Dividing no distance by no time would give NaN, and the NaN would then spread into
    // everything worked out from the velocity. A step of zero has to leave the last velocity as it
    // was.
    pLamp->Update(0.0f);
    EXPECT_FALSE(std::isnan(pLamp->m_vVelocity.x));
    EXPECT_FLOAT_EQ(pLamp->m_vVelocity.x, vVelocity.x);
    // Without a faction the curve's end does not burst it.
    pLamp->Update(0.6f);
    EXPECT_FALSE(pLamp->GetOwner()->IsFrozen());
    EXPECT_TRUE(Waves().empty());
}

}  // namespace

namespace {

// ---- The past lord's shot

// The shot's class: its movement and the two launch actions.
const char* const kTurdClass = R"(
class morvaneturd
component MOVEMENT CMorvaneTurdMovement 0 0
component ANIMATION CAnimationComponent 0 0
anim looprightinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim loopleftinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

class TurdTest : public HazardsWorld {
protected:
    // The class registered by the test is not among those the world deletes. The manager holding
    // it goes last, once the world has dropped the entities made from it.
    void TearDown() override {
        HazardsWorld::TearDown();
        CCharClassManager::DestroyInstance();
    }
};

TEST_F(TurdTest, AShotThePlayerLeftBehindNoLongerHoldsTheLaunchesBack) {
    CCharClass* pClass = test_support::LoadClassSource(kTurdClass);
    ASSERT_NE(pClass, nullptr);
    // The boss makes its shot from the class of this name, so the class has to be registered
    // before the boss is updated.
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("morvaneturd"), pClass));
    CEntity* pBossEntity = Make("BossA", 0.0f);
    auto* pBoss = Add<CAwkwardMorvanePastMovement>(pBossEntity, "MOVEMENT");
    pBoss->BindSiblings();
    // Near the boss: the shot is remembered and holds the next launch back.
    m_pPlayer->StorePosition(CVector3D(300.0f, 0.0f, 0.0f));
    // A single frame is enough for the boss to launch and remember its shot.
    pBoss->Update(1.0f / 30.0f);
    CEntity* pShot = pBoss->GetLastShot();
    ASSERT_NE(pShot, nullptr);
    CMorvaneTurdMovement* pTurd = CMorvaneTurdMovement::From(pShot->GetComponentByName("MOVEMENT"));
    ASSERT_NE(pTurd, nullptr);
    // The shot has to know its boss, because it is the shot that later tells the boss to forget
    // it.
    EXPECT_EQ(pTurd->GetSource(), pBossEntity);
    const float fShotX = pShot->GetPosition().x;

    // 560 to its right is not yet past it; beyond that the boss may launch again.
    m_pPlayer->StorePosition(CVector3D(fShotX + CMorvaneTurdMovement::kPastDistance, 0.0f, 0.0f));
    // Only the shot is updated from here on, not the boss, so a change in GetLastShot can come
    // from nothing but the shot itself. Exactly 560 still holds the boss back; 561 releases it.
    pTurd->Update(1.0f / 30.0f);
    EXPECT_EQ(pBoss->GetLastShot(), pShot);
    m_pPlayer->StorePosition(CVector3D(fShotX + CMorvaneTurdMovement::kPastDistance + 1.0f, 0.0f, 0.0f));
    pTurd->Update(1.0f / 30.0f);
    EXPECT_EQ(pBoss->GetLastShot(), nullptr);
    // Being forgotten does not end the shot: it flies on, and the boss may launch another
    // meanwhile.
    EXPECT_FALSE(pShot->IsFrozen());
}

}  // namespace

namespace {

// ---- The scaven's fur ball

// The pooled scaven: a movement, its two arrivals and an enemy life of 100.
const char* const kScavenClass = R"(
class scaven
component MOVEMENT CEnemyMovement 0 0
component ANIMATION CAnimationComponent 0 0
component LIFE CEnemyLifeComponent 0 0
component ATTACK CAIAttackComponent 0 0
anim furryend 60 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim lateraldodge 60 "" 0 0 0 0 0.1 0 0 "" DEFAULT
)";

class FurryScavenTest : public HazardsWorld {
protected:
    // The pool goes first, while the game manager can still destroy the entities it gives up. The
    // world follows, and the class manager comes last, because the pooled scavens are built from
    // the class registered there.
    void TearDown() override {
        CEntityPoolManager::DestroyInstance();
        m_pManager->DestroyPendingEntities();
        HazardsWorld::TearDown();
        CCharClassManager::DestroyInstance();
    }
};

TEST_F(FurryScavenTest, WhereTheBallStopsAPooledScavenStepsOutAndTheBallGoes) {
    CCharClass* pClass = test_support::LoadClassSource(kScavenClass);
    ASSERT_NE(pClass, nullptr);
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("scaven"), pClass));
    CFurryScavenMovement* pBall = Thrown<CFurryScavenMovement>("Ball01", CVector3D(300.0f, 0.0f, 0.0f));
    // Without a scaven in the pool the ball only goes.
    EXPECT_TRUE(pBall->Stop());
    EXPECT_TRUE(pBall->GetOwner()->IsFrozen());

    // The pool now holds exactly one scaven. The second ball has to take that one, and the checks
    // below can find it at the head of the list.
    CEntityPoolManager::GetInstance()->AddPooledEntity(CRntString("scaven"), CRntString("scaven"));
    pBall = Thrown<CFurryScavenMovement>("Ball02", CVector3D(300.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pBall->Stop());
    EXPECT_TRUE(pBall->GetOwner()->IsFrozen());
    CEntityPoolManager::TPool* pPool = CEntityPoolManager::GetInstance()->FindPool(CRntString("scaven"));
    ASSERT_TRUE(pPool != nullptr && pPool->GetCount() == 1);
    // An entry no longer free shows that the scaven was taken out of the pool and not made anew.
    ASSERT_FALSE(pPool->GetHead()->m_value.m_bFree);
    CEntity* pScaven = pPool->GetHead()->m_value.m_pEntity;
    // Placed where the ball stopped, then one step of 1/30 s at its speed of 150.
    EXPECT_NEAR(pScaven->GetPosition().x, 300.0f + CFurryScavenMovement::kScavenSpeed / 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pScaven->GetRadius(), 150.0f);
    EXPECT_FLOAT_EQ(pScaven->GetHeight(), 150.0f);
    EXPECT_EQ(CAnimationComponent::Of(pScaven)->GetCurrentActionName(), "furryend");
    EXPECT_FLOAT_EQ(CMovementComponent::From(pScaven->GetCachedComponent(E_CACHED_MOVEMENT))->GetSpeed(),
                    CFurryScavenMovement::kScavenSpeed);
    const CLifeComponent* pLife = CLifeComponent::Of(pScaven);
    // The ball sets the maximum life, replacing what the class gave. The current life is only
    // required not to exceed it.
    EXPECT_FLOAT_EQ(pLife->GetMaxLife(), CFurryScavenMovement::kScavenLife);
    EXPECT_LE(pLife->GetCurrentLife(), CFurryScavenMovement::kScavenLife);
    // Its attack component: rage time 10000 (one step of it gone) without the doubled damage, the
    // chase band kept and the line-position test skipped.
    const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pScaven);
    ASSERT_NE(pAttack, nullptr);
    EXPECT_NEAR(pAttack->m_fRageTime, 10000.0f - 1.0f / 30.0f, 1e-2f);
    EXPECT_FALSE(pAttack->m_bRaging);
    EXPECT_FALSE(pAttack->m_bBandOverride);
    EXPECT_TRUE(pAttack->m_bPositionExempt);
    // Taken, the scaven is the scenario's and the game manager's: the game manager alone deletes it.
    m_pScenario->RemoveEntity(pScaven);
}

TEST_F(FurryScavenTest, TheScavenStepsOutToTheLeftWhileTheTeamManagersFirstStateValueIsTwo) {
    CCharClass* pClass = test_support::LoadClassSource(kScavenClass);
    ASSERT_NE(pClass, nullptr);
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("scaven"), pClass));
    CEntityPoolManager::GetInstance()->AddPooledEntity(CRntString("scaven"), CRntString("scaven"));
    // State value 0 of the team manager picks the side: with 2 there the scaven steps out to the
    // left, while the test above leaves it unset and gets the right.
    CTeamManager::GetInstance()->SetStateValue(0, 2);
    CFurryScavenMovement* pBall = Thrown<CFurryScavenMovement>("Ball01", CVector3D(300.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pBall->Stop());
    // The value has done its work once Stop returns. The manager is destroyed before the
    // assertions, which may leave the test early, so the 2 cannot reach later tests.
    CTeamManager::DestroyInstance();
    CEntityPoolManager::TPool* pPool = CEntityPoolManager::GetInstance()->FindPool(CRntString("scaven"));
    ASSERT_TRUE(pPool != nullptr && pPool->GetCount() == 1);
    CEntity* pScaven = pPool->GetHead()->m_value.m_pEntity;
    // Going left is the same speed with its sign turned, so the first step of 1/30 s takes the
    // scaven from 300 to 295 instead of 305.
    EXPECT_FLOAT_EQ(CMovementComponent::From(pScaven->GetCachedComponent(E_CACHED_MOVEMENT))->GetSpeed(), -150.0f);
    EXPECT_NEAR(pScaven->GetPosition().x, 300.0f - 150.0f / 30.0f, 1e-3f);
    // As in the test above, the scaven is taken from the scenario so that the game manager is left
    // as its only owner.
    m_pScenario->RemoveEntity(pScaven);
}

}  // namespace
