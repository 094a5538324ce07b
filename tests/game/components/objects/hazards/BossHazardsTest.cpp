// The boss hazards: the earthquake's span, single hit and walls, the
// explosion's front and its spared mode, the ray's hurt at most once a second
// and its end told to the attack once both rays are past the play limit, and
// the shared damage message.
#include <gtest/gtest.h>

#include <vector>

#include "base/global/GameTime.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/objects/hazards/MorvanePastEarthquake.h"
#include "game/components/objects/hazards/MorvanePastExplosion.h"
#include "game/components/objects/hazards/SuccubusRay.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/components/objects/hazards/HazardsTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Writes m_iActivePower directly, so a test can choose the hunter's power, and change it again
// midway, without going through the steps that would normally switch it.
class CForcedMagic : public CVarenMagicComponent {
    DECLARE_TYPE(CForcedMagic, CVarenMagicComponent)

public:
    void Force(int32_t iPower) { m_iActivePower = iPower; }
};

DEFINE_TYPE(CForcedMagic) {}

// The succubus attack keeping the events it is told.
class CRecordingSuccubusAttack : public CAISuccubusAttack {
    DECLARE_TYPE(CRecordingSuccubusAttack, CAISuccubusAttack)

public:
    // The id is recorded before the call goes on to the base class, so the real attack still
    // reacts to the event while the test sees each id in the order it came.
    void OnCallback(int32_t iCallbackId, CProps& params) override {
        m_Events.push_back(iCallbackId);
        CAISuccubusAttack::OnCallback(iCallbackId, params);
    }
    std::vector<int32_t> m_Events;
};

DEFINE_TYPE(CRecordingSuccubusAttack) {}

class BossHazardsTest : public HazardsWorld {
protected:
    // Makes the entity at x 0, moves it to v and only then adds the component under szKey, so the
    // hazard is already in place when the component joins it. The component is neither started nor
    // given damage here; each test does that itself.
    template <class T>
    T* Hazard(const char* szName, const CVector3D& v, const char* szKey) {
        CEntity* pEntity = Make(szName, 0.0f);
        pEntity->StorePosition(v);
        return Add<T>(pEntity, szKey);
    }
};

TEST_F(BossHazardsTest, TheDamageMessageFillsTheRecordWhileDataRemains) {
    CMorvanePastEarthquake* pQuake = Hazard<CMorvanePastEarthquake>("Quake01", CVector3D(), "EARTHQUAKE");
    SComponentMessage message("EARTHQUAKE", "SetDamageParams", E_MESSAGE_SET);
    // The letters name the argument types in order: int strength, float damage, two bytes for
    // unbreakable and guardbreaker, int blocked strength. The casts keep each variadic argument in
    // step with its letter. The data ends there, so the two flags checked last must keep their
    // value of false.
    message.m_Parameters.WriteFormat("ifbbi", int32_t(3), 25.0f, uint8_t(1), uint8_t(1), int32_t(2));
    EXPECT_EQ(pQuake->OnMessage(message), E_MESSAGE_HANDLED);
    EXPECT_EQ(pQuake->m_DamageInfo.m_iStrength, 3);
    EXPECT_FLOAT_EQ(pQuake->m_DamageInfo.m_fDamage, 25.0f);
    EXPECT_TRUE(pQuake->m_DamageInfo.m_bUnbreakable);
    EXPECT_TRUE(pQuake->m_DamageInfo.m_bGuardbreaker);
    EXPECT_EQ(pQuake->m_DamageInfo.m_iBlockedStrength, 2);
    EXPECT_FALSE(pQuake->m_DamageInfo.m_bDodgeableOnAir);
    EXPECT_FALSE(pQuake->m_DamageInfo.m_bNoDamage);
}

