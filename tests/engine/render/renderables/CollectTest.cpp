// Collecting renderables and lights from render items: what each family and
// kind adds, the masks, clearing and appending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureItem.h"
#include "ModelFixture.h"
#include "base/file/AutoManagedBuffer.h"
#include "base/mem/Memory.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/lights/Light.h"
#include "graphics/materials/CustomMaterial.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/sprites/Sprite.h"
#include "tools/render/ModelSource.h"
#include "tools/render/RenderSource.h"

using namespace engine::render;
using renderables_test::CFixtureItem;

namespace {

// Three particle sets of four, one material of mask 2.
const char* const kThreeSets = R"(particles
period 0.05
set 4 0 0
lifetime 1.0
set 4 0 0
lifetime 1.0
set 4 0 0
lifetime 1.0
material Spark - 2
)";

// Collects from hand-made items without starting a render system. The helpers record what they
// create in three vectors, so tests use plain pointers and leave all deleting to TearDown.
class CollectTest : public ::testing::Test {
protected:
    // The loaders must be in place before a helper calls Load. Clearing the shared lists gives
    // each test an empty start.
    void SetUp() override {
        qvapi::res::InstallModelResourceLoader();
        qvapi::res::InstallParticleSystemResourceLoader();
        m_pLists = CRenderableLists::GetInstance();
        m_pLists->ClearRenderables();
    }
    // Deletes users before what they use: items point at graphics objects, and those at resources.
    // The release queues are drained after the deletes, and the two loaders are replaced by empty
    // ones so that they do not stay installed for later tests.
    void TearDown() override {
        for (CFixtureItem* p : m_items) base::mem::Delete(p);
        for (qvapi::item::IGfxItem* p : m_gfx) base::mem::Delete(p);
        for (qvapi::res::CRenderRes* p : m_res) base::mem::Delete(p);
        CRenderableLists::DestroyInstance();
        qvapi::windx9::DrainReleaseQueues();
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_MODEL, {});
        qvapi::res::SetRenderResKindLoader(qvapi::res::RRT_PARTICLE, {});
    }

    // The box fixture with the material flags and as many draw entries as given.
    qvapi::geom::CModel* Model(uint32_t uFlags, uint32_t uDraws = 1) {
        tools::render::SModelSource source;
        std::string error;
        EXPECT_TRUE(tools::render::ParseModelSource(models_test::kBoxSource, source, error)) << error;
        // These flags come back as the mask of the model's mesh renderables: Model(3) gives
        // renderables of mask 3.
        source.materials[0].uFlags = uFlags;
        while (source.draws.size() < uDraws) source.draws.push_back(source.draws[0]);
        qvapi::res::CRenderRes* pRes = models_test::MakeResource(models_test::WriteModel(source));
        // Recorded before Load, so the resource is freed even when loading fails.
        m_res.push_back(pRes);
        EXPECT_TRUE(pRes->Load());
        auto* pModel = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
        pModel->SetResource(pRes);
        m_gfx.push_back(pModel);
        return pModel;
    }
    // Builds a system from kThreeSets, so collecting it should give three renderables of mask 2,
    // one for each set.
    qvapi::particle::CParticleSystem* Particles() {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(tools::render::BuildRenderFile(kThreeSets, bytes, error)) << error;
        qvapi::res::CRenderRes* pRes = models_test::MakeResource(bytes, "RoomA/sparks.bcptl");
        m_res.push_back(pRes);
        EXPECT_TRUE(pRes->Load());
        auto* pSystem = base::mem::New<qvapi::particle::CParticleSystem>(base::mem::E_ALLOC_GRX);
        pSystem->SetResource(pRes);
        m_gfx.push_back(pSystem);
        return pSystem;
    }
    // Creates a graphics object that needs no resource. It is kept and later deleted as an
    // IGfxItem, so T must derive from that type.
    template <class T>
    T* Gfx() {
        T* p = base::mem::New<T>(base::mem::E_ALLOC_GRX);
        m_gfx.push_back(p);
        return p;
    }
    // The item does not take over the graphics object, which may be null. Several items may share
    // one, as the table below does with the same model and particle system.
    CFixtureItem* Item(int iCategory, int iKind, qvapi::item::IGfxItem* pGfx) {
        auto* p = base::mem::New<CFixtureItem>(base::mem::E_ALLOC_GRX, iCategory, iKind, pGfx);
        m_items.push_back(p);
        return p;
    }

    // Points at the shared instance; TearDown ends it with DestroyInstance, not by deleting this
    // pointer.
    CRenderableLists* m_pLists = nullptr;
    std::vector<CFixtureItem*> m_items;
    std::vector<qvapi::item::IGfxItem*> m_gfx;
    std::vector<qvapi::res::CRenderRes*> m_res;
};

}  // namespace

