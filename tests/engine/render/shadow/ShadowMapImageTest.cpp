// The shadow map drawn on a device: a box caster seen from a spot and from a
// directional light, the clear-valued border, a fit that stops but still
// fills, and the missing inputs that leave the map as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightSpot.h"
#include "engine/render/renderItems/RenderItem.h"
#include "engine/render/shadow/ShadowFillService.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"
#include "platform/d3d9/TestControls.h"
#include "tools/render/ModelSource.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderCamera;
using engine::render::CRenderLightDirectional;
using engine::render::CRenderLightSpot;
using engine::render::services::CShadowFillService;

namespace {

constexpr uint32_t kMap = CShadowFillService::kShadowMapWidth;
constexpr uint32_t kInterior = (kMap - 2) * (kMap - 2);

// A skeletal model item over a gfx model, with a bounding radius.
class CCaster : public engine::render::CRenderItem {
public:
    void Set(qvapi::geom::CModel* pModel, float fRadius) {
        m_pModel = pModel;
        m_sphere.SetRadius(fRadius);
    }
    int GetCategory() override { return 2; }
    int GetKind() override { return 4; }
    qvapi::item::IGfxItem* GetGfxItem() override { return m_pModel; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}

private:
    qvapi::geom::CModel* m_pModel = nullptr;
};

// The map's border pixels that are not white, and the interior's darker ones.
struct SMapStats {
    uint32_t uBorderNotWhite = 0;
    uint32_t uDark = 0;
};

class ShadowMapImageTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        m_pSystem = Start();
        ASSERT_NE(m_pSystem, nullptr);
        m_service.Init();
        ASSERT_EQ(m_service.GetShadowMap(), nullptr) << "made by the first fill";
        // The box, 100 times its size, at the world's origin.
        m_pModel = BoxModel();
        m_pModel->m_matrices[0].SetScale(100.0f, 100.0f, 100.0f);
        m_caster.Set(m_pModel, 1.5f);
        m_casters.PushBack(&m_caster);
    }
    void TearDown() override {
        m_service.Shutdown();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::mem::Delete(m_pModel);
        base::mem::Delete(m_pModelRes);
        CRenderFixture::TearDown();
    }

    // The fixture box with an opaque material and a draw entry that draws.
    qvapi::geom::CModel* BoxModel() {
        qvapi::res::InstallModelResourceLoader();
        tools::render::SModelSource source;
        std::string error;
        EXPECT_TRUE(tools::render::ParseModelSource(models_test::kBoxSource, source, error)) << error;
        source.materials[0].uFlags = 1;
        source.draws[0].uByte = 1;
        m_pModelRes = models_test::MakeResource(models_test::WriteModel(source));
        EXPECT_TRUE(m_pModelRes->Load());
        auto* pModel = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
        pModel->SetResource(m_pModelRes);
        return pModel;
    }

    SMapStats ReadMap() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(d3d9::test::ReadTarget(qvapi::windx9::GetDevice(), m_service.GetShadowMap()->pColorSurface, rgba));
        SMapStats stats;
        if (rgba.size() != static_cast<size_t>(kMap) * kMap * 4) return stats;
        for (uint32_t y = 0; y < kMap; ++y) {
            for (uint32_t x = 0; x < kMap; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kMap + x) * 4];
                const bool bBorder = x == 0 || y == 0 || x == kMap - 1 || y == kMap - 1;
                if (bBorder && (p[0] != 255 || p[1] != 255 || p[2] != 255)) ++stats.uBorderNotWhite;
                if (!bBorder && p[0] < 250) ++stats.uDark;
            }
        }
        return stats;
    }

    engine::render::CRenderSystem* m_pSystem = nullptr;
    CShadowFillService m_service;
    qvapi::geom::CModel* m_pModel = nullptr;
    qvapi::res::CRenderRes* m_pModelRes = nullptr;
    CCaster m_caster;
    CShadowFillService::TItemList m_casters;
    CRenderCamera m_camera;
};

}  // namespace