TEST_F(BossHazardsTest, AnEarthquakeHurtsAPlayerWithinItsSpanOnceAtAnyHeightOrDepth) {
    // The player's radius adds to the quake's 50, which makes a reach of 90 along x. The test is
    // strict: 89 is hurt on either side, exactly 90 is not. The large y and z values of the first
    // two cases show that neither axis counts.
    m_pPlayer->SetRadius(40.0f);
    const struct {
        CVector3D vPlayer;
        bool bHurt;
    } cases[] = {{CVector3D(89.0f, 5000.0f, -700.0f), true},
                 {CVector3D(-89.0f, -300.0f, 900.0f), true},
                 {CVector3D(90.0f, 0.0f, 0.0f), false},
                 {CVector3D(-91.0f, 0.0f, 0.0f), false}};
    int32_t i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i);
        // Each case needs a quake of its own, because a quake that has hurt the player does not
        // hurt again until its Reset. The counter keeps the entity names distinct.
        CMorvanePastEarthquake* pQuake =
            Hazard<CMorvanePastEarthquake>(("Quake" + std::to_string(i++)).c_str(), CVector3D(), "EARTHQUAKE");
        EXPECT_FLOAT_EQ(pQuake->m_fRadius, 50.0f);
        pQuake->m_DamageInfo.m_fDamage = 10.0f;
        m_pPlayer->StorePosition(c.vPlayer);
        // The player and its hit list are shared by all the cases, so the hits of the previous
        // case have to go before this one is counted.
        m_pPlayerLife->m_Hits.clear();
        pQuake->TryToDamage();
        // The second call, with the player still in the same place, must add nothing: the count
        // below stays at 1 for a case that hurts.
        pQuake->TryToDamage();
        ASSERT_EQ(m_pPlayerLife->m_Hits.size(), c.bHurt ? 1u : 0u);
        if (c.bHurt) {
            EXPECT_EQ(m_pPlayerLife->m_Hits[0].m_pAttacker, pQuake->GetOwner());
            EXPECT_EQ(m_pPlayerLife->m_Hits[0].m_iMagicKind, 2);
        }
        // Gives back the life taken by this case, so that damage does not add up from one case to
        // the next.
        m_pPlayerLife->ForceLife(100.0f, 100.0f);
    }
}

TEST_F(BossHazardsTest, AnEarthquakeHurtsAgainAfterItsReset) {
    m_pPlayerLife->ForceLife(100.0f, 100.0f);
    CMorvanePastEarthquake* pQuake = Hazard<CMorvanePastEarthquake>("Quake01", CVector3D(), "EARTHQUAKE");
    pQuake->m_DamageInfo.m_fDamage = 10.0f;
    pQuake->TryToDamage();
    // Without this call the second attempt would be refused, as the single-hit test shows; Reset
    // makes the same quake able to hurt once more, giving two hits in all.
    pQuake->Reset();
    pQuake->TryToDamage();
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 2u);
}

TEST_F(BossHazardsTest, TheWallsFenceWhileTheyStandAndNothingAfterTheirRemoval) {
    // Leaves over the zone's walls, so that the quake's walls have leaves to enter.
    m_pScenario->BuildSpatialNodes();
    CMorvanePastEarthquake* pQuake =
        Hazard<CMorvanePastEarthquake>("Quake01", CVector3D(0.0f, 0.0f, 0.0f), "EARTHQUAKE");
    // The zone already has polygons of its own, so the walls are counted as a difference from this
    // number, both when they are added and when they are gone.
    const int32_t iBefore = m_pScenario->GetPolygons().GetCount();
    pQuake->BuildWalls();
    EXPECT_EQ(pQuake->GetWalls().GetCount(), 4);
    EXPECT_EQ(m_pScenario->GetPolygons().GetCount(), iBefore + 4);
    // The segment runs along x at height 100 and depth 0, from outside the walls to the quake's
    // centre. It must stop at x = -50, the near wall, which stands one quake radius from the
    // centre.
    const CVector3D vFrom(-200.0f, 100.0f, 0.0f), vTo(0.0f, 100.0f, 0.0f);
    CVector3D vHit;
    ASSERT_NE(m_pScenario->SegmentTest(vFrom, vTo, CMorvanePastEarthquake::kWallKind, true, &vHit, nullptr), nullptr);
    EXPECT_NEAR(vHit.x, -50.0f, 1e-3f);
    // Beyond the depth of the walls the segment passes.
    EXPECT_EQ(m_pScenario->SegmentTest(CVector3D(-200.0f, 100.0f, 400.0f), CVector3D(0.0f, 100.0f, 400.0f),
                                       CMorvanePastEarthquake::kWallKind, true, nullptr, nullptr),
              nullptr);
    // Returning to the pool has to take the walls out of the quake's list and out of the scenario
    // as well. The same segment is then tried again, since a wall left in the spatial nodes could
    // still block it after the counts were back to normal.
    pQuake->OnReturnToPool();
    EXPECT_EQ(pQuake->GetWalls().GetCount(), 0);
    EXPECT_EQ(m_pScenario->GetPolygons().GetCount(), iBefore);
    EXPECT_EQ(m_pScenario->SegmentTest(vFrom, vTo, CMorvanePastEarthquake::kWallKind, true, nullptr, nullptr), nullptr);
}

