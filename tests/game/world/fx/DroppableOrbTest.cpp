// Droppable orbs: the drift, homing under the speed limit, the pick-up at the
// player's box and what collecting needs of the player.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/DroppableEnergy.h"
#include "game/world/fx/DroppablePX.h"
#include "game/world/fx/FXPoolManager.h"
#include "tests/game/world/fx/FxTestSupport.h"

using base::math::CVector3D;

namespace {

// The orbs are plain local objects driven by direct Update or Collect calls. The player is the
// shared part: its position and its components decide what an orb does.
class DroppableOrbTest : public ::testing::Test {
protected:
    DroppableOrbTest() {
        m_pGame = CGameManager::GetInstance();
        m_pPlayer = m_pGame->CreateEntity("Hero", true);
        fx_test::AddSibling<CInputComponent>(m_pPlayer, "INPUT");
        // The player's box matters for the pick-up, while the distance of 5000 keeps the player
        // out of reach in the drift test. Tests that need contact move the player closer.
        m_pPlayer->SetDimensions(CVector3D(40.0f, 100.0f, 40.0f));
        m_pPlayer->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
        m_pGame->FileLooseEntities();
        // The recorded amount is static and would otherwise carry over from one test to the next.
        fx_test::CPXRecordingAttack::ms_fPX = 0.0f;
    }
    ~DroppableOrbTest() override { CGameManager::DestroyInstance(); }
    // An active orb at the origin with the launch velocity and amount.
    template <class TOrb>
    static void Launch(TOrb& orb, const CVector3D& vLaunch, float fAmount) {
        // Writes the orb's state directly, so a test chooses velocity and amount without a pool or
        // a spawning entity.
        SDroppableOrbState& state = orb.GetState();
        state.m_vLaunchVelocity = vLaunch;
        state.m_fAmount = fAmount;
        state.m_bActive = true;
    }

    // As the first member it is built before the constructor body and destroyed after the
    // destructor body, so it outlasts the game manager on both ends.
    fx_test::CFxWorld m_world;
    CGameManager* m_pGame = nullptr;
    CEntity* m_pPlayer = nullptr;
};

TEST_F(DroppableOrbTest, DriftSpeedsUpThenTurnsToThePlayerAtHalfASecond) {
    CDroppableEnergy orb;
    const CVector3D vLaunch(0.0f, 200.0f, 0.0f);
    Launch(orb, vLaunch, 10.0f);
    const float fStep = 0.05f;
    for (int i = 1; i <= 10; ++i) {
        orb.Update(fStep);
        const float fAge = orb.GetState().m_fAge;
        // The drift speed grows linearly with age: 200 * (0.1 + 0.8 * 0.05) = 28 after the first
        // step and 200 * 0.5 = 100 after the tenth.
        EXPECT_NEAR(orb.GetState().m_vVelocity.Length(), 200.0f * (0.1f + 0.8f * fAge), 1e-2f) << fAge;
        // Homing switches on at the tenth step, when the age reaches 0.5 s. That step still moves
        // with the drift velocity; the turn shows one update later.
        EXPECT_EQ(orb.GetState().m_bHoming, i == 10) << fAge;
    }
    EXPECT_NEAR(orb.GetState().m_vVelocity.y, 100.0f, 1e-2f);  // 0.5 V at 0.5 s
    orb.Update(fStep);
    EXPECT_GT(orb.GetState().m_vVelocity.x, 0.0f);  // now towards the player

    // Without a player nothing moves.
    m_pGame->DestroyEntity(m_pPlayer);
    // DestroyEntity alone leaves the entity pending; this call completes the removal before the
    // orb is updated again.
    m_pGame->DestroyPendingEntities();
    const CVector3D vAt = orb.GetState().m_vPosition;
    orb.Update(fStep);
    EXPECT_FLOAT_EQ(orb.GetState().m_vPosition.x, vAt.x);
}

TEST_F(DroppableOrbTest, HomingSpeedStaysUnderTheLimitAndKeepsUpWithAFastPlayer) {
    struct SCase {
        float fPlayerSpeed;
        float fLimit;
    };
    // The order matters, because both cases share one player and the movement component added for
    // the second stays on it. The first case therefore covers a player with no such component.
    const SCase cases[] = {{0.0f, 1200.0f}, {900.0f, 1300.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fPlayerSpeed);
        // In 200 steps of 1/30 s, about 6.7 s, even 1300 units per second covers less than 9000
        // units, so no pick-up can cut the run short.
        m_pPlayer->StorePosition(CVector3D(1.0e6f, 0.0f, 0.0f));  // far: never reached here
        CDroppablePX orb;
        // Launched away from the player, so the orb has to turn round before it gains speed
        // towards the target.
        Launch(orb, CVector3D(-300.0f, 0.0f, 0.0f), 5.0f);
        if (c.fPlayerSpeed > 0.0f) {
            fx_test::AddSibling<CMovementComponent>(m_pPlayer, "MOVEMENT")->SetSpeed(c.fPlayerSpeed);
        }
        float fTop = 0.0f;
        for (int i = 0; i < 200; ++i) {
            orb.Update(1.0f / 30.0f);
            const float fSpeed = orb.GetState().m_vVelocity.Length();
            EXPECT_LE(fSpeed, c.fLimit + 0.01f);
            if (fSpeed > fTop) fTop = fSpeed;
        }
        // The bound in the loop would also hold for an orb that stays slow; this checks that the
        // limit is actually reached.
        EXPECT_NEAR(fTop, c.fLimit, 0.01f);
        EXPECT_TRUE(orb.IsActive());
    }
}

TEST_F(DroppableOrbTest, TouchingThePlayerCollectsOnceWithThePickUpEffect) {
    m_pPlayer->StorePosition(CVector3D(60.0f, 0.0f, 0.0f));
    const CMagicComponent* pMagic = fx_test::AddMagic(m_pPlayer);
    CDroppableEnergy orb;
    Launch(orb, CVector3D(10.0f, 0.0f, 0.0f), 30.0f);
    const int32_t iPending = CEngine::GetInstance()->GetPendingReleaseCount();
    // The 120 steps, 4 s in all, are a bound that keeps the loop finite if the orb does not
    // arrive.
    for (int i = 0; i < 120 && orb.IsActive(); ++i) orb.Update(1.0f / 30.0f);
    EXPECT_FALSE(orb.IsActive());
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 30.0f);  // taken once
    EXPECT_FLOAT_EQ(orb.GetAmount(), 0.0f);       // reset
    // The pick-up effect has no pool here: the engine plays it out.
    EXPECT_EQ(CEngine::GetInstance()->GetPendingReleaseCount(), iPending + 1);
}

