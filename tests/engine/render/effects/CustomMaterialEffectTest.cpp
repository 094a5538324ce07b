// The custom-material effect: the source material taken from its model's
// first draw entry, covering and uncovering render models (blend flag and
// render group), the value, the blend answer, the release and the effects
// left without a model.
#include <gtest/gtest.h>

#include <string>

#include "EffectsFixture.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/materials/Material.h"
#include "graphics/materials/MaterialDefinition.h"
#include "graphics/models/Model.h"

using effects_test::CEffectsTest;
using engine::render::CRenderEffectCustomMaterial;
using engine::render::CRenderModel;
using qvapi::CMaterial;
using qvapi::geom::CModel;

namespace {

// Both models are built from the same text but under two file names, so the effect's source
// material and the hero's material are separate objects, and a flag set on one does not show up on
// the other. The base SetUp has to run first: PutModel writes below the scratch folder it creates,
// and Descriptor relies on the factory and loaders it installs.
class CustomMaterialEffectTest : public CEffectsTest {
protected:
    void SetUp() override {
        CEffectsTest::SetUp();
        PutModel("RoomA/glow.bcmdl", effects_test::kLinkModelSource);
        PutModel("RoomA/hero.bcmdl", effects_test::kLinkModelSource);
        m_pEffect = base::mem::New<CRenderEffectCustomMaterial>(base::mem::E_ALLOC_GRX);
        m_pEffect->LoadResource(Descriptor("RoomA/glow.bcmdl"));
        m_pHero = base::mem::New<CRenderModel>(base::mem::E_ALLOC_GRX);
        m_pHero->LoadResource(Descriptor("RoomA/hero.bcmdl"));
    }
    // The effect goes before the hero because a test may end with the hero still in the effect's
    // list. Both give up their models before the base TearDown, whose flush deletes the items
    // handed back. The release also runs on an effect that has already been released, as one test
    // does that itself.
    void TearDown() override {
        m_pEffect->ReleaseGfxItem();
        base::mem::Delete(m_pEffect);
        m_pHero->ReleaseGfxItem();
        base::mem::Delete(m_pHero);
        CEffectsTest::TearDown();
    }
    // Asks the effect afresh on each call, so it turns null once the effect is released. A test
    // that needs the material after that must keep the pointer beforehand.
    CMaterial* Source() const { return m_pEffect->GetCustomMaterial().GetMaterial(); }
    CMaterial* HeroMaterial() const { return m_pHero->GetGfxModel()->GetMaterial(0); }

    CRenderEffectCustomMaterial* m_pEffect = nullptr;
    CRenderModel* m_pHero = nullptr;
};

}  // namespace

TEST_F(CustomMaterialEffectTest, LoadTakesTheFirstDrawEntrysMaterial) {
    CRenderEffectCustomMaterial& effect = *m_pEffect;
    EXPECT_EQ(effect.GetCategory(), engine::render::E_RENDER_CATEGORY_EFFECT);
    EXPECT_EQ(effect.GetKind(), engine::render::E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL);
    // GetInterface answers by class name with an untyped pointer. The second name yields the
    // address of the custom material held by the effect, not of the effect itself.
    EXPECT_EQ(effect.GetInterface("CRenderEffectCustomMaterial"), static_cast<void*>(&effect));
    EXPECT_EQ(effect.GetInterface("CCustomMaterial"), static_cast<void*>(&effect.GetCustomMaterial()));
    CModel* pModel = effect.GetModel();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(effect.GetGfxItem(), pModel);
    ASSERT_GT(pModel->GetDrawEntryCount(), 0u);
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source(), pModel->GetDrawEntry(0)->pMaterial);

    // The blend answer follows the source material.
    Source()->SetByte179(1);
    // No Update comes between the flag change and the question, so the answer has to be read from
    // the source material at the time of the call, not remembered from the load.
    EXPECT_TRUE(effect.ReceivesShadows());
    Source()->SetByte179(0);
    EXPECT_FALSE(effect.ReceivesShadows());

    // The source draws with the record from the load on; the value is its alpha.
    EXPECT_TRUE(effect.GetCustomMaterial().IsRecordInUse());
    // Block 2 is the effect's record itself, not a copy of it. That is why the value set below can
    // be read back through the material at once, as the fourth float, with no Update in between.
    EXPECT_EQ(Source()->GetParameterBlock(2), reinterpret_cast<const uint8_t*>(effect.GetCustomMaterial().GetRecord()));
    effect.SetValue(0.75f);
    EXPECT_EQ(effect.GetValue(), 0.75f);
    EXPECT_EQ(reinterpret_cast<const float*>(Source()->GetParameterBlock(2))[3], 0.75f);
    effect.Update(0.1f);
}

