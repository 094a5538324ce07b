// The energy-orb entity: the drift in fixed steps, the start of the homing
// (by time and by the pick-up distance), the speed limit, the lifetime and
// the pick-up by a player with magic.
#include <string>

#include "base/mem/Memory.h"
#include "game/components/combat/magic/EnergyComponent.h"
#include "game/components/combat/magic/EnergyMovement.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/combat/magic/PXDropComponent.h"
#include "game/components/combat/magic/PXDropMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/combat/magic/MagicTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The hero of the shared world is the player whom the orbs seek. MakeOrb builds an orb from two
// separate parts, the flight and the pick-up, and each test drives one of them by hand, so the
// motion can be checked without a touch ending it and the touch without the orb moving. Each part
// therefore counts only the time given to it.
class EnergyOrbTest : public magic_test::MagicWorld {
protected:
    void SetUp() override {
        MagicWorld::SetUp();
        MakeHero();
        m_pHero->SetDimensions(CVector3D(40.0f, 100.0f, 40.0f));
        // Parked far off, so that an orb near the origin meets the player only when a test moves
        // him there.
        m_pHero->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
    }
    // An orb at the point with its flight and pick-up, put into play.
    CEntity* MakeOrb(const CVector3D& vAt) {
        // The two members always point at the parts of the newest orb. After a second call, Fly no
        // longer moves the first orb, which is still reachable through the returned entity.
        CEntity* pOrb = CGameManager::GetInstance()->CreateEntity("Orb", true);
        m_pFlight = static_cast<CEnergyMovement*>(CEnergyMovement::Create(base::mem::E_ALLOC_LOGIC));
        m_pFlight->Setup(CRntString("MOVEMENT"), 0, 0.0f);
        pOrb->AddComponent(m_pFlight);
        m_pPickUp = static_cast<CEnergyComponent*>(CEnergyComponent::Create(base::mem::E_ALLOC_LOGIC));
        m_pPickUp->Setup(CRntString("ENERGY"), 0, 0.0f);
        pOrb->AddComponent(m_pPickUp);
        // The components are added by hand, so the entity's cache is brought up to date
        // afterwards, before the orb is used.
        pOrb->UpdateComponentCache();
        pOrb->SetRadius(30.0f);
        pOrb->StorePosition(vAt);
        // The flight starts afresh once the orb has its radius and its place.
        m_pFlight->Reset();
        return pOrb;
    }
    // Frames of the flight until the time has passed.
    void Fly(float fSeconds, float fStep = 0.1f) {
        // The small margin absorbs the rounding of the summed steps, which could otherwise add a
        // frame: Fly(0.5) makes exactly five updates of 0.1. Only the flight is updated, not the
        // pick-up.
        for (float t = 0.0f; t < fSeconds - 1e-4f; t += fStep) m_pFlight->Update(fStep);
    }
    CEnergyMovement* m_pFlight = nullptr;
    CEnergyComponent* m_pPickUp = nullptr;
};

TEST_F(EnergyOrbTest, TheDriftIsDampedInWholeSixtiethsOfASecond) {
    CEntity* pOrb = MakeOrb(CVector3D());
    m_pFlight->GetFlight().m_vVelocity = CVector3D(60.0f, 0.0f, 0.0f);
    m_pFlight->Update(0.01f);
    EXPECT_EQ(pOrb->GetPosition(), CVector3D()) << "under a sixtieth: no step";
    // A thirtieth of a second holds two steps, and each damps before it moves. The speed 60
    // becomes 57 and moves the orb 57 / 60 = 0.95; then it becomes 54.15 and moves it 0.9025.
    m_pFlight->Update(1.0f / 30.0f);
    EXPECT_NEAR(pOrb->GetPosition().x, 0.95f + 0.9025f, 1e-4f);
    EXPECT_NEAR(m_pFlight->GetFlight().m_vVelocity.x, 54.15f, 1e-3f);
}

TEST_F(EnergyOrbTest, WithoutAPlayerTheOrbHoldsItsPlaceSpeedAndLife) {
    CEntity* pOrb = MakeOrb(CVector3D(10.0f, 20.0f, 0.0f));
    m_pFlight->GetFlight().m_vVelocity = CVector3D(60.0f, 0.0f, 0.0f);
    // The null registry has no player (between levels).
    IEntityRegistry::Install(nullptr);
    // Eleven seconds would be enough for both the homing and the end of the ten-second lifetime if
    // there were a player.
    Fly(11.0f);
    // The results are copied and the registry is put back before the checks, so that the teardown
    // finds the game manager again whatever the checks say.
    const CVector3D vAt = pOrb->GetPosition();
    const CVector3D vVelocity = m_pFlight->GetFlight().m_vVelocity;
    const bool bGone = pOrb->IsFrozen();
    IEntityRegistry::Install(CGameManager::GetInstance());
    EXPECT_EQ(vAt, CVector3D(10.0f, 20.0f, 0.0f)) << "no drift";
    EXPECT_EQ(vVelocity, CVector3D(60.0f, 0.0f, 0.0f)) << "no damping";
    EXPECT_FALSE(m_pFlight->GetFlight().m_bHoming);
    EXPECT_FALSE(bGone) << "the lifetime is not checked";
}