TEST_F(BossHazardsTest, TheExplosionsFrontReachesItsRadiusAndTheEntityGoesHalfASecondLater) {
    // At 5000 the player is twice as far as the front ever gets, so the hit list must still be
    // empty at the end.
    m_pPlayer->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
    CMorvanePastExplosion* pBlast = Hazard<CMorvanePastExplosion>("Blast01", CVector3D(), "EXPLOSION");
    pBlast->Start(2);
    // Nineteen steps of 0.125 s make 2.375 s, and the front at 1000 a second stands at 2375. The
    // countdown is still negative, meaning no destruction is scheduled; the twentieth step reaches
    // 2500 and sets it to 0.5.
    for (int32_t i = 0; i < 19; ++i) pBlast->Update(0.125f);
    EXPECT_NEAR(pBlast->GetCurrentRadius(), 2375.0f, 1e-1f);
    EXPECT_LT(pBlast->GetOwner()->GetDestroyCountdown(), 0.0f);
    pBlast->Update(0.125f);
    EXPECT_NEAR(pBlast->GetCurrentRadius(), 2500.0f, 1e-1f);
    EXPECT_FLOAT_EQ(pBlast->GetOwner()->GetDestroyCountdown(), 0.5f);
    pBlast->Update(0.1f);
    EXPECT_NEAR(pBlast->GetCurrentRadius(), 2500.0f, 1e-1f);
    EXPECT_TRUE(m_pPlayerLife->m_Hits.empty());
}

