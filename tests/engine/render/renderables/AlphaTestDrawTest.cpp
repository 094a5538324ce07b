// The alpha-tested passes 4, 7 and 9: the texture index and texture
// transform of each mesh's first texture slot, written only when changed in
// the depth passes (all again after the pass is set) and always in the
// velocity pass.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "FixtureItem.h"
#include "ModelFixture.h"
#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/constants/ConstantCache.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/materials/Material.h"
#include "graphics/materials/MaterialDefinition.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/TextureResource.h"
#include "tools/render/ModelSource.h"

using namespace engine::render;
using qvapi::core::CConstantCache;
using qvapi::core::TConstantHandle;

namespace {

// Passed as both the category mask and the kind mask, so neither filters out an item.
constexpr uint32_t kAll = 0xFFFFFFFFu;
// A value that none of the draws below produces, so finding it in the cache after a draw proves
// that the constant was not written. Six floats cover the transform; the index uses the first
// four.
const float kSentinel[6] = {-7.0f, -7.0f, -7.0f, -7.0f, -7.0f, -7.0f};

// Holds one box model whose material is alpha-tested and whose first texture slot points into the
// fixture's own members. A test changes the id or transform with Map, draws, and reads the result
// from the immediate constant cache with Held, so no pixels are compared.
class AlphaTestDrawTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        m_pSystem = Start();
        // The loader has to be installed before Load below, which needs it to read the model.
        qvapi::res::InstallModelResourceLoader();
        tools::render::SModelSource source;
        std::string error;
        ASSERT_TRUE(tools::render::ParseModelSource(models_test::kBoxSource, source, error)) << error;
        // The material is changed in the parsed source, before WriteModel turns it into the bytes
        // that the resource loads; a later change to the source would have no effect.
        source.materials[0].uFlags = 1;
        source.materials[0].auBytes176[1] = 1;  // alpha test
        m_pRes = models_test::MakeResource(models_test::WriteModel(source));
        ASSERT_TRUE(m_pRes->Load());
        m_pModel = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
        m_pModel->SetResource(m_pRes);
        // One white pixel is enough, as the tests need a texture to be present and never look at
        // its colour.
        const uint8_t kPixel[4] = {255, 255, 255, 255};
        const uint32_t uLevelSize = sizeof kPixel;
        qvapi::windx9::AllocTexture(1, 1, 1, qvapi::windx9::MakeTextureFormatCode(1, 2), kPixel, &uLevelSize,
                                    &m_texture.pTexture);
        m_slot.pTexture = &m_texture;
        // The slot refers to the array itself, so values that Map writes later are seen by the
        // next draw without setting the slot again.
        m_slot.pMapping = reinterpret_cast<const uint8_t*>(m_auMapping);
        ASSERT_GT(m_pModel->GetDrawEntryCount(), 0u);
        m_pModel->GetDrawEntry(0)->pMaterial->SetTextureSlot(0, &m_slot);
        m_items.PushBack(Item(E_RENDER_CATEGORY_MODEL, 4, m_pModel));
    }
    // The null checks matter because TearDown also runs after an ASSERT has ended SetUp early. The
    // model goes before the resource it was given, and the base fixture is torn down last, after
    // everything that was made on top of it.
    void TearDown() override {
        if (m_pModel != nullptr) base::mem::Delete(m_pModel);
        if (m_pRes != nullptr) base::mem::Delete(m_pRes);
        if (m_texture.pTexture != nullptr) qvapi::windx9::FreeTexture(m_texture.pTexture);
        CRenderFixture::TearDown();
    }

    // Fills the slot's mapping data: word 1 is the texture id, words 2 to 6 are scale x and y,
    // rotation, and translation x and y. The floats are copied bit for bit into the integer array,
    // and the other words stay zero.
    void Map(uint32_t uId, float sx, float sy, float r, float tx, float ty) {
        m_auMapping[1] = uId;
        const float af[5] = {sx, sy, r, tx, ty};
        std::memcpy(&m_auMapping[2], af, sizeof af);
    }
    // Collects the item afresh and draws the opaque renderables. The caller must have begun a pass
    // and set its kind, because that kind decides how the constants are written.
    void Draw() {
        CRenderableLists* pLists = CRenderableLists::GetInstance();
        pLists->CollectRenderables(kAll, m_items, kAll);
        pLists->DrawRenderables(TRenderable::kMaskOpaque, false);
    }
    // The value the immediate cache holds for a constant (empty when unset).
    static std::vector<float> Held(TConstantHandle h, uint32_t uCount) {
        const CConstantCache* pCache = qvapi::core::GetImmediateConstantCache();
        const auto* pElement = h != nullptr ? pCache->GetDictionary(0).Find(h) : nullptr;
        if (pElement == nullptr || pElement->m_value.pData == nullptr) return {};
        const auto* pf = static_cast<const float*>(pElement->m_value.pData);
        // Returns a copy, so a later Poison or draw does not change what was read. The count must
        // not exceed the floats stored for that constant.
        return std::vector<float>(pf, pf + uCount);
    }
    // Overwrites the constant directly in the cache, behind the render system's back. The system
    // still believes its last values are in place, which is how a skipped write becomes visible.
    // At most six floats can be asked for, the size of kSentinel.
    static void Poison(TConstantHandle h, uint32_t uCount) {
        qvapi::core::GetImmediateConstantCache()->SetConstant(h, kSentinel, 0, CConstantCache::TYPE_FLOAT_ARRAY, uCount,
                                                              1, 0, uCount * 4);
    }
    // The expected transform as two rows of three: each row is the rotation times that row's
    // scale, followed by the translation. Scale 1, 1, rotation 0 and translation 0.5, 0.5 give 1,
    // 0, 0.5 and 0, 1, 0.5.
    static std::vector<float> Transform(float sx, float sy, float r, float tx, float ty) {
        return {sx * std::cos(r), -sx * std::sin(r), tx, sy * std::sin(r), sy * std::cos(r), ty};
    }
    static void ExpectFloats(const std::vector<float>& expected, const std::vector<float>& actual, const char* szWhat) {
        // An unset constant comes back from Held as an empty vector and fails here, before the
        // loop can read past its end.
        ASSERT_EQ(actual.size(), expected.size()) << szWhat;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << szWhat << " " << i;
    }

    CRenderSystem* m_pSystem = nullptr;
    qvapi::res::CRenderRes* m_pRes = nullptr;
    qvapi::geom::CModel* m_pModel = nullptr;
    qvapi::res::CTextureResource m_texture;
    qvapi::TMaterialTextureSlot m_slot;
    uint32_t m_auMapping[15] = {};
    base::global::CRntVector<IRenderItem*> m_items;
};

