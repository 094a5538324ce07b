// The two boss effect components: the power levels and the custom material,
// and the bone dust following the "FX Bones" ranges.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/AttachTransform.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charfx/DarkVarenFXComponent.h"
#include "game/world/charfx/QuillaneFXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "tests/game/world/fx/FxTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using engine::items::effect::IEffect;

namespace {

// Runs two boss effect components on a real entity with an animation component beside them. One
// switches named effects and blends an intensity by power level and takes a custom material by
// message; the other shows an effect while the current frame lies in an "FX Bones" range. The
// effects come from pools that the fixture creates first, so the components can ask for them by
// path.
constexpr const char* kZap = "system/fx/generic/zap.bclgt";

class CharacterFXTest : public ::testing::Test {
protected:
    CharacterFXTest() {
        // The files are put into the test world before the pools that are created from them.
        m_world.Put(kZap);
        m_world.Put(CQuillaneFXComponent::kBonesPath);
        CFXPoolManager::GetInstance()->CreateLightningPool(kZap, 4, false);
        CFXPoolManager::GetInstance()->CreateLightningPool(CQuillaneFXComponent::kBonesPath, 1, false);
        m_pGame = CGameManager::GetInstance();
        m_pEntity = m_pGame->CreateEntity("Boss01", true);
    }
    // Runs before the members are destroyed, so the entity and its components go while m_world
    // still exists.
    ~CharacterFXTest() override { CGameManager::DestroyInstance(); }
    template <class T>
    T* AddFx() {
        T* pFx = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
        pFx->Setup(CRntString("FX"), 0, 0.0f);
        m_pEntity->AddComponent(pFx);
        // The animation component is added before the initialization below, so both components are
        // on the entity when either is initialized.
        m_pAnimation = fx_test::AddSibling<CAnimationComponent>(m_pEntity, "ANIMATION");
        m_pEntity->InitializeComponents();
        return pFx;
    }
    IEffect* Named(CFXComponent* pFx, const char* pName) {
        IEffect* pEffect = pFx->CreateEffect(kZap, E_FX_KIND_LIGHTNING);
        pFx->SetNamedEffect(pName, pEffect);
        // Effects start out emitting, so a level that switches one off makes a visible difference.
        pEffect->SetEmitting(true);
        return pEffect;
    }

    fx_test::CFxWorld m_world;
    CGameManager* m_pGame = nullptr;
    CEntity* m_pEntity = nullptr;
    CAnimationComponent* m_pAnimation = nullptr;
};

}  // namespace

// Walks through levels 4, 2, 3 and 0 with three named effects. Each accepted change starts a blend
// from the intensity of the old level to that of the new one.
TEST_F(CharacterFXTest, PowerLevelsSwitchTheEffectsAndBlendTheTint) {
    auto* pFx = AddFx<CDarkVarenFXComponent>();
    IEffect* pBody = Named(pFx, "darkbody");
    IEffect* pFloor = Named(pFx, "darkfloor");
    IEffect* pRagdoll = Named(pFx, "darkragdoll");
    pFx->Update(0.0f);

    // 4 is out of range and is ignored: the level stays 0 and no blend begins.
    pFx->SetLevel(4);
    EXPECT_EQ(pFx->GetLevel(), 0);
    EXPECT_FLOAT_EQ(pFx->GetBlendTime(), 0.0f);
    pFx->SetLevel(2);
    EXPECT_TRUE(pBody->IsEmitting());
    EXPECT_FALSE(pFloor->IsEmitting());
    EXPECT_FALSE(pRagdoll->IsEmitting());
    // Going from level 0 to level 2 blends from 1.0 to 0.55, with the blend time starting at 1.
    EXPECT_FLOAT_EQ(pFx->GetSourceIntensity(), 1.0f);
    EXPECT_FLOAT_EQ(pFx->GetTargetIntensity(), 0.55f);
    EXPECT_FLOAT_EQ(pFx->GetBlendTime(), 1.0f);
    pFx->SetLevel(3);
    EXPECT_FALSE(pBody->IsEmitting());
    // The source is the full 0.55 of level 2, although no update has run since that level was set.
    EXPECT_FLOAT_EQ(pFx->GetSourceIntensity(), 0.55f);
    EXPECT_FLOAT_EQ(pFx->GetTargetIntensity(), 0.0f);

    // A released effect is no longer switched through the cache.
    pFx->StopEffect(pBody);
    // The ragdoll effect comes on at level 0, which shows that the switching took place while the
    // stopped effect was left alone.
    pFx->SetLevel(0);
    EXPECT_FALSE(pBody->IsEmitting());
    EXPECT_TRUE(pRagdoll->IsEmitting());
}

