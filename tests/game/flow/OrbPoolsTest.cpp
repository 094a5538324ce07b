// The game manager's droppable orbs: the four effect pools, drops by amount,
// full pools and orbs, the boss rush, collecting everything and the shut-down
// with orbs in flight.
#include <gtest/gtest.h>

#include <cstring>

#include "base/res/ResManager.h"
#include "engine/items/effects/IEffect.h"
#include "engine/scene/items/ISceneItem.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "services/scoreboards/BossRush.h"
#include "tests/game/world/fx/FxTestSupport.h"

using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// Checks how the game manager turns amounts of experience and energy into orbs in flight. A drop
// picks the small or large effect pool by its amount, takes a hidden effect from it and binds it
// to a free orb of that kind; collecting the orbs or releasing an effect makes the pool slot free
// again. PrepareOrbEffectPools has to run before the first drop, as a drop from an empty pool
// fails. The tests judge the outcome by the pools' used-slot masks and the orbs' states.
constexpr const char* kXpSmall = "system/fx/generic/xp_single.bcptl";
constexpr const char* kXpLarge = "system/fx/generic/xp.bcptl";
constexpr const char* kEnergySmall = "system/fx/generic/neutral_single.bcptl";
constexpr const char* kEnergyLarge = "system/fx/generic/neutral.bcptl";
// The effect's own position (orb effects have no parent).
CVector3D EffectPosition(IEffect* pEffect) {
    CVector3D v;
    pEffect->GetSceneNode()->GetPosition(v);
    return v;
}
// The used-slot mask of a full pool of n effects with none handed out.
constexpr uint32_t FreeMask(uint32_t n) { return 0xFFFFFFFFu << n; }

// Each test gets a manager of its own. The destructor body runs before the members are destroyed,
// so the manager goes while m_world, which holds the effect resources, still exists.
class OrbPoolsTest : public ::testing::Test {
protected:
    OrbPoolsTest() {
        // The four effects must be in the world before a test prepares the pools from them.
        for (const char* pPath : {kXpSmall, kXpLarge, kEnergySmall, kEnergyLarge}) m_world.Put(pPath);
        m_pGame = CGameManager::GetInstance();
        // The recorded experience is static and outlives a test, so it has to start from zero each
        // time.
        fx_test::CPXRecordingAttack::ms_fPX = 0.0f;
    }
    ~OrbPoolsTest() override {
        // A boss rush left running would suppress the experience drops of the next test.
        CBossRush::DestroyInstance();
        CGameManager::DestroyInstance();
    }

    // A player far away, with the components that take experience and energy.
    CEntity* MakePlayer() {
        CEntity* pPlayer = m_pGame->CreateEntity("Hero", true);
        fx_test::AddSibling<CInputComponent>(pPlayer, "INPUT");
        fx_test::AddSibling<fx_test::CPXRecordingAttack>(pPlayer, "ATTACK");
        fx_test::AddMagic(pPlayer);
        // The tests that make a player drop their orbs at the origin, a long way from here.
        pPlayer->StorePosition(CVector3D(50000.0f, 0.0f, 0.0f));
        m_pGame->FileLooseEntities();
        return pPlayer;
    }
    const CFXPool& Pool(CGameManager::EOrbPool ePool) const { return m_pGame->GetOrbPool(ePool); }
    // Looks at all the orbs rather than stopping at the first free one, so an orb left active at
    // any index is counted.
    int32_t ActivePX() const {
        int32_t n = 0;
        for (int32_t i = 0; i < CGameManager::kNumOrbs; ++i) n += m_pGame->GetPXOrb(i).IsActive() ? 1 : 0;
        return n;
    }
    int32_t ActiveEnergy() const {
        int32_t n = 0;
        for (int32_t i = 0; i < CGameManager::kNumOrbs; ++i) n += m_pGame->GetEnergyOrb(i).IsActive() ? 1 : 0;
        return n;
    }

    fx_test::CFxWorld m_world;
    CGameManager* m_pGame = nullptr;
};

