// Effect pools and their manager: handing out and taking back, growing
// pools, the scene-slot rule, the live list, the texture folders of a load,
// and the preloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/effects/LightningEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "engine/scene/items/ISceneItem.h"
#include "game/world/fx/FXAttachment.h"
#include "game/world/fx/FXPoolManager.h"
#include "tests/game/world/fx/FxTestSupport.h"

using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// Stands for the plain particle effect, the kind CreatePool makes; the smoke below is pooled
// through CreateRagdollPool instead.
constexpr const char* kSpark = "system/fx/generic/spark.bcptl";
constexpr const char* kSmoke = "system/fx/generic/smoke_ragdoll.bcptl";
// Lightning: active while its life lasts, with or without a render side.
constexpr const char* kZap = "system/fx/generic/zap.bclgt";

class FXPoolTest : public ::testing::Test {
protected:
    // The files have to exist before a pool is created, because a pool keeps no effect whose file
    // is missing.
    FXPoolTest() {
        m_world.Put(kSpark);
        m_world.Put(kSmoke);
        m_world.Put(kZap);
        m_pManager = CFXPoolManager::GetInstance();
    }
    // Comparing the pointer as well means that another item found under the same ID does not count
    // as this effect.
    bool Registered(IEffect* pEffect) const { return CEngine::GetInstance()->FindItem(pEffect->GetId()) == pEffect; }

    fx_test::CFxWorld m_world;
    // Borrowed from the singleton. A test that destroys the instance has to fetch this pointer
    // again.
    CFXPoolManager* m_pManager = nullptr;
};

TEST_F(FXPoolTest, ExhaustedPoolLoadsAnEffectThatIsDestroyedOnRelease) {
    m_pManager->CreatePool(kSpark, 3, false);
    CFXPool* pPool = m_pManager->FindPool(kSpark);
    ASSERT_NE(pPool, nullptr);
    ASSERT_EQ(pPool->GetCount(), 3u);
    // Bits 0 to 2 are clear for the three free effects. The 29 bits above them stay set, so an
    // index the pool does not have can never look free.
    EXPECT_EQ(pPool->GetUsedMask(), 0xFFFFFFF8u);
    // Effects waiting in a pool are hidden; handing one out shows it.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(pPool->GetEffect(i)->IsVisible());

    std::vector<IEffect*> taken;
    for (int i = 0; i < 3; ++i) {
        IEffect* pEffect = m_pManager->GetEffect(kSpark, 0);
        ASSERT_NE(pEffect, nullptr);
        EXPECT_EQ(pEffect, pPool->GetEffect(i));  // lowest free index first
        EXPECT_TRUE(pEffect->IsVisible());
        taken.push_back(pEffect);
    }
    // The fourth request on a pool of three gets a freshly loaded effect which the pool does not
    // adopt. That is why its release destroys it instead of keeping it for later.
    IEffect* pExtra = m_pManager->GetEffect(kSpark, 0);
    ASSERT_NE(pExtra, nullptr);
    EXPECT_FALSE(pPool->Contains(pExtra));
    EXPECT_STREQ(pExtra->GetResourceName(), kSpark);

    EXPECT_TRUE(m_pManager->ReleaseEffect(pExtra, 0));
    EXPECT_EQ(CEngine::GetInstance()->FindItem(pExtra->GetId()), nullptr);  // destroyed
    EXPECT_EQ(pPool->GetCount(), 3u);

    // A pooled one goes back hidden and free; the next request gets it again.
    EXPECT_TRUE(m_pManager->ReleaseEffect(taken[1], 0));
    EXPECT_TRUE(Registered(taken[1]));
    EXPECT_FALSE(taken[1]->IsVisible());
    // The value 2 is bit 1, the bit of taken[1], which came from index 1.
    EXPECT_EQ(pPool->GetUsedMask() & 2u, 0u);
    // Indexes 0 and 2 are still handed out, so the lowest free index is 1 and the same effect
    // comes back.
    EXPECT_EQ(m_pManager->GetEffect(kSpark, 0), taken[1]);
}

