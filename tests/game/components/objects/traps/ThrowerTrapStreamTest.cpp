// The thrower trap's stream: its hits by the frame and the interval, factions,
// the hacked hits, blocking, the line of sight, the time-out and the
// always-activated switch, the breath and the distance volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/game/components/objects/traps/TrapTestWorld.h"
#include "tests/support/life/TestLife.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Feeds fixed time steps to a trap holding a stream weapon and reads the outcome from the hits a
// test life records, from the stream's box and extension, and from the event log. StreamTrap
// builds and fires the trap, PlayerAt moves the player into or out of the stream, and the trap's
// Update then runs the stream. Several tests change the stream's public fields after activation,
// so those values have to be read while it fires. Loops over cases destroy the trap and flush the
// pending entities before the next "Trap01" is made. A second fixture swaps in the real player
// life for the hacked hits.
class ThrowerTrapStreamTest : public TrapWorld {
protected:
    // A stream trap at the origin along +z, 100 x 100 x fLength, firing at once.
    CThrowerTrapStream* StreamTrap(float fDamage, float fDuration, float fInterval, float fLength = 1000.0f) {
        m_pTrap = Trap("Trap01");
        CThrowerTrapStream* pStream = Stream(m_pTrap, fDamage, fDuration, fInterval, fLength);
        EXPECT_NE(pStream, nullptr);
        m_pTrap->PreBeginPlay();
        m_pTrap->ActivateWeapon();
        // Drains the log, so that a later Log() returns just what happened after the activation.
        Log();
        return pStream;
    }
    // A wall across the stream at the depth.
    void WallAt(float fZ) {
        // At y = 0 the triangle still spans x from -2000 to 2000, so it covers the whole 100 x 100
        // cross-section of a stream along +z. The polygon goes to the scenario and is not freed
        // here.
        auto* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        pWall->InitTriangle(CVector3D(-4000.0f, -4000.0f, fZ), CVector3D(0.0f, 4000.0f, fZ),
                            CVector3D(4000.0f, -4000.0f, fZ));
        pWall->SetKind(CScenarioPoly::E_KIND_DEFAULT);
        m_pScenario->AddPolygon(pWall);
        // The nodes are built after the polygon is added, and again for each further wall, so that
        // they take in the new one.
        m_pScenario->BuildSpatialNodes();
    }
    std::vector<float> Hits() const {
        std::vector<float> damages;
        for (const auto& hit : m_pPlayerLife->m_Hits) damages.push_back(hit.m_fDamage);
        return damages;
    }

    CThrowerTrapComponent* m_pTrap = nullptr;
};

TEST_F(ThrowerTrapStreamTest, DamagePerSecondHitsByTheFrameOrTheTrapsPeriod) {
    struct SCase {
        float fPeriod, fStep, fDamage;
    };
    // 30 per second: at 60 frames a second 0.5 a hit; a period of 0.1 caps a 0.25 s frame.
    const SCase kCases[] = {{0.0f, 1.0f / 60.0f, 0.5f}, {0.1f, 0.25f, 3.0f}, {0.0f, 0.25f, 1.0f}};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.fStep);
        m_pPlayerLife->m_Hits.clear();
        CThrowerTrapStream* pStream = StreamTrap(30.0f, 10.0f, 0.0f);
        pStream->m_bDamagePerSecond = true;
        // The factor applies to the damage of the single hit, not to the rate of 30: a hit of 0.5
        // carries 1.0 of magic when blocked.
        pStream->m_fMagicOnBlockedFactor = 2.0f;
        m_pTrap->SetUpdatePeriod(c.fPeriod);
        PlayerAt(CVector3D(0.0f, 0.0f, 500.0f));
        // Hit interval 0: a hit every update.
        for (int32_t i = 0; i < 3; ++i) m_pTrap->Update(c.fStep);
        ASSERT_EQ(m_pPlayerLife->m_Hits.size(), 3u);
        for (const auto& hit : m_pPlayerLife->m_Hits) {
            EXPECT_NEAR(hit.m_fDamage, c.fDamage, 1e-5f);
            EXPECT_NEAR(hit.m_fMagicOnBlocked, 2.0f * c.fDamage, 1e-5f);
            EXPECT_EQ(hit.m_pAttacker, m_pTrap->GetOwner());
        }
        m_pManager->DestroyEntity(m_pTrap->GetOwner());
        m_pManager->DestroyPendingEntities();
    }
}