TEST_F(OrbPoolsTest, PreparingFillsTheFourPoolsOnceAndRestoresTheSearchFolders) {
    // Taken before the first call, so a search folder left behind by either call would show. The
    // second call must also not add effects to the pools.
    const int32_t iFolders = base::res::CResManager::GetInstance()->GetSearchPaths().GetCount();
    m_pGame->PrepareOrbEffectPools();
    m_pGame->PrepareOrbEffectPools();
    EXPECT_EQ(base::res::CResManager::GetInstance()->GetSearchPaths().GetCount(), iFolders);
    struct SCase {
        CGameManager::EOrbPool ePool;
        const char* pPath;
        uint32_t uCount;
    };
    // Seven small and three large effects make ten of each kind, the same as the number of orbs of
    // that kind.
    const SCase cases[] = {{CGameManager::E_ORB_POOL_PX_SMALL, kXpSmall, 7},
                           {CGameManager::E_ORB_POOL_PX_LARGE, kXpLarge, 3},
                           {CGameManager::E_ORB_POOL_ENERGY_SMALL, kEnergySmall, 7},
                           {CGameManager::E_ORB_POOL_ENERGY_LARGE, kEnergyLarge, 3}};
    for (const SCase& c : cases) {
        const CFXPool& pool = Pool(c.ePool);
        ASSERT_EQ(pool.GetCount(), c.uCount) << c.pPath;
        // A clear bit is a free slot, and bits past the end of the pool are set so that they never
        // look free. Seven free effects give 0xFFFFFF80 and three give 0xFFFFFFF8.
        EXPECT_EQ(pool.GetUsedMask(), FreeMask(c.uCount)) << c.pPath;
        EXPECT_STREQ(pool.GetEffect(0)->GetResourceName(), c.pPath);
        EXPECT_FALSE(pool.GetEffect(0)->IsVisible());
    }
}

TEST_F(OrbPoolsTest, AmountChoosesTheEffectAndTheOrbStartsAtTheDrop) {
    m_pGame->PrepareOrbEffectPools();
    struct SCase {
        bool bEnergy;
        float fAmount;
        const char* pPath;
    };
    // The limit is 25 and belongs to the large effect: 24.9 is small, 25.0 is large. An amount of
    // 300 still makes a single large orb.
    const SCase cases[] = {{false, 24.9f, kXpSmall},
                           {false, 25.0f, kXpLarge},
                           {true, 0.5f, kEnergySmall},
                           {true, 25.0f, kEnergyLarge},
                           {true, 300.0f, kEnergyLarge}};
    int32_t iPX = 0;
    int32_t iEnergy = 0;
    for (const SCase& c : cases) {
        // The drop point depends on the amount, 249 for 24.9 and 3000 for 300, so a position kept
        // from a neighbouring case would be noticed.
        const CVector3D vAt(10.0f * c.fAmount, 5.0f, 0.0f);
        const CVector3D vLaunch(0.0f, 200.0f, 0.0f);
        ASSERT_TRUE(c.bEnergy ? m_pGame->DropEnergy(c.fAmount, vAt, vLaunch)
                              : m_pGame->DropPX(c.fAmount, vAt, vLaunch));
        // Orbs are handed out from index 0 upwards and none is freed here, so a counter for each
        // kind finds the orb just dropped.
        const SDroppableOrbState& state =
            c.bEnergy ? m_pGame->GetEnergyOrb(iEnergy++).GetState() : m_pGame->GetPXOrb(iPX++).GetState();
        EXPECT_TRUE(state.m_bActive);
        ASSERT_NE(state.m_pEffect, nullptr);
        EXPECT_STREQ(state.m_pEffect->GetResourceName(), c.pPath) << c.fAmount;
        EXPECT_TRUE(state.m_pEffect->IsVisible());
        EXPECT_FLOAT_EQ(EffectPosition(state.m_pEffect).x, vAt.x);
        EXPECT_FLOAT_EQ(state.m_vPosition.x, vAt.x);
        EXPECT_FLOAT_EQ(state.m_fAmount, c.fAmount);
        EXPECT_FLOAT_EQ(state.m_vLaunchVelocity.y, 200.0f);
    }
}