TEST_F(EnergyOrbTest, WithoutAPickUpDistanceHomingStartsHalfASecondIn) {
    MakeOrb(CVector3D());
    // Five frames bring the time to 0.5, which must be passed and not just reached; the sixth
    // frame does that.
    Fly(0.5f);
    EXPECT_FALSE(m_pFlight->GetFlight().m_bHoming);
    m_pFlight->Update(0.1f);
    EXPECT_TRUE(m_pFlight->GetFlight().m_bHoming) << "the player is 5000 away";
}

TEST_F(EnergyOrbTest, APickUpDistanceCountsOnlyXAndY) {
    // The distance is set for the game and not for one orb, so it holds for both orbs made below.
    energy_pickup::AutoPickUpEnergy(300.0f);
    m_pHero->StorePosition(CVector3D(400.0f, 0.0f, 0.0f));
    CEntity* pOrb = MakeOrb(CVector3D());
    // The player is 400 away, beyond the 300. The time alone no longer starts the homing, and the
    // orb, at rest, stays where it is until just before its ten seconds are over.
    Fly(9.9f);
    EXPECT_FALSE(m_pFlight->GetFlight().m_bHoming);
    EXPECT_EQ(pOrb->GetPosition(), CVector3D());
    EXPECT_FALSE(pOrb->IsFrozen());
    Fly(0.2f);
    EXPECT_TRUE(pOrb->IsFrozen()) << "gone after its lifetime";

    // In x and y the distance is the root of 200 squared plus 100 squared, about 224, which is
    // under 300; the 5000 in z would rule it out if depth counted.
    m_pHero->StorePosition(CVector3D(200.0f, 100.0f, 5000.0f));
    MakeOrb(CVector3D());
    Fly(0.6f);
    EXPECT_TRUE(m_pFlight->GetFlight().m_bHoming) << "far in depth, near in x and y";
}

TEST_F(EnergyOrbTest, TheHomingPushGrowsWithTimeUpToTheSpeedLimit) {
    // A single frame from rest: 750 x t squared, whatever the frame time.
    MakeOrb(CVector3D());
    m_pFlight->Update(0.6f);
    // 750 x 0.36 = 270. The orb was at rest, so the whole speed comes from the push.
    EXPECT_NEAR(m_pFlight->GetFlight().m_vVelocity.Length(), 750.0f * 0.36f, 1e-2f);

    // The limit follows the player's speed, 1400 for a player at 1000, but a standing player still
    // leaves the orb 1200.
    const struct {
        float fPlayerSpeed;
        float fLimit;
    } kCases[] = {{1000.0f, 1400.0f}, {0.0f, 1200.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fPlayerSpeed);
        // Too far to be reached: even at 1400 the orb covers only 8400 in the six seconds below,
        // so the arrival cannot disturb the speed.
        m_pHero->StorePosition(CVector3D(1.0e6f, 0.0f, 0.0f));
        m_pMovement->SetSpeed(c.fPlayerSpeed);
        MakeOrb(CVector3D());
        float fTop = 0.0f;
        // Sixty frames are six seconds, within the lifetime. The loop checks that no frame exceeds
        // the limit, and the check after it that the limit is really reached.
        for (int i = 0; i < 60; ++i) {
            m_pFlight->Update(0.1f);
            const float fSpeed = m_pFlight->GetFlight().m_vVelocity.Length();
            EXPECT_LE(fSpeed, c.fLimit + 0.01f);
            if (fSpeed > fTop) fTop = fSpeed;
        }
        EXPECT_NEAR(fTop, c.fLimit, 0.01f);
    }
}