TEST_F(AlphaTestDrawTest, TheDepthPassesWriteOnlyWhatChanged) {
    for (uint32_t uKind : {4u, 7u}) {
        SCOPED_TRACE(uKind);
        m_pSystem->BeginPass(SRenderViewport{0, 0, renderables_test::kWidth, renderables_test::kHeight, 0.0f, 1.0f});
        m_pSystem->SetPassKind(uKind, nullptr, nullptr, nullptr);
        // The handles are fetched after SetPassKind, for the pass kind being tested.
        const TConstantHandle hIndex = m_pSystem->GetAlphaTestIndexConstant();
        const TConstantHandle hTransform = m_pSystem->GetAlphaTestTransformConstant();
        ASSERT_NE(hIndex, nullptr);
        ASSERT_NE(hTransform, nullptr);
        // Setting the pass marks the transform dirty, which forces the first mesh to write. In the
        // second round this also keeps the state left by the first from suppressing a write.
        ASSERT_TRUE(m_pSystem->IsTextureTransformDirty());

        // The first mesh writes both, even when its values are the cached ones.
        Map(3, 2.0f, 0.5f, 0.5f, 0.25f, -0.5f);
        Draw();
        // The id goes into the first component as a float, and the other three are zero.
        ExpectFloats({3.0f, 0.0f, 0.0f, 0.0f}, Held(hIndex, 4), "index");
        ExpectFloats(Transform(2.0f, 0.5f, 0.5f, 0.25f, -0.5f), Held(hTransform, 6), "transform");
        EXPECT_FALSE(m_pSystem->IsTextureTransformDirty());
        EXPECT_EQ(m_pSystem->GetLastTextureId(), 3u);

        // The same values again: neither is written.
        Poison(hIndex, 4);
        Poison(hTransform, 6);
        Draw();
        ExpectFloats({-7.0f, -7.0f, -7.0f, -7.0f}, Held(hIndex, 4), "index kept");
        ExpectFloats(std::vector<float>(6, -7.0f), Held(hTransform, 6), "transform kept");
        // Another rotation: the transform only.
        Map(3, 2.0f, 0.5f, 1.0f, 0.25f, -0.5f);
        Draw();
        ExpectFloats({-7.0f, -7.0f, -7.0f, -7.0f}, Held(hIndex, 4), "index still kept");
        ExpectFloats(Transform(2.0f, 0.5f, 1.0f, 0.25f, -0.5f), Held(hTransform, 6), "new rotation");
        // Another id: the index only.
        Poison(hTransform, 6);
        Map(9, 2.0f, 0.5f, 1.0f, 0.25f, -0.5f);
        Draw();
        ExpectFloats({9.0f, 0.0f, 0.0f, 0.0f}, Held(hIndex, 4), "new id");
        ExpectFloats(std::vector<float>(6, -7.0f), Held(hTransform, 6), "transform kept");

        // The kind goes back to 0 and the pass is ended before the next round begins its own.
        m_pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
        m_pSystem->EndPass();
        m_pSystem->ResetAfterDraw();
    }
}