TEST_F(CharacterFXTest, SecondCustomMaterialIsRefused) {
    m_world.Put("system/fx/tint.bcmdl");
    auto* pFx = AddFx<CDarkVarenFXComponent>();
    SComponentMessage first(CRntString("FX"), CRntString("DarkVarenFXCustomMaterial"), E_MESSAGE_SET);
    first.m_Parameters.WriteFormat("s", "system/fx/tint.bcmdl");
    // Writing leaves the stream at its end; the component reads from the current position, so it
    // is set back to the start.
    first.m_Parameters.Seek(0, 0);
    EXPECT_EQ(pFx->OnMessage(first), E_MESSAGE_HANDLED);
    IEffect* pMaterial = pFx->GetCustomMaterial();
    ASSERT_NE(pMaterial, nullptr);
    SComponentMessage second(CRntString("FX"), CRntString("DarkVarenFXCustomMaterial"), E_MESSAGE_SET);
    second.m_Parameters.WriteFormat("s", "system/fx/tint.bcmdl");
    second.m_Parameters.Seek(0, 0);
    // The same path is refused as well: what counts is that a material is already there, and the
    // first one is kept.
    EXPECT_EQ(pFx->OnMessage(second), E_MESSAGE_FAILED);
    EXPECT_EQ(pFx->GetCustomMaterial(), pMaterial);
}

// Puts the animation inside and then outside a one-frame range. The range sets an offset but names
// no node, so the attachment has to get an empty name.
TEST_F(CharacterFXTest, BonesRangeWithoutNodeNameGivesTheEmptyNode) {
    auto* pFx = AddFx<CQuillaneFXComponent>();
    // Ten frames; the time of 1 s lies past the last one, which holds the range.
    CCharClass* pClass = test_support::LoadClassSource(
        "class BossClass\n"
        "anim relax 10 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
        "track \"FX Bones\"\n"
        "range 9 9\n"
        "prop \"Offset X\" f 5\n");
    ASSERT_NE(pClass, nullptr);
    // The class has to be on the entity before PopulateActions, which takes the actions from its
    // animations.
    m_pEntity->SetCharClass(pClass, CRntString("BossClass"));
    m_pAnimation->PopulateActions("DEFAULT");
    ASSERT_NE(m_pAnimation->SetAction(CRntString("relax"), true, false, false), nullptr);
    m_pAnimation->SetActionTime(1.0f, false);
    // Frame 9 is the last of the ten. Its range is fetched here to compare it by address with the
    // one the component picks by itself.
    CProps* pRange = m_pAnimation->GetEventParams(CRntString("FX Bones"), 9);
    ASSERT_NE(pRange, nullptr);
    pFx->Update(0.0f);
    ASSERT_NE(pFx->GetBonesEffect(), nullptr);
    ASSERT_NE(pFx->GetBonesTransform(), nullptr);
    EXPECT_EQ(pFx->GetCurrentRange(), pRange);
    EXPECT_STREQ(pFx->GetBonesTransform()->GetNodeName(), "");
    EXPECT_TRUE(pFx->GetBonesEffect()->IsEmitting());

    // Time 0 is frame 0, outside the range 9 to 9. The effect object is kept and merely stops
    // emitting, while the current range is cleared.
    m_pAnimation->SetActionTime(0.0f, false);
    pFx->Update(0.0f);
    EXPECT_FALSE(pFx->GetBonesEffect()->IsEmitting());
    EXPECT_EQ(pFx->GetCurrentRange(), nullptr);
    // The entity lives until the fixture is destroyed, so it has to let go of the class before the
    // class is deleted.
    m_pEntity->SetCharClass(nullptr, CRntString(""));
    base::mem::Delete(pClass);
}