TEST_F(OrbPoolsTest, DropFailsWithoutPreparedPoolsAndWhenEffectsRunOut) {
    EXPECT_FALSE(m_pGame->DropPX(5.0f, CVector3D(), CVector3D()));
    EXPECT_FALSE(m_pGame->DropEnergy(5.0f, CVector3D(), CVector3D()));
    m_pGame->PrepareOrbEffectPools();
    // An amount of 40 needs the large pool, which holds three effects. The fourth drop fails
    // although seven energy orbs are still free, and it does not fall back to a small effect.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_pGame->DropEnergy(40.0f, CVector3D(), CVector3D()));
    EXPECT_FALSE(m_pGame->DropEnergy(40.0f, CVector3D(), CVector3D()));
    EXPECT_EQ(ActiveEnergy(), 3);
    // The small pool is apart and still gives.
    EXPECT_TRUE(m_pGame->DropEnergy(4.0f, CVector3D(), CVector3D()));
}

TEST_F(OrbPoolsTest, EleventhDropFindsNoOrbAndGivesItsEffectBack) {
    m_pGame->PrepareOrbEffectPools();
    // Seven small and three large drops use up the effects and the orbs together. To reach the
    // case of a free effect without a free orb, one effect has to be released by hand.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(m_pGame->DropPX(5.0f, CVector3D(), CVector3D()));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_pGame->DropPX(50.0f, CVector3D(), CVector3D()));
    ASSERT_EQ(ActivePX(), 10);
    // One small effect free again while all ten orbs fly.
    IEffect* pFreed = m_pGame->GetPXOrb(0).GetState().m_pEffect;
    // Releasing the effect leaves orb 0 active, so all ten orbs remain taken.
    ASSERT_TRUE(m_pGame->ReleaseOrbEffect(pFreed));
    const uint32_t uMask = Pool(CGameManager::E_ORB_POOL_PX_SMALL).GetUsedMask();
    EXPECT_NE(uMask, 0xFFFFFFFFu);

    // The drop can get an effect but finds no orb to carry it. It must return the effect hidden
    // and leave the mask as it was, or each such drop would lose a pool slot.
    EXPECT_FALSE(m_pGame->DropPX(5.0f, CVector3D(), CVector3D()));
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_PX_SMALL).GetUsedMask(), uMask);
    EXPECT_FALSE(pFreed->IsVisible());
    EXPECT_EQ(ActivePX(), 10);
}

TEST_F(OrbPoolsTest, BossRushDropsNoExperienceButStillEnergy) {
    m_pGame->PrepareOrbEffectPools();
    CBossRush::GetInstance()->Start(false);
    // True here does not mean that an orb flies: the drop counts as handled, while no orb starts
    // and no effect leaves its pool.
    EXPECT_TRUE(m_pGame->DropPX(50.0f, CVector3D(), CVector3D()));
    EXPECT_TRUE(m_pGame->DropPX(5.0f, CVector3D(), CVector3D()));
    EXPECT_EQ(ActivePX(), 0);
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_PX_LARGE).GetUsedMask(), FreeMask(3));
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_PX_SMALL).GetUsedMask(), FreeMask(7));
    EXPECT_TRUE(m_pGame->DropEnergy(5.0f, CVector3D(), CVector3D()));
    EXPECT_EQ(ActiveEnergy(), 1);
}

TEST_F(OrbPoolsTest, CollectingAllCreditsThePlayerAndReturnsEveryEffect) {
    const CMagicComponent* pMagic = CMagicComponent::Of(MakePlayer());
    m_pGame->PrepareOrbEffectPools();
    // 10 and 30 use the small and the large pool, so the expected total of 40 covers both.
    m_pGame->DropPX(10.0f, CVector3D(), CVector3D());
    m_pGame->DropPX(30.0f, CVector3D(), CVector3D());
    m_pGame->DropEnergy(4.0f, CVector3D(), CVector3D());
    m_pGame->CollectAllOrbs();
    EXPECT_FLOAT_EQ(fx_test::CPXRecordingAttack::ms_fPX, 40.0f);
    EXPECT_FLOAT_EQ(pMagic->GetEnergy(), 4.0f);
    EXPECT_EQ(ActivePX() + ActiveEnergy(), 0);
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_PX_SMALL).GetUsedMask(), FreeMask(7));
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_PX_LARGE).GetUsedMask(), FreeMask(3));
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_ENERGY_SMALL).GetUsedMask(), FreeMask(7));
    // Nothing is credited twice.
    m_pGame->CollectAllOrbs();
    EXPECT_FLOAT_EQ(fx_test::CPXRecordingAttack::ms_fPX, 40.0f);
}