// The first hit sets the cooldown to 1 s. Updates 2 to 5 bring it to 0.75, 0.5, 0.25 and 0, and
// the update that reaches 0 does not hit yet, so the second hit comes at update 6, 1.25 s after
// the first.
TEST_F(ThrowerTrapStreamTest, TheIntervalSpacesHitsAndReEntryHitsAtOnce) {
    StreamTrap(7.0f, 100.0f, 1.0f);
    PlayerAt(CVector3D(0.0f, 0.0f, 500.0f));
    std::vector<int32_t> hitUpdates;
    for (int32_t i = 1; i <= 6; ++i) {
        const size_t before = m_pPlayerLife->m_Hits.size();
        m_pTrap->Update(0.25f);
        if (m_pPlayerLife->m_Hits.size() > before) hitUpdates.push_back(i);
    }
    // The cooldown of 1 s runs out over four updates.
    EXPECT_EQ(hitUpdates, std::vector<int32_t>({1, 6}));
    // This update runs inside the cooldown left by the hit at update 6. Had the player stayed, the
    // cooldown would still be 0.25 two updates later, so the third hit shows that leaving the
    // stream clears it.
    m_pTrap->Update(0.25f);
    PlayerAt(CVector3D(0.0f, 0.0f, 2000.0f));  // beyond the end
    m_pTrap->Update(0.25f);
    // The box ends at y = 50, so the player's centre is 15 outside it and the hit depends on the
    // radius being counted.
    PlayerAt(CVector3D(0.0f, 65.0f, 500.0f));  // within its radius of the top
    m_pTrap->Update(0.25f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 3u);
    EXPECT_FLOAT_EQ(m_pPlayerLife->m_Hits.back().m_fDamage, 7.0f);
}

TEST_F(ThrowerTrapStreamTest, OnlyAHostileFactionHurtsThePlayer) {
    struct SCase {
        const char* szTrap;
        size_t uHits;
    };
    Add<CFactionComponent>(m_pPlayer, "FACTION")->SetFaction(CRntString("Players"));
    // The player is in "Players". A trap of the same faction and a neutral one both leave the
    // player unhurt, although the stream is firing and the player stands in it.
    for (const SCase& c : {SCase{"Neutral", 0u}, SCase{"Players", 0u}, SCase{"Enemies", 1u}}) {
        SCOPED_TRACE(c.szTrap);
        m_pPlayerLife->m_Hits.clear();
        m_pTrap = Trap("Trap01");
        Add<CFactionComponent>(m_pTrap->GetOwner(), "FACTION")->SetFaction(CRntString(c.szTrap));
        Stream(m_pTrap, 5.0f, 10.0f, 0.0f, 1000.0f);
        m_pTrap->ActivateWeapon();
        PlayerAt(CVector3D(0.0f, 0.0f, 500.0f));
        m_pTrap->Update(0.1f);
        EXPECT_EQ(m_pPlayerLife->m_Hits.size(), c.uHits);
        m_pManager->DestroyEntity(m_pTrap->GetOwner());
        m_pManager->DestroyPendingEntities();
    }
    // Invulnerability time and no damage let nothing through.
    m_pPlayerLife->m_Hits.clear();
    // The player still stands at z = 500 from the loop and the interval is 0, so no cooldown can
    // explain a missing hit. The ignore time is lifted before the damage is set to 0, which leaves
    // one cause for each of the two updates.
    CThrowerTrapStream* pStream = StreamTrap(5.0f, 10.0f, 0.0f);
    m_pPlayerLife->SetIgnoreDamageTime(0.5f);
    m_pTrap->Update(0.1f);
    m_pPlayerLife->SetIgnoreDamageTime(0.0f);
    pStream->m_DamageInfo.m_fDamage = 0.0f;
    m_pTrap->Update(0.1f);
    EXPECT_TRUE(m_pPlayerLife->m_Hits.empty());
}