TEST_F(FXPoolTest, PoolSizesGrowOnlyAndStopAt32) {
    // iFirst sizes the pool, then iSecond and bAdd go into a second CreatePool call on the same
    // path.
    struct SCase {
        const char* name;
        int32_t iFirst;
        int32_t iSecond;
        bool bAdd;
        uint32_t uExpected;
    };
    // With bAdd the second count is added, otherwise it is the size wanted, and both stop at 32.
    // So 30 + 5 = 35 becomes 32 and 4 + 3 gives 7, while a plain 2 leaves a pool of 6 alone, a
    // plain 5 raises 2 to 5 and a plain 40 becomes 32.
    const SCase cases[] = {
        {"add past 32 fills to 32", 30, 5, true, 32},
        {"add grows by the count", 4, 3, true, 7},
        {"plain below the size changes nothing", 6, 2, false, 6},
        {"plain above the size grows to it", 2, 5, false, 5},
        {"plain above 32 stops at 32", 1, 40, false, 32},
    };
    int i = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Pools are found by path, so each case needs a path of its own; with a shared one a case
        // would start from the size the previous case left.
        const std::string path = "system/fx/grow/p" + std::to_string(i++) + ".bcptl";
        m_world.Put(path);
        m_pManager->CreatePool(path.c_str(), c.iFirst, false);
        CFXPool* pPool = m_pManager->FindPool(path.c_str());
        ASSERT_NE(pPool, nullptr);
        // Kept to show that growing leaves the effects already made in place, since callers may be
        // holding them.
        IEffect* pFirst = pPool->GetEffect(0);
        m_pManager->CreatePool(path.c_str(), c.iSecond, c.bAdd);
        // Growing works on the existing pool and does not replace it, so pool pointers stay good
        // across a second CreatePool.
        EXPECT_EQ(m_pManager->FindPool(path.c_str()), pPool);
        EXPECT_EQ(pPool->GetCount(), c.uExpected);
        EXPECT_EQ(pPool->GetEffect(0), pFirst);  // existing effects stay
        // The mask with every effect free: for a size of 7 it is 0xFFFFFFFF << 7 = 0xFFFFFF80.
        // Size 32 needs its own branch because shifting a 32-bit value by 32 is undefined in C++.
        const uint32_t uFree = c.uExpected == 32 ? 0u : (0xFFFFFFFFu << c.uExpected);
        EXPECT_EQ(pPool->GetUsedMask(), uFree);
    }
}

TEST_F(FXPoolTest, MissingResourceLeavesNoEmptySlot) {
    // This path is never put into the test files, so all four loads lack their resource. The pool
    // itself is still created and can be found.
    m_pManager->CreatePool("system/fx/generic/missing.bcptl", 4, false);
    CFXPool* pPool = m_pManager->FindPool("system/fx/generic/missing.bcptl");
    ASSERT_NE(pPool, nullptr);
    // An effect without its file would not find its pool again: none is kept.
    EXPECT_EQ(pPool->GetCount(), 0u);
    // An empty pool answers like an exhausted one, with null.
    EXPECT_EQ(pPool->Acquire(), nullptr);
    // The manager falls back to a new effect even without the file, so the caller still gets an
    // object. It belongs to no pool, so its release destroys it.
    IEffect* pDirect = m_pManager->GetEffect("system/fx/generic/missing.bcptl", 0);
    ASSERT_NE(pDirect, nullptr);
    EXPECT_TRUE(m_pManager->ReleaseEffect(pDirect, 0));
    EXPECT_FALSE(Registered(pDirect));
}

TEST_F(FXPoolTest, OtherSceneSlotsNeverUsePools) {
    m_pManager->CreatePool(kSpark, 2, false);
    CFXPool* pPool = m_pManager->FindPool(kSpark);
    // The pool has two free effects, but only requests for slot 0 draw from it. The unchanged mask
    // 0xFFFFFFFC below shows that neither was taken.
    IEffect* pEffect = m_pManager->GetEffect(kSpark, 2);
    ASSERT_NE(pEffect, nullptr);
    EXPECT_FALSE(pPool->Contains(pEffect));
    EXPECT_EQ(pEffect->GetSceneSlot(), 2);
    EXPECT_EQ(pPool->GetUsedMask(), 0xFFFFFFFCu);
    // Released with slot 2 it is destroyed; so is a pooled effect released with slot 2.
    EXPECT_TRUE(m_pManager->ReleaseEffect(pEffect, 2));
    EXPECT_FALSE(Registered(pEffect));
    IEffect* pPooled = m_pManager->GetEffect(kSpark, 0);
    ASSERT_TRUE(pPool->Contains(pPooled));
    // The slot passed to the release decides, not where the effect came from: with slot 2 even an
    // effect that its pool contains is destroyed and not taken back.
    EXPECT_TRUE(m_pManager->ReleaseEffect(pPooled, 2));
    EXPECT_FALSE(Registered(pPooled));
}

