// Free-standing effects of the effect component: the texture folders a new
// effect searches, effects taken from the pools or made anew, the spawn's
// hand-over, and the placed custom-material effect.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/file/IBuffer.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/LightningEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "engine/scene/items/ISceneItem.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "tests/game/world/fx/FxTestSupport.h"

using base::global::CStrId;
using base::math::CVector3D;
using base::res::CRes;
using base::res::CResManager;

namespace {

// The texture an effect file names (its whole text), as the resource manager found it.
std::string& FoundTexture() {
    // One string shared by the factory, which writes it during a load, and the test, which reads
    // it afterwards. It keeps its value between loads, so it has to be cleared before each one.
    static std::string s_sFound;
    return s_sFound;
}

// Render resources as plain ones; an effect file loads the texture its text names.
CRes* TextureNamingFactory(base::file::IBuffer* pBuffer, const CStrId& name, uint32_t uTag) {
    // Textures are render resources too, so the dependency loaded below comes back through this
    // same factory. A name containing ".bctex" returns here, which ends the recursion; without
    // that check the texture's own text would be taken as another texture name.
    CRes* pRes = base::mem::New<CRes>(uTag, pBuffer, name);
    if (pRes == nullptr || std::strstr(name.CStr(), ".bctex") != nullptr) return pRes;
    // Built from pointer and size, so the buffer's text needs no terminating zero.
    const std::string texture(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize());
    // This runs while the effect itself is still loading, when its texture folders are on the
    // search path. That is what lets the test see which folder won.
    CRes* pTexture = pRes->LoadDependency(CStrId(texture.c_str()), base::res::E_RES_KIND_RENDER, uTag, nullptr);
    // The resource carries the path it was found under, not the bare name asked for: glow_b.bctex
    // comes back as system/fx/textures/additional/glow_b.bctex. "none" marks a failed lookup and
    // so differs from the empty string left when no lookup took place.
    FoundTexture() = pTexture != nullptr ? pTexture->GetName().CStr() : "none";
    return pRes;
}

class FXEffectLoadTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so m_world has already set up the engine and
    // created the manager that is fetched here.
    FXEffectLoadTest() { m_pPools = CFXPoolManager::GetInstance(); }

    fx_test::CFxWorld m_world;
    // Borrowed: the destructor of m_world destroys the manager.
    CFXPoolManager* m_pPools = nullptr;
};

TEST_F(FXEffectLoadTest, NewEffectSearchesItsOwnFolderThenTheAdditionalThenTheSharedTextures) {
    CResManager* pRes = CResManager::GetInstance();
    pRes->SetFactory(base::res::E_RES_KIND_RENDER, &TextureNamingFactory);
    // Each texture leaves out one more folder. glow_a lies in all three, glow_b in the last two
    // and glow_c only in the shared one, so every hit proves the order and not just that the file
    // exists. glow_d lies both beside its effect and in the shared folder, and the one beside the
    // effect must win.
    m_world.Put("textures/glow_a.bctex", "t");
    m_world.Put("system/fx/textures/additional/glow_a.bctex", "t");
    m_world.Put("system/fx/textures/glow_a.bctex", "t");
    m_world.Put("system/fx/textures/additional/glow_b.bctex", "t");
    m_world.Put("system/fx/textures/glow_b.bctex", "t");
    m_world.Put("system/fx/textures/glow_c.bctex", "t");
    m_world.Put("system/fx/combat/textures/glow_d.bctex", "t");
    m_world.Put("system/fx/textures/glow_d.bctex", "t");
    struct SCase {
        const char* m_pEffect;
        const char* m_pTexture;
        const char* m_pFound;
    };
    // An effect path without a folder has plain "textures/" as its own folder, while spark_d gets
    // the textures folder under system/fx/combat. glow_e is never put anywhere, so its lookup runs
    // through every folder and fails.
    const SCase cases[] = {
        {"spark_a.bclgt", "glow_a.bctex", "textures/glow_a.bctex"},
        {"spark_b.bclgt", "glow_b.bctex", "system/fx/textures/additional/glow_b.bctex"},
        {"spark_c.bclgt", "glow_c.bctex", "system/fx/textures/glow_c.bctex"},
        {"spark_e.bclgt", "glow_e.bctex", "none"},
        {"system/fx/combat/spark_d.bclgt", "glow_d.bctex", "system/fx/combat/textures/glow_d.bctex"},
    };
    for (const SCase& c : cases) {
        // The effect file's whole text is the texture name, which the factory reads back as the
        // dependency to load.
        m_world.Put(c.m_pEffect, c.m_pTexture);
        FoundTexture().clear();
        // No pool exists for these names, so the load makes a new effect and reads the file. A
        // missing texture does not fail the load: spark_e still has to give an effect.
        EXPECT_NE(CFXComponent::LoadLightningEffect(m_pPools, c.m_pEffect, false), nullptr) << c.m_pEffect;
        EXPECT_EQ(FoundTexture(), c.m_pFound) << c.m_pEffect;
        // Folders pushed for a load must be gone after it, or the next case would also search the
        // folders of this one.
        EXPECT_EQ(pRes->GetSearchPaths().GetCount(), 0) << c.m_pEffect;
    }
    // Takes the test's factory out again. The loop uses EXPECT and not ASSERT, so a failed case
    // still reaches this line.
    pRes->SetFactory(base::res::E_RES_KIND_RENDER, nullptr);
}