TEST_F(ThrowerTrapStreamTest, AStreamBlockedShortOfHalfItsLengthStopsThereWithItsOtherEffect) {
    struct SCase {
        float fWall;
        const char* szEffect;
        float fExtension;
    };
    // The walls stay: none, then one at 60 %, then one at 40 % in front of it.
    for (const SCase& c : {SCase{0.0f, "Jet", 1.0f}, SCase{600.0f, "Jet", 1.0f}, SCase{400.0f, "Sparks", 0.4f}}) {
        SCOPED_TRACE(c.fWall);
        // A depth of 0 stands for no wall at all.
        if (c.fWall > 0.0f) WallAt(c.fWall);
        m_pTrap = Trap("Trap01");
        CRntFile params;
        params.WriteFormat("ffs", 1.0f, 0.0f, "Jet");
        m_pTrap->SetParams(params);
        CThrowerTrapStream* pStream = Stream(m_pTrap, 5.0f, 10.0f, 0.0f, 1000.0f);
        CRntFile effect;
        effect.WriteFormat("s", "Sparks");
        EXPECT_EQ(Send(m_pTrap, "SetStreamWhileCollidingFX", effect), 1);
        m_pTrap->ActivateWeapon();
        m_pTrap->Update(0.1f);
        EXPECT_STREQ(m_pTrap->GetCurrentEffectName().CStr(), c.szEffect);
        EXPECT_NEAR(pStream->m_fExtension, c.fExtension, 1e-3f);
        // The box shrinks with the extension, so a blocked stream also reaches no further than the
        // wall: 1000 x 0.4 = 400.
        EXPECT_NEAR(pStream->m_vLocalBoxMax.z, 1000.0f * c.fExtension, 0.1f);
        m_pManager->DestroyEntity(m_pTrap->GetOwner());
        m_pManager->DestroyPendingEntities();
    }
}

TEST_F(ThrowerTrapStreamTest, TheSweptTestCatchesAPlayerWhoCrossedTheStreamInOneStep) {
    auto* pMovement = Add<CMovementComponent>(m_pPlayer, "MOVEMENT");
    CThrowerTrapStream* pStream = StreamTrap(5.0f, 10.0f, 0.0f);
    // 200 units past the side, having come 6000 units a second for 1/30 s.
    PlayerAt(CVector3D(200.0f, 0.0f, 500.0f));
    // Going back one step of 6000 / 30 = 200 units from x = 200 leads to x = 0, the middle of the
    // stream. The end point alone is 150 past the side, which is why the plain test misses it.
    pMovement->SetVelocity(CVector3D(6000.0f, 0.0f, 0.0f));
    EXPECT_FALSE(pStream->IsInside(*m_pPlayer));
    pStream->m_bSweptTest = true;
    EXPECT_TRUE(pStream->IsInside(*m_pPlayer));
    // Standing still, or with the movement off, it crossed nothing.
    pMovement->SetEnabled(false);
    // The velocity is still 6000 here, so this result comes from the disabled movement alone; the
    // next check turns the movement on again and takes the velocity away instead.
    EXPECT_FALSE(pStream->IsInside(*m_pPlayer));
    pMovement->SetEnabled(true);
    pMovement->SetVelocity(CVector3D());
    EXPECT_FALSE(pStream->IsInside(*m_pPlayer));
}