TEST_F(AlphaTestDrawTest, TheVelocityPassWritesBothEveryTime) {
    m_pSystem->BeginPass(SRenderViewport{0, 0, renderables_test::kWidth, renderables_test::kHeight, 0.0f, 1.0f});
    m_pSystem->SetPassKind(9, nullptr, nullptr, nullptr);
    TConstantHandle hIndex = nullptr;
    TConstantHandle hTransform = nullptr;
    // Here the handles are looked up by number in the vertex constants, not taken from the render
    // system's getters as in the depth passes.
    ASSERT_TRUE(qvapi::draw::FindPackConstant(qvapi::draw::kVertexConstants, 1000, hIndex));
    ASSERT_TRUE(qvapi::draw::FindPackConstant(qvapi::draw::kVertexConstants, 122, hTransform));
    Map(5, 1.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    // The mapping does not change between the two rounds. If this pass skipped unchanged values,
    // the second round would still find the sentinels.
    for (int i = 0; i < 2; ++i) {
        Poison(hIndex, 4);
        Poison(hTransform, 6);
        Draw();
        ExpectFloats({5.0f, 0.0f, 0.0f, 0.0f}, Held(hIndex, 4), "index");
        ExpectFloats(Transform(1.0f, 1.0f, 0.0f, 0.5f, 0.5f), Held(hTransform, 6), "transform");
    }
    m_pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
    m_pSystem->EndPass();
}

// Meshes without alpha test draw nothing in these passes and leave the cache alone.
TEST_F(AlphaTestDrawTest, AMeshWithoutAlphaTestIsSkipped) {
    m_pSystem->BeginPass(SRenderViewport{0, 0, renderables_test::kWidth, renderables_test::kHeight, 0.0f, 1.0f});
    m_pSystem->SetPassKind(4, nullptr, nullptr, nullptr);
    m_pModel->GetDrawEntry(0)->pMaterial->SetTextureSlot(0, nullptr);
    // The mesh is skipped because its slot has no texture; the material itself keeps its alpha
    // test setting. The texture stays in m_texture, so TearDown still frees it.
    m_slot.pTexture = nullptr;
    m_pModel->GetDrawEntry(0)->pMaterial->SetTextureSlot(0, &m_slot);  // a slot without texture
    Map(3, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    Draw();
    // The flag is cleared when a mesh writes its transform, so finding it still set shows that no
    // mesh got that far.
    EXPECT_TRUE(m_pSystem->IsTextureTransformDirty());
    // Nothing is poisoned in this test, so an empty result means the constant was never set; a
    // draw would have left 3, 0, 0, 0.
    EXPECT_TRUE(Held(m_pSystem->GetAlphaTestIndexConstant(), 4).empty());
    m_pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
    m_pSystem->EndPass();
}

}  // namespace