TEST_F(CollectTest, EachFamilyAndKindAddsItsRenderables) {
    qvapi::geom::CModel* pModel = Model(3, 2);
    ASSERT_EQ(pModel->GetDrawEntryCount(), 2u);
    qvapi::particle::CParticleSystem* pSystem = Particles();
    ASSERT_EQ(pSystem->GetSetCount(), 3u);
    auto* pSprite = Gfx<qvapi::geom::CSprite>();

    // What one item should add. The kind and mask are compared for each renderable found, so they
    // have no effect in rows with a count of 0.
    struct SCase {
        const char* szName;
        int iCategory;
        int iKind;
        qvapi::item::IGfxItem* pGfx;
        uint32_t uCount;
        uint32_t uKind;
        uint32_t uMask;
    };
    // The item's category and kind choose how its object is read, and an object of the wrong type
    // adds nothing, as the last row shows. Meshes give renderable kind 1, sprites 2, grids and
    // text 3, particle sets 4.
    const SCase aCases[] = {
        {"model: one per draw entry", E_RENDER_CATEGORY_MODEL, 4, pModel, 2, 1, 3},
        {"particles: one per set", E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_PARTICLES, pSystem, 3, 4, 2},
        {"curve particles", E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_CURVE_PARTICLES, pSystem, 3, 4, 2},
        {"lightning", E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_LIGHTNING, pSystem, 3, 4, 2},
        {"curve models below two matrices", E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_CURVE_MODELS, pModel, 0, 0,
         0},
        {"an effect kind without renderables", E_RENDER_CATEGORY_EFFECT, 1, pSystem, 0, 0, 0},
        {"sprite", E_RENDER_CATEGORY_SPRITE, 1, pSprite, 1, 2, 2},
        {"sprite grid", E_RENDER_CATEGORY_SPRITE_GRID, 1, nullptr, 1, 3, 2},
        {"text", E_RENDER_CATEGORY_TEXT, 1, nullptr, 1, 3, 2},
        {"animation", E_RENDER_CATEGORY_ANIMATION, 1, pModel, 0, 0, 0},
        {"camera", E_RENDER_CATEGORY_CAMERA, 1, nullptr, 0, 0, 0},
        {"font", E_RENDER_CATEGORY_FONT, 1, nullptr, 0, 0, 0},
        {"a model item over a particle system", E_RENDER_CATEGORY_MODEL, 4, pSystem, 0, 0, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        // CollectOne starts the list anew: after the model's two renderables the particle row
        // expects 3, not 5.
        m_pLists->CollectOne(Item(c.iCategory, c.iKind, c.pGfx));
        // Asserted because the loop below indexes the list by the expected count.
        ASSERT_EQ(m_pLists->GetRenderableCount(), c.uCount);
        for (uint32_t i = 0; i < c.uCount; ++i) {
            const TRenderable& r = m_pLists->GetRenderable(i);
            EXPECT_EQ(r.uKind, c.uKind);
            EXPECT_EQ(r.uMask, c.uMask);
            // The renderable refers to the graphics object, not to the render item, and so holds
            // null for the grid and text rows.
            EXPECT_EQ(r.pItem, c.pGfx);
            EXPECT_EQ(r.uSortKey, TRenderable::kNoSortKey);
            EXPECT_EQ(r.bChecked, 0);
        }
        EXPECT_EQ(m_pLists->GetLightCount(), 0u);
    }

    // Mesh renderables point at their entry, its material and the model's matrices.
    m_pLists->CollectOne(Item(E_RENDER_CATEGORY_MODEL, 4, pModel));
    // Entry 1 is checked and not entry 0, so a collector that gave every renderable the first
    // entry would fail.
    EXPECT_EQ(m_pLists->GetRenderable(1).pElement, pModel->GetDrawEntry(1));
    EXPECT_EQ(m_pLists->GetRenderable(1).pElementValue, pModel->GetDrawEntry(1)->pMaterial);
    // The address is compared: the renderable shares the model's matrix list and does not carry a
    // copy.
    EXPECT_EQ(m_pLists->GetRenderable(1).pMatrices, &pModel->m_matrices);
    // Particle renderables point at their set.
    m_pLists->CollectOne(Item(E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_PARTICLES, pSystem));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(m_pLists->GetRenderable(i).pElement, pSystem->GetSet(i));

    // Curve models need two matrices in the first list.
    pModel->m_matrices.PushBack(base::math::CMatrix4x4());
    // The same model and kind gave nothing in the table above. One more matrix is enough to pass
    // the limit of two, and the model then adds one mesh renderable per draw entry.
    m_pLists->CollectOne(Item(E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_CURVE_MODELS, pModel));
    EXPECT_EQ(m_pLists->GetRenderableCount(), 2u);
    EXPECT_EQ(m_pLists->GetRenderable(0).uKind, 1u);
}

TEST_F(CollectTest, ACustomMaterialEffectTakesItsMaterialsMask) {
    // This model is never collected; it supplies a material whose mask is 6.
    qvapi::geom::CModel* pModel = Model(6);
    qvapi::CCustomMaterial custom;
    CFixtureItem* pEffect = Item(E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL, nullptr);
    m_pLists->CollectOne(pEffect);
    ASSERT_EQ(m_pLists->GetRenderableCount(), 1u);
    EXPECT_EQ(m_pLists->GetRenderable(0).uKind, 5u);
    // An effect without a custom material still adds its renderable, but with mask 0.
    EXPECT_EQ(m_pLists->GetRenderable(0).uMask, 0u) << "no custom material";

    // The material is found through an interface of the item and read while collecting, so the
    // effect has to be collected again before the new mask shows.
    ASSERT_TRUE(pEffect->AddInterface(CRenderableLists::kCustomMaterialInterface, &custom));
    custom.SetMaterial(pModel->GetMaterial(0));
    m_pLists->CollectOne(pEffect);
    ASSERT_EQ(m_pLists->GetRenderableCount(), 1u);
    EXPECT_EQ(m_pLists->GetRenderable(0).uMask, 6u);
    // The renderable points at the custom material object itself, while its mask comes from the
    // material set inside it.
    EXPECT_EQ(m_pLists->GetRenderable(0).pElementValue, &custom);
}

TEST_F(CollectTest, MasksPickItemsAndCollectMoreAppends) {
    qvapi::geom::CModel* pModel = Model(1);
    auto* pSprite = Gfx<qvapi::geom::CSprite>();
    base::global::CRntVector<IRenderItem*> items;
    items.PushBack(Item(E_RENDER_CATEGORY_MODEL, 4, pModel));
    items.PushBack(nullptr);
    items.PushBack(Item(E_RENDER_CATEGORY_SPRITE, 1, pSprite));
    // A particle effect with no system behind it, which must be passed over like the null entry.
    items.PushBack(Item(E_RENDER_CATEGORY_EFFECT, E_RENDER_KIND_EFFECT_PARTICLES, nullptr));

    // The first argument selects categories and the last one kinds; an item has to pass both.
    // CollectMore below takes the same masks, but with the items first.
    m_pLists->CollectRenderables(0xFFFFFFFFu, items, 0xFFFFFFFFu);
    EXPECT_EQ(m_pLists->GetRenderableCount(), 2u) << "a null item and an effect without system add nothing";
    // The count falls from 2 to 1 because each CollectRenderables call replaces the earlier
    // result.
    m_pLists->CollectRenderables(E_RENDER_CATEGORY_SPRITE, items, 0xFFFFFFFFu);
    ASSERT_EQ(m_pLists->GetRenderableCount(), 1u);
    EXPECT_EQ(m_pLists->GetRenderable(0).uKind, 2u);
    // The model item has kind 4 and the sprite kind 1, and neither shares a bit with 2. The
    // particle item has no system and would add nothing anyway.
    m_pLists->CollectRenderables(0xFFFFFFFFu, items, 2u);
    EXPECT_EQ(m_pLists->GetRenderableCount(), 0u) << "kind 2 is none of the items' kinds";
    m_pLists->CollectRenderables(E_RENDER_CATEGORY_MODEL, items, 4u);
    // Unlike the other calls this one keeps what is there, so the mesh stays at index 0 and the
    // sprite follows it at index 1.
    m_pLists->CollectMore(items, E_RENDER_CATEGORY_SPRITE, 0xFFFFFFFFu);
    ASSERT_EQ(m_pLists->GetRenderableCount(), 2u);
    EXPECT_EQ(m_pLists->GetRenderable(0).uKind, 1u);
    EXPECT_EQ(m_pLists->GetRenderable(1).uKind, 2u);
    m_pLists->ClearRenderables();
    EXPECT_EQ(m_pLists->GetRenderableCount(), 0u);
}

TEST_F(CollectTest, LightsGoToTheLightListWithTheirWeights) {
    auto* pLightA = Gfx<qvapi::light::CLight>();
    auto* pLightB = Gfx<qvapi::light::CLight>();
    base::global::CRntVector<IRenderItem*> items;
    items.PushBack(Item(E_RENDER_CATEGORY_LIGHT, E_RENDER_KIND_LIGHT_OMNI, pLightA));
    // A light item without a light object is left out, so one light is counted below.
    items.PushBack(Item(E_RENDER_CATEGORY_LIGHT, E_RENDER_KIND_LIGHT_SPOT, nullptr));
    m_pLists->CollectRenderables(0xFFFFFFFFu, items, 0xFFFFFFFFu);
    EXPECT_EQ(m_pLists->GetRenderableCount(), 0u);
    ASSERT_EQ(m_pLists->GetLightCount(), 1u);
    EXPECT_EQ(m_pLists->GetLight(0), pLightA);
    // Lights that come in as plain render items carry no weight of their own and get 1.
    EXPECT_FLOAT_EQ(m_pLists->GetLightWeight(0), 1.0f);

    base::global::CRntVector<CRenderableLists::TLightData> lights;
    // The first light is used again, now with weight 0, to show that the weight given here
    // replaces the earlier 1 and does not drop the light.
    lights.PushBack({items[0], 0.0f});
    lights.PushBack({nullptr, 0.5f});
    lights.PushBack({Item(E_RENDER_CATEGORY_LIGHT, E_RENDER_KIND_LIGHT_OMNI, pLightB), 0.25f});
    m_pLists->CollectLights(lights);
    // Three entries go in and two lights come out: the list is started anew and the null entry is
    // skipped without leaving a gap. The third entry therefore ends up at index 1, and its weight
    // of 0.25 moves with it.
    ASSERT_EQ(m_pLists->GetLightCount(), 2u) << "a light of weight 0 is still collected";
    EXPECT_FLOAT_EQ(m_pLists->GetLightWeight(0), 0.0f);
    EXPECT_EQ(m_pLists->GetLight(1), pLightB);
    EXPECT_FLOAT_EQ(m_pLists->GetLightWeight(1), 0.25f);
}