TEST_F(EnergyOrbTest, ATouchCountsOnlyAfterHalfASecondAndOnlyForAPlayerWithMagic) {
    m_pHero->StorePosition(CVector3D(10.0f, 0.0f, 0.0f));
    CEntity* pOrb = MakeOrb(CVector3D());
    // The pick-up adds up its own time: 0.4 is short of the half second, and 0.2 more passes it
    // although the orb has touched the player all along.
    m_pPickUp->Update(0.4f);
    EXPECT_FALSE(pOrb->IsFrozen()) << "too early";
    m_pPickUp->Update(0.2f);
    EXPECT_TRUE(pOrb->IsFrozen());
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 100.0f) << "the entity orb grants nothing";

    // Far away: no touch.
    CEntity* pFar = MakeOrb(CVector3D(500.0f, 0.0f, 0.0f));
    // One second is past the waiting time, so here only the distance of 490 keeps the orb in play.
    m_pPickUp->Update(1.0f);
    EXPECT_FALSE(pFar->IsFrozen());

    // A player without magic leaves the orb.
    CEntity* pPlain = CGameManager::GetInstance()->CreateEntity("Plain", true);
    pPlain->SetDimensions(CVector3D(40.0f, 100.0f, 40.0f));
    pPlain->StorePosition(CVector3D(10.0f, 0.0f, 0.0f));
    // The new player has the size and place of the hero who took the first orb, so the missing
    // magic is the only difference.
    CGameManager::GetInstance()->MarkAsPlayer(pPlain);
    CEntity* pLeft = MakeOrb(CVector3D());
    m_pPickUp->Update(1.0f);
    EXPECT_FALSE(pLeft->IsFrozen());
}

// The experience orb: the same flight, taken only by a player with a player attack.
TEST_F(EnergyOrbTest, AnExperienceOrbFliesAlikeAndNeedsThePlayersAttack) {
    // Built by hand, since MakeOrb makes the energy parts.
    CEntity* pOrb = CGameManager::GetInstance()->CreateEntity("XPOrb", true);
    auto* pFlight = static_cast<CPXDropMovement*>(CPXDropMovement::Create(base::mem::E_ALLOC_LOGIC));
    pFlight->Setup(CRntString("MOVEMENT"), 0, 0.0f);
    pOrb->AddComponent(pFlight);
    auto* pPickUp = static_cast<CPXDropComponent*>(CPXDropComponent::Create(base::mem::E_ALLOC_LOGIC));
    pPickUp->Setup(CRntString("PXDROP"), 0, 0.0f);
    pOrb->AddComponent(pPickUp);
    pOrb->UpdateComponentCache();
    pOrb->SetRadius(30.0f);
    pFlight->Reset();
    EXPECT_FLOAT_EQ(pFlight->GetFlight().m_fLifetime, 10.0f);
    for (int i = 0; i < 5; ++i) pFlight->Update(0.1f);
    EXPECT_FALSE(pFlight->GetFlight().m_bHoming);
    pFlight->Update(0.1f);
    EXPECT_TRUE(pFlight->GetFlight().m_bHoming) << "half a second in, as the energy orb";

    // The hero has an attack: touched after half a second, the orb goes.
    m_pHero->StorePosition(pOrb->GetPosition());
    // The pick-up has not been updated during the flight above, so its waiting time starts here
    // and is passed in one call.
    pPickUp->Update(0.6f);
    EXPECT_TRUE(pOrb->IsFrozen());
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 100.0f) << "it grants nothing";

    // A player with magic but no attack leaves it.
    CEntity* pMage = CGameManager::GetInstance()->CreateEntity("Mage", true);
    auto* pMagic = static_cast<CMagicComponent*>(CMagicComponent::Create(base::mem::E_ALLOC_LOGIC));
    pMagic->Setup(CRntString("MAGIC"), 0, 0.0f);
    pMage->AddComponent(pMagic);
    pMage->UpdateComponentCache();
    pMage->SetDimensions(CVector3D(40.0f, 100.0f, 40.0f));
    CGameManager::GetInstance()->MarkAsPlayer(pMage);
    // This orb gets no flight, as only the touch is tested. The mage stands right on it and the
    // full second passes the wait, which leaves the missing attack as the only reason to stay.
    CEntity* pLeft = CGameManager::GetInstance()->CreateEntity("XPOrb", true);
    auto* pLeftPickUp = static_cast<CPXDropComponent*>(CPXDropComponent::Create(base::mem::E_ALLOC_LOGIC));
    pLeftPickUp->Setup(CRntString("PXDROP"), 0, 0.0f);
    pLeft->AddComponent(pLeftPickUp);
    pLeft->UpdateComponentCache();
    pLeft->SetRadius(30.0f);
    pMage->StorePosition(pLeft->GetPosition());
    pLeftPickUp->Update(1.0f);
    EXPECT_FALSE(pLeft->IsFrozen());
}

}  // namespace