TEST_F(FXPoolTest, ReleasedEffectLosesItsAttachmentsFirst) {
    m_pManager->CreateRagdollPool(kSmoke, 1, false);
    IEffect* pEffect = m_pManager->GetEffect(kSmoke, 0, E_FX_KIND_RAGDOLL);
    ASSERT_NE(pEffect, nullptr);
    // Two attachments on one effect, so that the release has to remove all of them and not just
    // the first one found. The attach also succeeds with a null entity.
    ASSERT_TRUE(m_pManager->AttachToEntity(pEffect, nullptr, CVector3D(), CVector3D()));
    ASSERT_TRUE(m_pManager->AttachToEntity(pEffect, nullptr, CVector3D(), CVector3D()));
    // A released attachment would give the effect back a second time when deleted.
    ASSERT_TRUE(m_pManager->ReleaseWhenDone(pEffect));
    // ReleaseWhenDone leaves the attachments in place; they go only with the ReleaseEffect that
    // follows.
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 2);
    EXPECT_TRUE(m_pManager->ReleaseEffect(pEffect, 0));
    EXPECT_EQ(m_pManager->GetAttachments().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 0);
    // False means there was nothing left to remove.
    EXPECT_FALSE(m_pManager->RemoveAttachments(pEffect));
    // The effect is back in its pool of one: bit 0 is clear again.
    EXPECT_EQ(m_pManager->FindPool(kSmoke)->GetUsedMask(), 0xFFFFFFFEu);
}

TEST_F(FXPoolTest, SpawnedEffectsGoToTheLiveListOrTheEngine) {
    m_pManager->CreateLightningPool(kZap, 2, false);
    const CVector3D vAt(10.0f, 20.0f, 30.0f);
    // The pool's kind decides what a spawn gets, not the spawn.
    IEffect* pPooled = m_pManager->SpawnEffect(kZap, vAt, CVector3D(), false);
    ASSERT_NE(pPooled, nullptr);
    // Gives the effect life to spend, so that the first Update below finds it still active and
    // leaves it in the list.
    pPooled->SetLife(10.0f);
    EXPECT_EQ(pPooled->GetKind(), engine::items::effect::CLightningEffect::kKind);
    // The last argument of the spawn arrives here as the follow-time-scale setting.
    EXPECT_FALSE(pPooled->GetFollowTimeScale());
    EXPECT_TRUE(pPooled->IsVisible());
    CVector3D vPosition;
    pPooled->GetSceneNode()->GetPosition(vPosition);
    EXPECT_FLOAT_EQ(vPosition.z, 30.0f);
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 1);

    // No pool was created for kSpark in this test, so the next spawn is handed to the engine. Its
    // pending count must rise by one while the live list stays at one.
    const int32_t iPending = CEngine::GetInstance()->GetPendingReleaseCount();
    IEffect* pLoose = m_pManager->SpawnEffect(kSpark, vAt, CVector3D(), true);
    ASSERT_NE(pLoose, nullptr);
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 1);
    EXPECT_EQ(CEngine::GetInstance()->GetPendingReleaseCount(), iPending + 1);

    // Still alive: it stays handed out; played out: back to its pool.
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 1);
    pPooled->SetLife(0.0f);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetLiveEffects().GetCount(), 0);
    // Both effects of the pool are free again, so bits 0 and 1 are clear.
    EXPECT_EQ(m_pManager->FindPool(kZap)->GetUsedMask(), 0xFFFFFFFCu);
    EXPECT_FALSE(pPooled->IsVisible());
}

TEST_F(FXPoolTest, LoadsPushTextureFoldersAndPopThemAgain) {
    base::res::CResManager* pRes = base::res::CResManager::GetInstance();
    // Returns how many folders were pushed; the caller has to pop that same number once its load
    // is over.
    EXPECT_EQ(CFXPoolManager::PushEffectFolders("system/fx/combat/whip.bcptl"), 3);
    std::vector<std::string> folders;
    for (const auto& folder : pRes->GetSearchPaths()) folders.emplace_back(folder.CStr());
    // The effect's own folder comes first here, so it must be pushed last, and the shared folder
    // that serves as the final fallback is pushed first.
    const std::vector<std::string> expected = {"system/fx/combat/textures/", "system/fx/textures/additional/",
                                               "system/fx/textures/"};
    EXPECT_EQ(folders, expected);  // the last pushed is searched first
    CFXPoolManager::PopFolders(3);
    EXPECT_EQ(pRes->GetSearchPaths().GetCount(), 0);
    // A path without a folder pushes plain "textures/".
    EXPECT_EQ(CFXPoolManager::PushEffectFolders("loose.bcptl"), 3);
    // The head of the list is the folder searched first.
    EXPECT_STREQ(pRes->GetSearchPaths().GetHead()->m_value.CStr(), "textures/");
    CFXPoolManager::PopFolders(3);

    // Three different ways to load: filling a pool, a direct load for a slot without pools, and a
    // model preload. Each must leave the search path as empty as it found it.
    m_pManager->CreatePool(kSpark, 1, false);
    m_pManager->GetEffect(kSpark, 2);
    m_pManager->PreloadModel("actors/props/crate/crate.bcmdl");
    EXPECT_EQ(pRes->GetSearchPaths().GetCount(), 0);
}