TEST_F(OrbPoolsTest, CollectingWithoutAPlayerOnlyDeactivates) {
    m_pGame->PrepareOrbEffectPools();
    m_pGame->DropPX(10.0f, CVector3D(), CVector3D());
    m_pGame->DropEnergy(30.0f, CVector3D(), CVector3D());
    // With nobody to credit, the orbs must still be freed and their effects returned, or later
    // drops would run out.
    m_pGame->CollectAllOrbs();
    EXPECT_FLOAT_EQ(fx_test::CPXRecordingAttack::ms_fPX, 0.0f);
    EXPECT_EQ(ActivePX() + ActiveEnergy(), 0);
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_ENERGY_LARGE).GetUsedMask(), FreeMask(3));
    // The freed orbs and effects serve the next drops.
    EXPECT_TRUE(m_pGame->DropEnergy(30.0f, CVector3D(), CVector3D()));
}

TEST_F(OrbPoolsTest, OnlyEffectsOfTheOrbPoolsAreTakenBack) {
    m_pGame->PrepareOrbEffectPools();
    m_world.Put("system/fx/generic/spark.bcptl");
    // This effect comes from the general effect pools and not the manager's own. A false result
    // tells the caller that it still has to return the effect to where it came from.
    IEffect* pForeign = CFXPoolManager::GetInstance()->GetEffect("system/fx/generic/spark.bcptl", 0);
    ASSERT_NE(pForeign, nullptr);
    EXPECT_FALSE(m_pGame->ReleaseOrbEffect(pForeign));
    EXPECT_FALSE(m_pGame->ReleaseOrbEffect(nullptr));
    CFXPoolManager::GetInstance()->ReleaseEffect(pForeign, 0);
    // An orb gives its effect back to the manager's pools.
    m_pGame->DropEnergy(30.0f, CVector3D(), CVector3D());
    IEffect* pHeld = m_pGame->GetEnergyOrb(0).GetState().m_pEffect;
    ASSERT_NE(pHeld, nullptr);
    // The accessor gives a const orb, while giving the effect back changes its state, hence the
    // cast.
    const_cast<CDroppableEnergy&>(m_pGame->GetEnergyOrb(0)).GetState().GiveBackEffect();
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_ENERGY_LARGE).GetUsedMask(), FreeMask(3));
}

TEST_F(OrbPoolsTest, UpdateMovesOnlyTheOrbsInFlight) {
    MakePlayer();
    m_pGame->PrepareOrbEffectPools();
    // The two launches point along different axes, so each orb must follow its own velocity.
    m_pGame->DropPX(10.0f, CVector3D(), CVector3D(100.0f, 0.0f, 0.0f));
    m_pGame->DropEnergy(10.0f, CVector3D(), CVector3D(0.0f, 100.0f, 0.0f));
    m_pGame->UpdateDroppables(0.1f);
    const SDroppableOrbState& px = m_pGame->GetPXOrb(0).GetState();
    const SDroppableOrbState& energy = m_pGame->GetEnergyOrb(0).GetState();
    // Checks the direction of the movement but not its length.
    EXPECT_GT(px.m_vPosition.x, 0.0f);
    EXPECT_GT(energy.m_vPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(px.m_fAge, 0.1f);
    // An orb that was not dropped must not age, or it would start its next flight with time
    // already spent.
    EXPECT_FLOAT_EQ(m_pGame->GetPXOrb(1).GetState().m_fAge, 0.0f);
    // The effect has to be moved along with the orb's state, as it is what the player sees.
    EXPECT_FLOAT_EQ(EffectPosition(px.m_pEffect).x, px.m_vPosition.x);
}

TEST_F(OrbPoolsTest, ShutDownWithOrbsInFlightFreesEverythingOnce) {
    m_pGame->PrepareOrbEffectPools();
    m_pGame->DropPX(10.0f, CVector3D(), CVector3D());
    m_pGame->DropEnergy(40.0f, CVector3D(), CVector3D());
    // At this point the two effects are known both to their orbs and to their pools, so the
    // shut-down must not free them twice.
    CGameManager::DestroyInstance();
    m_world.Flush();
    // A new manager starts with empty pools and free orbs.
    m_pGame = CGameManager::GetInstance();
    EXPECT_EQ(Pool(CGameManager::E_ORB_POOL_PX_SMALL).GetCount(), 0u);
    EXPECT_EQ(ActivePX(), 0);
}

}  // namespace