TEST_F(CustomMaterialEffectTest, BlendedSourceMakesCoveredModelsUnblendedInGroupTwoUntilRemoved) {
    ASSERT_NE(HeroMaterial(), nullptr);
    const qvapi::TMaterialDefinition* pDefinition = HeroMaterial()->GetDefinition();
    ASSERT_NE(pDefinition, nullptr);
    // Read from the definition, not from the material, because these are the values that
    // uncovering brings back.
    const uint8_t uOwnBlend = pDefinition->ReadByte(qvapi::MaterialLayout::kByte179);
    const uint32_t uOwnGroup = pDefinition->ReadU32(qvapi::MaterialLayout::kWord188);

    Source()->SetByte179(1);
    HeroMaterial()->SetByte179(1);
    // 1 and 7 differ from the 0 and 2 that covering writes, so the expectations below cannot pass
    // on values that were already there.
    HeroMaterial()->SetWord188(7);
    m_pEffect->AddModel(m_pHero);
    EXPECT_EQ(m_pEffect->GetCustomMaterial().GetModelCount(), 1u);
    EXPECT_EQ(m_pEffect->GetCustomMaterial().GetModel(0), m_pHero->GetGfxModel());
    EXPECT_EQ(HeroMaterial()->GetByte179(), 0);
    EXPECT_EQ(HeroMaterial()->GetWord188(), 2u);

    // Removal does not return to the 1 and 7 held just before covering. It resets both settings to
    // the definition's values, so changes made to the material at run time are lost.
    m_pEffect->RemoveModel(m_pHero);
    EXPECT_EQ(m_pEffect->GetCustomMaterial().GetModelCount(), 0u);
    EXPECT_EQ(HeroMaterial()->GetByte179(), uOwnBlend);
    EXPECT_EQ(HeroMaterial()->GetWord188(), uOwnGroup);

    // An unblended source only changes the list.
    Source()->SetByte179(0);
    // Set again because the removal above put the definition's values back. With an unblended
    // source the 1 and 7 survive both covering and uncovering: here removal does not reset to the
    // definition either.
    HeroMaterial()->SetByte179(1);
    HeroMaterial()->SetWord188(7);
    m_pEffect->AddModel(m_pHero);
    EXPECT_EQ(m_pEffect->GetCustomMaterial().GetModelCount(), 1u);
    EXPECT_EQ(HeroMaterial()->GetByte179(), 1);
    EXPECT_EQ(HeroMaterial()->GetWord188(), 7u);
    m_pEffect->RemoveModel(m_pHero);
    EXPECT_EQ(m_pEffect->GetCustomMaterial().GetModelCount(), 0u);
    EXPECT_EQ(HeroMaterial()->GetWord188(), 7u);
}

TEST_F(CustomMaterialEffectTest, ItemsWithoutAModelAreIgnoredAndReleaseForgetsTheSource) {
    Source()->SetByte179(1);
    // Kept because Source() gives null after the release. The pointer stays usable only until the
    // next Flush(), which deletes the model that owns the material, so the check on it must come
    // before any flush.
    CMaterial* pSource = Source();
    // A real render item that has no model, next to the null pointer below: neither may add an
    // entry to the list.
    engine::render::CRenderEffectLightning other;
    m_pEffect->AddModel(&other);
    m_pEffect->AddModel(nullptr);
    EXPECT_EQ(m_pEffect->GetCustomMaterial().GetModelCount(), 0u);

    m_pEffect->ReleaseGfxItem();
    EXPECT_EQ(m_pEffect->GetGfxItem(), nullptr);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_FALSE(m_pEffect->ReceivesShadows());
    // The model waits for the manager's flush: its material no longer points
    // into the effect.
    EXPECT_TRUE(pSource->IsParameterBlockFromDefinition(2));
    EXPECT_FALSE(m_pEffect->GetCustomMaterial().IsRecordInUse());
    // Without a source covering only changes the list.
    HeroMaterial()->SetWord188(7);
    // The hero is left in the list on purpose of no later check, so TearDown also covers deleting
    // an effect that still lists a model.
    m_pEffect->AddModel(m_pHero);
    EXPECT_EQ(m_pEffect->GetCustomMaterial().GetModelCount(), 1u);
    EXPECT_EQ(HeroMaterial()->GetWord188(), 7u);
    m_pEffect->Update(0.1f);
}