TEST_F(FXEffectLoadTest, LoadTakesAFreePooledEffectOfItsKindElseMakesANewOne) {
    constexpr const char* kSmoke = "system/fx/generic/smoke_ragdoll.bcptl";
    constexpr const char* kZap = "system/fx/generic/zap.bclgt";
    m_world.Put(kSmoke);
    m_world.Put(kZap);
    m_pPools->CreateRagdollPool(kSmoke, 2, false);
    m_pPools->CreatePool(kZap, 1, false);  // particles under a lightning effect's name
    CFXPool* pPool = m_pPools->FindPool(kSmoke);
    ASSERT_NE(pPool, nullptr);
    ASSERT_EQ(pPool->GetCount(), 2u);

    // Forced: new, though the pool has free effects.
    engine::items::effect::CRagdollEffect* pForced = CFXComponent::LoadRagdollEffect(m_pPools, kSmoke, true);
    ASSERT_NE(pForced, nullptr);
    EXPECT_FALSE(pPool->Contains(pForced));
    // A set bit is an index that cannot be handed out, either taken or beyond the pool's size.
    // With two effects, both free, only bits 0 and 1 are clear: 0xFFFFFFFC.
    EXPECT_EQ(pPool->GetUsedMask(), 0xFFFFFFFCu);

    for (uint32_t i = 0; i < 2; ++i) {
        // Free effects go out in index order, so load i must return effect i. After the second one
        // the pool is exhausted.
        engine::items::effect::CRagdollEffect* pEffect = CFXComponent::LoadRagdollEffect(m_pPools, kSmoke, false);
        EXPECT_EQ(pEffect, pPool->GetEffect(i));
        ASSERT_NE(pEffect, nullptr);
        EXPECT_TRUE(pEffect->IsVisible());
    }
    // Exhausted: a new effect, shown, in scene slot 0; the pool does not grow.
    engine::items::effect::CRagdollEffect* pExtra = CFXComponent::LoadRagdollEffect(m_pPools, kSmoke, false);
    ASSERT_NE(pExtra, nullptr);
    EXPECT_FALSE(pPool->Contains(pExtra));
    EXPECT_EQ(pPool->GetCount(), 2u);
    EXPECT_TRUE(pExtra->IsVisible());
    EXPECT_EQ(pExtra->GetSceneSlot(), 0);
    EXPECT_STREQ(pExtra->GetResourceName(), kSmoke);

    // A pool of another kind is not used.
    engine::items::effect::CLightningEffect* pZap = CFXComponent::LoadLightningEffect(m_pPools, kZap, false);
    ASSERT_NE(pZap, nullptr);
    EXPECT_FALSE(m_pPools->FindPool(kZap)->Contains(pZap));
    // The particle pool under this name still has its one effect free (only bit 0 clear), so the
    // lightning load took nothing from it.
    EXPECT_EQ(m_pPools->FindPool(kZap)->GetUsedMask(), 0xFFFFFFFEu);

    // Without a pool manager every load is new.
    engine::items::effect::CRagdollEffect* pLoose = CFXComponent::LoadRagdollEffect(nullptr, kSmoke, false);
    ASSERT_NE(pLoose, nullptr);
    EXPECT_FALSE(pPool->Contains(pLoose));
}