TEST_F(DroppableOrbTest, CollectingNeedsTheMatchingComponentOfThePlayer) {
    CDroppableEnergy energy;
    CDroppablePX experience;
    Launch(energy, CVector3D(), 12.0f);
    Launch(experience, CVector3D(), 7.0f);
    // Collect is called directly, so distance plays no part. A failed attempt keeps the orb active
    // with its amount, which is why the full 12 and 7 still arrive once the right component is
    // there.
    energy.Collect(false);
    experience.Collect(false);
    EXPECT_TRUE(energy.IsActive());  // no magic component: still in flight
    EXPECT_TRUE(experience.IsActive());

    const CMagicComponent* pMagic = fx_test::AddMagic(m_pPlayer);
    energy.Collect(false);
    experience.Collect(false);  // the magic component is no attack component
    EXPECT_FALSE(energy.IsActive());
    EXPECT_TRUE(experience.IsActive());
    fx_test::AddSibling<fx_test::CPXRecordingAttack>(m_pPlayer, "ATTACK");
    experience.Collect(false);
    EXPECT_FALSE(experience.IsActive());
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 12.0f);
    EXPECT_FLOAT_EQ(fx_test::CPXRecordingAttack::ms_fPX, 7.0f);
}

TEST_F(DroppableOrbTest, EffectsNoOrbPoolHoldsGoBackToTheEffectPools) {
    m_world.Put("system/fx/generic/neutral.bcptl");
    CFXPoolManager* pPools = CFXPoolManager::GetInstance();
    engine::items::effect::IEffect* pFirst = pPools->GetEffect("system/fx/generic/neutral.bcptl", 0);
    engine::items::effect::IEffect* pSecond = pPools->GetEffect("system/fx/generic/neutral.bcptl", 0);
    CDroppableEnergy orb;
    orb.SetEffect(pFirst);
    // Replacing the effect gives up the first one, which is hidden as a result. Reset then lets go
    // of the second and puts the pick-up radius at 20.
    orb.SetEffect(pSecond);
    EXPECT_FALSE(pFirst->IsVisible());
    orb.Reset();
    EXPECT_EQ(orb.GetState().m_pEffect, nullptr);
    EXPECT_FLOAT_EQ(orb.GetState().m_fPickUpRadius, 20.0f);
}

}  // namespace