TEST_F(BossHazardsTest, TheExplosionReachesAPlayer1000AwayAfter096Seconds) {
    // The front has to reach the player's edge, not the centre: 1000 - 40 = 960, or 0.96 s at 1000
    // a second. The step to 0.95 s falls short at 950, and the next one, to 0.97 s, gets there.
    m_pPlayer->SetRadius(40.0f);
    m_pPlayer->StorePosition(CVector3D(1000.0f, 0.0f, 0.0f));
    CMorvanePastExplosion* pBlast = Hazard<CMorvanePastExplosion>("Blast01", CVector3D(), "EXPLOSION");
    pBlast->Start(1);
    pBlast->Update(0.95f);
    EXPECT_TRUE(m_pPlayerLife->m_Hits.empty());
    pBlast->Update(0.02f);
    ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_EQ(m_pPlayerLife->m_Hits[0].m_iMagicKind, 1);
    EXPECT_EQ(m_pPlayerLife->m_Hits[0].m_pAttacker, pBlast->GetOwner());
    // The front goes on growing past the player, but the blast has had its one hit and the count
    // stays at 1.
    pBlast->Update(0.1f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
}

TEST_F(BossHazardsTest, APlayerOfTheExplosionsModeIsSparedAndNotTriedAgain) {
    Add<CForcedMagic>(m_pPlayer, "MAGIC")->Force(E_MAGIC_POWER_DARK);
    CMorvanePastExplosion* pBlast = Hazard<CMorvanePastExplosion>("Blast01", CVector3D(), "EXPLOSION");
    pBlast->Start(2);
    pBlast->Update(0.1f);
    // The flag is set although no damage was done: it means the player has been dealt with, not
    // that a hit landed.
    EXPECT_TRUE(pBlast->m_bHit);
    // With the light power the player would no longer match the blast's mode, so only the flag set
    // above keeps the following ten steps from hurting.
    static_cast<CForcedMagic*>(CMagicComponent::Of(m_pPlayer))->Force(E_MAGIC_POWER_LIGHT);
    for (int32_t i = 0; i < 10; ++i) pBlast->Update(0.1f);
    EXPECT_TRUE(m_pPlayerLife->m_Hits.empty());
}

TEST_F(BossHazardsTest, StandingInBothRaysHurtsOnceAndAtMostOnceASecond) {
    CEntity* pSuccubus = Make("Succubus01", 0.0f);
    // The ray looks its succubus up by class in BeginPlay, so the entity must be classed and filed
    // with the manager before that call.
    Classify(pSuccubus, "succubus");
    m_pPlayer->SetRadius(40.0f);
    CSuccubusRay* pRay = Hazard<CSuccubusRay>("Ray01", CVector3D(), "RAY");
    pRay->BeginPlay();
    EXPECT_EQ(pRay->GetSuccubus(), pSuccubus);
    // The pause between hurts is measured on the published game time, not on the step given to
    // Update. That is why the later updates can pass zero and still see 0.9 s and then 1 s go by.
    base::global::PublishGameTime(100.0f);
    pRay->Update(0.01f);
    // Both rays start 50 beside her: the player at her feet is in both.
    EXPECT_FLOAT_EQ(pRay->m_vRayA.x, 50.0f);
    EXPECT_FLOAT_EQ(pRay->m_vRayB.x, -50.0f);
    ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    EXPECT_EQ(m_pPlayerLife->m_Hits[0].m_pAttacker, pSuccubus);
    EXPECT_FLOAT_EQ(m_pPlayerLife->m_Hits[0].m_fDamage, 10.0f);
    EXPECT_EQ(m_pPlayerLife->m_Hits[0].m_iStrength, 2);
    m_pPlayerLife->ForceLife(100.0f, 100.0f);
    // Standing right on a ray rules out distance as the reason for no hit, which leaves only the
    // 0.9 s since the last one. At exactly 1 s the next hurt is allowed.
    m_pPlayer->StorePosition(pRay->m_vRayA);
    base::global::PublishGameTime(100.9f);
    pRay->Update(0.0f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    m_pPlayer->StorePosition(pRay->m_vRayA);
    base::global::PublishGameTime(101.0f);
    pRay->Update(0.0f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 2u);
}

TEST_F(BossHazardsTest, TheRaysSweepApartAtTheirSpeed) {
    CEntity* pSuccubus = Make("Succubus01", 0.0f);
    // The look-up accepts this class name as well as the plain "succubus" of the other ray tests.
    Classify(pSuccubus, "succubus_br_");
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 30.0f));
    CSuccubusRay* pRay = Hazard<CSuccubusRay>("Ray01", CVector3D(), "RAY");
    pRay->BeginPlay();
    ASSERT_EQ(pRay->GetSuccubus(), pSuccubus);
    // The first update only puts the rays in their starting places, at the player's depth of 30;
    // its 0.1 s moves nothing. The next one moves them 800 * 0.5 = 400, ray A towards -x and ray B
    // towards +x, so they cross before they part.
    pRay->Update(0.1f);
    EXPECT_FLOAT_EQ(pRay->m_vRayA.z, 30.0f);
    pRay->Update(0.5f);
    EXPECT_FLOAT_EQ(pRay->m_vRayA.x, 50.0f - 400.0f);
    EXPECT_FLOAT_EQ(pRay->m_vRayB.x, -50.0f + 400.0f);
}

TEST_F(BossHazardsTest, TheAttackIsToldOnceBothRaysArePastThePlayLimit) {
    CEntity* pSuccubus = Make("Succubus01", 0.0f);
    Classify(pSuccubus, "succubus");
    auto* pAttack = Add<CRecordingSuccubusAttack>(pSuccubus, "ATTACK");
    m_pPlayer->StorePosition(CVector3D(0.0f, 5000.0f, 0.0f));
    CSuccubusRay* pRay = Hazard<CSuccubusRay>("Ray01", CVector3D(), "RAY");
    pRay->BeginPlay();
    ASSERT_EQ(pRay->GetSuccubus(), pSuccubus);
    // 50 beside her, 800 a second apart: 1650 after 2 s, past 1800 half a second later.
    pRay->Update(0.01f);
    // Ray B starts at -50 and gains 400 a step, so it is at 1550 after these four steps and at
    // 1950 after the fifth. Ray A mirrors it on the other side.
    for (int i = 0; i < 4; ++i) pRay->Update(0.5f);
    EXPECT_LT(pRay->m_vRayB.x, CSuccubusRay::kPlayLimit);
    EXPECT_TRUE(pAttack->m_Events.empty());
    pRay->Update(0.5f);
    EXPECT_GT(pRay->m_vRayB.x, CSuccubusRay::kPlayLimit);
    EXPECT_LT(pRay->m_vRayA.x, -CSuccubusRay::kPlayLimit);
    // Comparing the whole list checks that the event came exactly once and that no other event
    // came with it.
    EXPECT_EQ(pAttack->m_Events, (std::vector<int32_t>{CAISuccubusAttack::kEventRayEnd}));
}

}  // namespace