TEST_F(ShadowMapImageTest, SpotLightDrawsTheCasterDarkerInsideAWhiteBorder) {
    CRenderLightSpot spot(CStrId("Lamp"));
    spot.SetPosition(CVector3D(0.0f, 0.0f, -600.0f));
    spot.SetDirection(CVector3D(0.0f, 0.0f, 1.0f));
    spot.SetRadiusMaxAttenuation(2000.0f);
    spot.SetMaxAttenuationAngle(90.0f);
    m_service.SetShadowLight(&spot);
    const uint32_t uTargets = qvapi::windx9::GetRenderTargetCount();
    m_service.Fill(&m_camera, m_casters);
    // The first fill made the 2048 x 2048 map without alpha, with a depth surface of its own.
    qvapi::rt::windx9::TRenderTargetInfo* pMap = m_service.GetShadowMap();
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(pMap->uWidth, 2048u);
    EXPECT_EQ(pMap->uHeight, 2048u);
    EXPECT_EQ(pMap->eFormat, d3d9::D3DFMT_X8R8G8B8);
    EXPECT_NE(pMap->pDepthSurface, nullptr);
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets + 1);
    m_service.Fill(&m_camera, m_casters);
    EXPECT_EQ(m_service.GetShadowMap(), pMap) << "and the next fills draw into it";
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets + 1);
    EXPECT_EQ(m_service.GetFar(), 2000.0f);
    const SMapStats stats = ReadMap();
    EXPECT_EQ(stats.uBorderNotWhite, 0u);
    EXPECT_GT(stats.uDark, 1000u) << "the caster's footprint";
    EXPECT_LT(stats.uDark, kInterior / 2) << "and only it";
    // The fill leaves the render system as it found it.
    EXPECT_EQ(m_pSystem->GetPassKind(), 0u);
    EXPECT_EQ(m_pSystem->GetRenderTargetDepth(), 0u);
    EXPECT_FALSE(m_pSystem->IsSceneOpen());
}

TEST_F(ShadowMapImageTest, DirectionalFitFillsTheMapWithTheCasterAndAStoppedFitStillFills) {
    CRenderLightDirectional sun(CStrId("Sun"));
    sun.SetDirection(CVector3D(0.0f, 0.0f, -1.0f));
    // The box's bone moves and scales it away from the model's origin: a cube of half-size
    // 4.9 model units (490 in the world) holds it.
    m_caster.Set(m_pModel, 7.0f);
    m_service.SetShadowLight(&sun);
    m_service.Fill(&m_camera, m_casters);
    EXPECT_EQ(m_service.GetNear(), 50.0f);
    EXPECT_EQ(m_service.GetFar(), 980.0f * 2.0f + 50.0f);
    const SMapStats stats = ReadMap();
    EXPECT_EQ(stats.uBorderNotWhite, 0u);
    EXPECT_GT(stats.uDark, 1000u) << "the casters lie inside the depth range: " << stats.uDark;
    EXPECT_LT(stats.uDark, kInterior);

    // A caster of radius 0 gives a box of no extent: the fit stops, the light
    // matrix stays, and the fill draws with the last view.
    const base::math::CMatrix4x4 lightMatrix = m_service.GetLightMatrix();
    m_caster.Set(m_pModel, 0.0f);
    m_service.Fill(&m_camera, m_casters);
    EXPECT_EQ(m_service.GetNear(), 0.0f);
    EXPECT_EQ(m_service.GetFar(), 1.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m_service.GetLightMatrix().m_af[i], lightMatrix.m_af[i]);
    const SMapStats again = ReadMap();
    EXPECT_EQ(again.uBorderNotWhite, 0u);
    EXPECT_GT(again.uDark, 1000u) << "the fill still draws";
}

TEST_F(ShadowMapImageTest, MissingInputsLeaveTheMapAndTheLightMatrix) {
    CRenderLightSpot spot(CStrId("Lamp"));
    spot.SetPosition(CVector3D(0.0f, 0.0f, -600.0f));
    spot.SetDirection(CVector3D(0.0f, 0.0f, 1.0f));
    spot.SetRadiusMaxAttenuation(2000.0f);
    spot.SetMaxAttenuationAngle(90.0f);
    m_service.SetShadowLight(&spot);
    m_service.Fill(&m_camera, m_casters);
    const base::math::CMatrix4x4 lightMatrix = m_service.GetLightMatrix();
    const uint32_t uDark = ReadMap().uDark;
    ASSERT_GT(uDark, 0u);

    // Moved, the light would give another matrix, were it filled.
    spot.SetPosition(CVector3D(50.0f, 0.0f, -900.0f));
    const CShadowFillService::TItemList none;
    struct SCase {
        const char* szWhat;
        bool bLight;
        CRenderCamera* pCamera;
        const CShadowFillService::TItemList* pCasters;
        bool bLost;
    };
    for (const SCase& c :
         {SCase{"no light", false, &m_camera, &m_casters, false}, SCase{"no camera", true, nullptr, &m_casters, false},
          SCase{"no caster", true, &m_camera, &none, false}, SCase{"device lost", true, &m_camera, &m_casters, true}}) {
        SCOPED_TRACE(c.szWhat);
        m_service.SetShadowLight(c.bLight ? &spot : nullptr);
        if (c.bLost) d3d9::test::ScriptResults("TestCooperativeLevel", {d3d9::D3DERR_DEVICELOST});
        m_service.Fill(c.pCamera, *c.pCasters);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m_service.GetLightMatrix().m_af[i], lightMatrix.m_af[i]);
        EXPECT_EQ(ReadMap().uDark, uDark);
        d3d9::test::ResetTestControls();
        m_pSystem->CheckDevice();
    }
}