// No descriptor, or a file the resource manager cannot find: an empty model,
// no source material, covered models only listed. A file without model data:
// no model at all.
TEST_F(CustomMaterialEffectTest, MissingResourceGivesAnEmptyModelAndADamagedOneNone) {
    // GetInterface returns an untyped pointer, so the cast must name exactly the class that was
    // asked for.
    auto* pEffect = static_cast<CRenderEffectCustomMaterial*>(
        engine::render::CreateRenderEffectCustomMaterial()->GetInterface("CRenderEffectCustomMaterial"));
    ASSERT_NE(pEffect, nullptr);
    auto* pManager = qvapi::item::CGfxItemManager::GetInstance();
    // Built directly instead of through Descriptor(), so it is not in m_descriptors and the test
    // has to delete it itself.
    auto* pMissing =
        base::mem::New<base::res::CRes>(base::mem::E_ALLOC_GRX, nullptr, base::global::CStrId("RoomA/missing.bcmdl"));
    struct SCase {
        const char* szName;
        base::res::CRes* pDescriptor;
    };
    const SCase kCases[] = {{"no descriptor", nullptr}, {"missing file", pMissing}};
    for (const SCase& c : kCases) {
        // The same effect goes through all three loads with no ReleaseGfxItem between them, so
        // each load also has to replace what the one before it left behind.
        pEffect->LoadResource(c.pDescriptor);
        CModel* pModel = pEffect->GetModel();
        ASSERT_NE(pModel, nullptr) << c.szName;
        EXPECT_EQ(pEffect->GetGfxItem(), pModel) << c.szName;
        // Even the empty model is a registered item of the manager, so it is given back and
        // flushed like a loaded one.
        EXPECT_TRUE(pManager->IsRegistered(pModel)) << c.szName;
        EXPECT_EQ(pModel->GetMeshCount(), 0u) << c.szName;
        EXPECT_EQ(pModel->GetDrawEntryCount(), 0u) << c.szName;
        EXPECT_EQ(pEffect->GetCustomMaterial().GetMaterial(), nullptr) << c.szName;
        EXPECT_FALSE(pEffect->ReceivesShadows()) << c.szName;
        // Covering only changes the list; the hero keeps its own settings.
        HeroMaterial()->SetWord188(7);
        pEffect->AddModel(m_pHero);
        EXPECT_EQ(pEffect->GetCustomMaterial().GetModelCount(), 1u) << c.szName;
        EXPECT_EQ(HeroMaterial()->GetWord188(), 7u) << c.szName;
        pEffect->RemoveModel(m_pHero);
        EXPECT_EQ(pEffect->GetCustomMaterial().GetModelCount(), 0u) << c.szName;
        pEffect->Update(0.1f);
    }
    // Unlike the missing file, this one is found and read, but its nine bytes hold no model. The
    // null item below also shows that the empty model of the previous load does not linger.
    PutBytes("RoomA/broken.bcmdl", {'Q', 'M', 'D', 'L', 0, 0, 0, 0, 1});
    pEffect->LoadResource(Descriptor("RoomA/broken.bcmdl"));
    EXPECT_EQ(pEffect->GetGfxItem(), nullptr);
    EXPECT_EQ(pEffect->GetCustomMaterial().GetMaterial(), nullptr);
    EXPECT_FALSE(pEffect->ReceivesShadows());
    pEffect->Update(0.1f);
    base::mem::Delete(pEffect);
    // Deletes the empty models that the earlier loads gave up. The descriptor goes last, after the
    // effect and the models loaded through it.
    Flush();
    base::mem::Delete(pMissing);
}