// With the test off, a player 200 units behind the wall is hit. With it on the count stays at 1,
// and it rises again once the player stands in front of the wall at 300. That last step is needed:
// a flag that stopped every hit would pass without it.
TEST_F(ThrowerTrapStreamTest, TheLineOfSightKeepsAHitBehindAWall) {
    WallAt(400.0f);
    CThrowerTrapStream* pStream = StreamTrap(5.0f, 10.0f, 0.0f);
    PlayerAt(CVector3D(0.0f, 0.0f, 600.0f));
    m_pTrap->Update(0.1f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    pStream->m_bLineOfSightTest = true;
    m_pTrap->Update(0.1f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    PlayerAt(CVector3D(0.0f, 0.0f, 300.0f));
    m_pTrap->Update(0.1f);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 2u);
}

TEST_F(ThrowerTrapStreamTest, TheStreamGrowsTimesOutAndWarnsBeforeItsEnd) {
    m_pTrap = Trap("Trap01");
    CRntFile params;
    // The last value is the warning time: 0.5 s before the stream's end.
    params.WriteFormat("ffsff", 1.0f, 0.0f, "", 0.0f, 0.5f);
    m_pTrap->SetParams(params);
    CThrowerTrapStream* pStream = Stream(m_pTrap, 5.0f, 2.0f, 0.0f, 1000.0f);
    pStream->m_fInitialExtension = 0.0f;
    // The extension grows by 2.0 a second from 0, so one step of 0.25 s gives 0.5 of the 1000
    // units and the second step gives the full length.
    pStream->m_fExtensionSpeed = 2.0f;
    m_pTrap->ActivateWeapon();
    // The activation already applies the initial extension, so the box has no depth before the
    // first update.
    EXPECT_EQ(pStream->m_vLocalBoxMax.z, 0.0f);
    std::vector<std::string> logs;
    for (int32_t i = 0; i < 8; ++i) {
        m_pTrap->Update(0.25f);
        logs.push_back(Log());
        if (i == 0) {
            EXPECT_FLOAT_EQ(pStream->m_vLocalBoxMax.z, 500.0f);
        }
        if (i == 1) {
            EXPECT_FLOAT_EQ(pStream->m_vLocalBoxMax.z, 1000.0f);  // full after 0.5 s
        }
    }
    // Six updates use 1.5 of the 2 s and leave 0.5, equal to the warning time, so the event comes
    // when the value is reached and not one step later. The eighth update uses up the rest and
    // ends the stream.
    EXPECT_EQ(logs[5], "OnWeaponPreDeactivated Trap01;");
    EXPECT_EQ(logs[7], "OnWeaponDeactivated Trap01;");
    EXPECT_FALSE(pStream->IsActive());

    // Duration -1: never timing out; AddTime changes a remaining time that is not used.
    Stream(m_pTrap, 5.0f, -1.0f, 0.0f, 1000.0f);
    // The second Stream call replaced the trap's weapon, so pStream must not be used from here on.
    CThrowerTrapStream* pEndless = CThrowerTrapStream::From(m_pTrap->GetWeapon());
    m_pTrap->ActivateWeapon();
    CRntFile time;
    time.WriteFormat("f", 3.0f);
    EXPECT_EQ(Send(m_pTrap, "AddTime", time), 1);
    // -1 + 3 = 2. The weapon is firing, so the time goes to the stream and not to the trap's
    // countdown.
    EXPECT_FLOAT_EQ(pEndless->m_fRemainingTime, 2.0f);
    // Forty seconds are far more than the remaining 2, so the duration of -1 decides and the
    // remaining time does not.
    for (int32_t i = 0; i < 40; ++i) m_pTrap->Update(1.0f);
    EXPECT_TRUE(pEndless->IsActive());
}

TEST_F(ThrowerTrapStreamTest, AlwaysActivatedFiresAtOnceAndRepeatsTheEffectsNearTheEnd) {
    m_pTrap = Trap("Trap01");
    CRntFile params;
    params.WriteFormat("ffsff", 3.0f, 1.0f, "", 0.0f, 0.5f);
    m_pTrap->SetParams(params);
    CThrowerTrapStream* pStream = Stream(m_pTrap, 5.0f, 1.0f, 0.0f, 1000.0f);
    // The countdown is set to a value that the switch has to replace: afterwards it is the wait of
    // 3.0 plus the initial delay of 1.0.
    m_pTrap->SetCountdown(0.5f);
    CRntFile on;
    on.WriteFormat("b", 1);
    EXPECT_EQ(Send(m_pTrap, "SetAlwaysActivated", on), 1);
    EXPECT_TRUE(pStream->IsActive());
    EXPECT_FLOAT_EQ(m_pTrap->GetCountdown(), 4.0f);
    EXPECT_EQ(Log(), "OnWeaponActivated Trap01;");
    // Five seconds pass the stream's duration of 1 s and the countdown of 4 s. The empty log shows
    // that neither the time-out nor the countdown acts while the switch is on.
    for (int32_t i = 0; i < 10; ++i) m_pTrap->Update(0.5f);
    EXPECT_TRUE(pStream->IsActive());
    EXPECT_EQ(Log(), "");
    // Off and on again while its remaining time is below the warning: the effects again.
    CRntFile off;
    off.WriteFormat("b", 0);
    Send(m_pTrap, "SetAlwaysActivated", off);
    // 0.25 is below the warning time of 0.5. The log then holds a single activation: switching off
    // wrote no deactivation event, and the repeated switch-on wrote nothing.
    pStream->m_fRemainingTime = 0.25f;
    Send(m_pTrap, "SetAlwaysActivated", on);
    Send(m_pTrap, "SetAlwaysActivated", on);  // unchanged: nothing
    EXPECT_EQ(Log(), "OnWeaponActivated Trap01;");
}

TEST_F(ThrowerTrapStreamTest, TheBreathTakesTheOxygenRateWhileHit) {
    auto* pBreath = Add<CBreathComponent>(m_pPlayer, "BREATH");
    pBreath->SetOxygen(0.25f);
    CThrowerTrapStream* pStream = StreamTrap(5.0f, 10.0f, 0.0f);
    // The rate is per second and negative, so it takes oxygen: 0.25 - 0.5 x 0.25 = 0.125.
    pStream->m_fOxygenRate = -0.5f;
    PlayerAt(CVector3D(0.0f, 0.0f, 500.0f));
    m_pTrap->Update(0.25f);
    EXPECT_FLOAT_EQ(pBreath->GetOxygen(), 0.125f);
    EXPECT_FLOAT_EQ(pStream->m_fLastOxygenSoundTime, base::global::GetGameTime());
}

TEST_F(ThrowerTrapStreamTest, TheVolumeIsMeasuredToTheStreamWhereverTheTrapStands) {
    struct SCase {
        CVector3D vAt;
        CVector3D vAngles;
    };
    // At the origin without a turn, local and world coordinates agree, so a distance measured in
    // the wrong space would go unnoticed. The other two cases, moved and turned, would show it.
    const SCase kCases[] = {{CVector3D(), CVector3D()},
                            {CVector3D(3000.0f, -200.0f, 800.0f), CVector3D(0.0f, 1.2f, 0.0f)},
                            {CVector3D(-5000.0f, 100.0f, 0.0f), CVector3D(0.3f, -2.0f, 0.5f)}};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.vAt.x);
        m_pTrap = Trap("Trap01", c.vAt, c.vAngles);
        CThrowerTrapStream* pStream = Stream(m_pTrap, 5.0f, 10.0f, 0.0f, 1000.0f);
        m_pTrap->ActivateWeapon();
        // 10 beyond the far end: full; 300 + 350 out: half of the way to 1000.
        EXPECT_NEAR(pStream->DistanceTo(pStream->PointAlong(1010.0f)), 10.0f, 0.05f);
        EXPECT_FLOAT_EQ(pStream->VolumeAt(pStream->DistanceTo(pStream->PointAlong(1010.0f))), 1.0f);
        // The point lies 650 beyond the end. Between 300 and 1000 the volume falls linearly, so it
        // is (1000 - 650) / (1000 - 300) = 0.5.
        EXPECT_NEAR(pStream->VolumeAt(pStream->DistanceTo(pStream->PointAlong(1650.0f))), 0.5f, 1e-3f);
        m_pManager->DestroyEntity(m_pTrap->GetOwner());
        m_pManager->DestroyPendingEntities();
    }
    // Near and far at one distance: full up to it, silent beyond.
    CThrowerTrapStream* pStream = StreamTrap(5.0f, 10.0f, 0.0f);
    // Equal distances leave a range of width 0, which a plain linear fade would divide by. The
    // exact comparisons rule out a result that is merely close.
    pStream->m_fNearDistance = pStream->m_fFarDistance = 400.0f;
    EXPECT_EQ(pStream->VolumeAt(400.0f), 1.0f);
    EXPECT_EQ(pStream->VolumeAt(400.5f), 0.0f);
}