TEST_F(FXPoolTest, PreloadsKeepTheirPoolsAndModelsOnce) {
    // These are the effects that PreloadCombatEffects makes pools for. Their files are put here
    // because a pool without its file would stay empty and the size checks below would fail.
    for (const char* pName :
         {"combat/whip_impact", "combat/whip_floor", "generic/blood", "generic/block", "generic/block_sync",
          "generic/unblockable", "generic/concentrate", "generic/onenergy", "generic/onxp", "generic/crazy_medium",
          "generic/deathink_ragdoll", "generic/deathsparks_ragdoll", "generic/blood_ragdoll",
          "generic/electric_ragdoll", "generic/fire_ragdoll", "generic/steam_ragdoll", "generic/fire_loop_ragdoll"})
        m_world.Put(std::string("system/fx/") + pName + ".bcptl");
    m_pManager->PreloadCombatEffects();
    // One pool for each of the 17 names above.
    EXPECT_EQ(m_pManager->GetPools().GetCount(), 17u);
    CFXPool* pBlood = m_pManager->FindPool("system/fx/generic/blood.bcptl");
    CFXPool* pInk = m_pManager->FindPool("system/fx/generic/deathink_ragdoll.bcptl");
    ASSERT_NE(pBlood, nullptr);
    ASSERT_NE(pInk, nullptr);
    // Sizes differ from effect to effect: the blood pool holds ten, the ink ragdolls three.
    EXPECT_EQ(pBlood->GetCount(), 10u);
    EXPECT_EQ(pInk->GetCount(), 3u);
    EXPECT_EQ(pInk->GetKind(), E_FX_KIND_RAGDOLL);
    EXPECT_EQ(pInk->GetEffect(0)->GetKind(), engine::items::effect::CRagdollEffect::kKind);
    // Takes one effect out, so the second preload meets a pool that is partly in use. The pool
    // must neither grow to replace it nor be rebuilt.
    m_pManager->GetEffect("system/fx/generic/blood.bcptl", 0);
    m_pManager->PreloadCombatEffects();  // a second level load
    EXPECT_EQ(pBlood->GetCount(), 10u);
    EXPECT_EQ(m_pManager->FindPool("system/fx/generic/blood.bcptl"), pBlood);

    m_pManager->PreloadModel("actors/props/crate/crate.bcmdl");
    m_pManager->PreloadModel("actors/props/crate/crate.bcmdl");
    // The same model asked for twice is kept once.
    EXPECT_EQ(m_pManager->GetPreloadedModelCount(), 1);
    // Clearing drops the preloaded models together with the pools, as both counts below show.
    m_pManager->ClearPools();
    EXPECT_EQ(m_pManager->GetPools().GetCount(), 0u);
    EXPECT_EQ(m_pManager->GetPreloadedModelCount(), 0);
}

TEST_F(FXPoolTest, OverlaysAreLoadedReleasedWithTheManagerAndLoadedAgainByTheGetter) {
    EXPECT_NE(m_pManager->GetDamageOverlay(), nullptr);
    EXPECT_NE(m_pManager->GetSelectedHighOverlay(), nullptr);
    EXPECT_NE(m_pManager->GetSelectedLowOverlay(), nullptr);
    // Fetched before the manager goes, since the manager owns the overlay and releases it when
    // destroyed.
    IEffect* pDamage = m_pManager->GetDamageOverlay();
    CFXPoolManager::DestroyInstance();
    EXPECT_EQ(CEngine::GetInstance()->FindItem(pDamage->GetId()), nullptr);
    // GetInstancePtr only reports the current instance and may be null, whereas GetInstance below
    // creates a new one.
    EXPECT_EQ(CFXPoolManager::GetInstancePtr(), nullptr);
    // The old pointer is stale after DestroyInstance. The new instance is destroyed by the
    // fixture's world at the end of the test.
    m_pManager = CFXPoolManager::GetInstance();
    ASSERT_NE(m_pManager, nullptr);
    EXPECT_NE(m_pManager->GetDamageOverlay(), nullptr);
}

}  // namespace