TEST_F(FXEffectLoadTest, SpawnedEffectWithAPoolJoinsTheLiveListAnyOtherGoesToTheEngine) {
    constexpr const char* kPooled = "system/fx/generic/zap.bclgt";
    constexpr const char* kLoose = "system/fx/generic/arc.bclgt";
    m_world.Put(kPooled);
    m_world.Put(kLoose);
    m_pPools->CreateLightningPool(kPooled, 1, false);
    CEngine* pEngine = CEngine::GetInstance();
    const CVector3D vAt(10.0f, 20.0f, 30.0f);
    const CVector3D vTurn(0.0f, 1.5f, 0.0f);

    // The two numbers are the growth expected from one spawn, in the live list and in the engine's
    // pending releases. For each case exactly one of them is 1.
    struct SCase {
        const char* m_pName;
        int32_t m_iLive;
        int32_t m_iEngine;
    };
    // Twice the pooled name: the pool's effect, then a new one that still joins the list.
    const SCase cases[] = {{kPooled, 1, 0}, {kPooled, 1, 0}, {kLoose, 0, 1}};
    for (const SCase& c : cases) {
        // Counts are taken before every spawn because the earlier cases' effects are still listed;
        // only the difference is compared.
        const int32_t iLive = m_pPools->GetLiveEffects().GetCount();
        const int32_t iPending = pEngine->GetPendingReleaseCount();
        engine::items::effect::CLightningEffect* pEffect =
            CFXComponent::SpawnUnlinkedLightningEffect(vAt, vTurn, c.m_pName, m_pPools);
        ASSERT_NE(pEffect, nullptr) << c.m_pName;
        CVector3D vOut;
        EXPECT_EQ(pEffect->GetSceneNode()->GetPosition(vOut), vAt);  // no parent: local is world
        EXPECT_EQ(pEffect->GetSceneNode()->GetRotation(vOut), vTurn);
        EXPECT_TRUE(pEffect->IsVisible());
        EXPECT_TRUE(pEffect->IsEmitting());
        EXPECT_EQ(m_pPools->GetLiveEffects().GetCount(), iLive + c.m_iLive) << c.m_pName;
        EXPECT_EQ(pEngine->GetPendingReleaseCount(), iPending + c.m_iEngine) << c.m_pName;
    }
    // The second spawn found the pool empty and made an effect outside it, so the pool still holds
    // one.
    EXPECT_EQ(m_pPools->FindPool(kPooled)->GetCount(), 1u);

    // Played out, the live effects go: the pool's back to it, the new one destroyed.
    for (engine::items::effect::IEffect* pEffect : m_pPools->GetLiveEffects()) pEffect->SetLife(0.0f);
    m_pPools->Update();
    EXPECT_EQ(m_pPools->GetLiveEffects().GetCount(), 0);
    EXPECT_EQ(m_pPools->FindPool(kPooled)->GetUsedMask(), 0xFFFFFFFEu);
}

TEST_F(FXEffectLoadTest, PlacedCustomMaterialEffectsTakeConsecutiveNumbers) {
    constexpr const char* kGlow = "system/engine/models/glow.bcmdl";
    m_world.Put(kGlow);
    CEngine* pEngine = CEngine::GetInstance();
    engine::items::effect::CCustomMaterialEffect* pFirst = nullptr;
    engine::items::effect::CCustomMaterialEffect* pSecond = nullptr;
    // The returned number is the item's ID in the engine, as the FindItem checks below show, while
    // the out pointer receives the effect itself.
    const int32_t iFirst = CreateAndPlaceCustomMaterialEffect(pEngine, kGlow, &pFirst);
    const int32_t iSecond = CreateAndPlaceCustomMaterialEffect(pEngine, kGlow, &pSecond);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // Holds only while nothing else takes an item number between the two calls, so keep them next
    // to each other.
    EXPECT_EQ(iSecond, iFirst + 1);
    EXPECT_EQ(pEngine->FindItem(static_cast<uint32_t>(iFirst)), pFirst);
    EXPECT_EQ(pEngine->FindItem(static_cast<uint32_t>(iSecond)), pSecond);
    EXPECT_EQ(pFirst->GetSceneSlot(), 0);
    EXPECT_STREQ(pFirst->GetResourceName(), kGlow);
    // Without an out pointer the number still comes back; the engine is required.
    EXPECT_EQ(CreateAndPlaceCustomMaterialEffect(pEngine, kGlow, nullptr), iSecond + 1);
#if PROJECT_ASSERTS_ENABLED
    // In this style the child process runs the test again from its start instead of going on from
    // a fork, so the setup above is repeated there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Compiled only with asserts enabled, since the null engine is caught by an assertion. The
    // text must occur in what the dying process prints to stderr.
    EXPECT_DEATH(CreateAndPlaceCustomMaterialEffect(nullptr, kGlow, &pFirst), "assertion");
#endif
}

}  // namespace