// The hacked stream hits a player life.
class HackedStreamTest : public ThrowerTrapStreamTest {
protected:
    // Puts the real player life in place of the recording one, so tests on this fixture read hits
    // from the drop in life. The hits of the test below add up to 22, so 1000 keeps the player
    // alive throughout.
    void AddPlayerLife() override {
        Add<CPlayerMovement>(m_pPlayer, "MOVEMENT");
        m_pLife = Add<CPlayerLifeComponent>(m_pPlayer, "LIFE");
        m_pPlayer->UpdateComponentCache();
        m_pLife->SetMaxLife(1000.0f);
        m_pLife->SetLife(1000.0f, false);
        m_pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    }
    CPlayerLifeComponent* m_pLife = nullptr;
};

TEST_F(HackedStreamTest, TheFirstHitThenPeriodicHitsAfterTheDelayThenTheFirstAgain) {
    // The stream's own damage of 30 with an interval of 0 must not appear among the results:
    // against this life the hacked values of 10 and 1 replace it.
    CThrowerTrapStream* pStream = StreamTrap(30.0f, 100.0f, 0.0f);
    CRntFile hacked;
    hacked.WriteFormat("fffffs", 10.0f, 0.5f, 1.0f, 0.25f, 1.0f, "STEAM");
    EXPECT_EQ(Send(m_pTrap, "SetHackedParams", hacked), 1);
    EXPECT_EQ(pStream->m_iHackedDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_STEAM);
    PlayerAt(CVector3D(0.0f, 0.0f, 500.0f));
    // Steps of 0.03 s from the contact at 0.
    std::vector<std::pair<int32_t, float>> hits;
    // The periodic hits come at 0.5 + 0.25 = 0.75 s and 1.0 s. Step 25 is 0.75 s exactly, but 1.0
    // s falls between steps 33 and 34, so that hit lands at 1.02 s. The cycle then starts over at
    // step 35, and its next periodic hit would lie beyond step 40.
    for (int32_t i = 0; i <= 40; ++i) {
        const float fBefore = m_pLife->GetCurrentLife();
        m_pTrap->Update(0.03f);
        if (m_pLife->GetCurrentLife() < fBefore) hits.emplace_back(i, fBefore - m_pLife->GetCurrentLife());
    }
    // 10 at contact, 1 at 0.75 s and at the tick near 1.0 s, then 10 again.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].first, 0);
    EXPECT_FLOAT_EQ(hits[0].second, 10.0f);
    EXPECT_EQ(hits[1].first, 25);
    EXPECT_FLOAT_EQ(hits[1].second, 1.0f);
    EXPECT_EQ(hits[2].first, 34);
    EXPECT_FLOAT_EQ(hits[2].second, 1.0f);
    EXPECT_EQ(hits[3].first, 35);
    EXPECT_FLOAT_EQ(hits[3].second, 10.0f);
    // A life that refuses hits takes none.
    m_pLife->SetHitsIgnored(true);
    const float fLife = m_pLife->GetCurrentLife();
    // These 1.2 s are longer than a whole cycle, so a first hit and periodic hits would both have
    // come due.
    for (int32_t i = 0; i < 40; ++i) m_pTrap->Update(0.03f);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), fLife);
}

}  // namespace
