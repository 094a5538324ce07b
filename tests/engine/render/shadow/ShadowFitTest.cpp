// Shadow camera fits: the directional box fit with its corner rescale, the
// stop on a degenerate box or another light kind, the spot fit and its far
// plane, and the light matrix matching what the renderer draws with.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/lights/RenderLightSpot.h"
#include "engine/render/renderItems/RenderItem.h"
#include "engine/render/shadow/ShadowFillService.h"
#include "graphics/camera/Camera.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderLightDirectional;
using engine::render::CRenderLightOmni;
using engine::render::CRenderLightSpot;
using engine::render::IRenderItem;
using engine::render::services::CShadowFillService;

namespace {

// A model item of a bounding radius whose gfx model stands at a position.
class CCaster : public engine::render::CRenderItem {
public:
    CCaster(const CVector3D& position, float fRadius, int iCategory = 2) : m_iCategory(iCategory) {
        m_sphere.SetRadius(fRadius);
        m_model.m_matrices[0].MakeTranslation(position);
    }
    int GetCategory() override { return m_iCategory; }
    qvapi::item::IGfxItem* GetGfxItem() override { return &m_model; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}

private:
    int m_iCategory;
    qvapi::geom::CModel m_model;
};

struct SFlushAtEnd {
    ~SFlushAtEnd() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }
};

// What the renderer draws with: the projection (fixed up unless orthographic) times the aspect-scaled view.
CMatrix4x4 RendererMatrix(const qvapi::camera::CCamera& camera) {
    CMatrix4x4 projection = camera.m_projection;
    if (camera.m_bOrthographic == 0) {
        const float m22 = projection.m_af[10];
        const float m32 = projection.m_af[14];
        projection.m_af[10] = 1.0f - 2.0f * m22;
        projection.m_af[11] = -2.0f * m32;
        projection.m_af[14] = -1.0f;
    }
    CMatrix4x4 view = camera.m_view;
    view.Scale(1.0f / camera.m_fAspect, camera.m_fAspect, 1.0f);
    CMatrix4x4 out;
    CMatrix4x4::Multiply(out, projection, view);
    return out;
}

void ExpectSameMatrix(const CMatrix4x4& a, const CMatrix4x4& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m_af[i], b.m_af[i], 1e-5f * (1.0f + std::fabs(b.m_af[i]))) << i;
}

class ShadowFitTest : public ::testing::Test {
protected:
    void SetUp() override { m_service.Init(); }
    void TearDown() override { m_service.Shutdown(); }

    CShadowFillService::TItemList Casters(std::initializer_list<IRenderItem*> items) {
        CShadowFillService::TItemList list;
        for (IRenderItem* p : items) list.PushBack(p);
        return list;
    }

    SFlushAtEnd m_flush;
    CShadowFillService m_service;
};

}  // namespace

TEST_F(ShadowFitTest, DirectionalFitFramesEveryCasterCube) {
    CRenderLightDirectional light(CStrId("Sun"));
    light.SetDirection(CVector3D(0.0f, 1.0f, 1.0f));
    // Cubes of half-size 7 around (0, 0, 0) and 14 around (100, 0, 0): the box is
    // x -7..114, y -14..14, z -14..14, extent 121. A far effect is not a model.
    CCaster a(CVector3D(0.0f, 0.0f, 0.0f), 10.0f);
    CCaster b(CVector3D(100.0f, 0.0f, 0.0f), 20.0f);
    CCaster effect(CVector3D(0.0f, 5000.0f, 0.0f), 10.0f, 32);
    m_service.SetShadowLight(&light);
    ASSERT_TRUE(m_service.FitShadowCamera(Casters({&a, &b, &effect})));

    EXPECT_FLOAT_EQ(m_service.GetNear(), 50.0f);
    EXPECT_FLOAT_EQ(m_service.GetFar(), 121.0f * 2.0f + 50.0f);
    const qvapi::camera::CCamera& camera = *m_service.GetShadowCamera();
    EXPECT_EQ(camera.m_bOrthographic, 1);
    ExpectSameMatrix(m_service.GetLightMatrix(), RendererMatrix(camera));

    // The corner rescale makes the box span exactly -1..1 across the map.
    float afMin[2] = {1e9f, 1e9f};
    float afMax[2] = {-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        const CVector3D corner((i & 1) ? 114.0f : -7.0f, (i & 2) ? 14.0f : -14.0f, (i & 4) ? 14.0f : -14.0f);
        const CVector3D p = m_service.GetLightMatrix().TransformPoint(corner);
        afMin[0] = std::fmin(afMin[0], p.x);
        afMax[0] = std::fmax(afMax[0], p.x);
        afMin[1] = std::fmin(afMin[1], p.y);
        afMax[1] = std::fmax(afMax[1], p.y);
        // Every caster lies inside the depth range the device keeps.
        EXPECT_GE(p.z, -1e-6f);
        EXPECT_LT(p.z, 1.0f);
    }
    EXPECT_NEAR(afMax[0] - afMin[0], 2.0f, 1e-4f);
    EXPECT_NEAR(afMax[1] - afMin[1], 2.0f, 1e-4f);
    const CVector3D centre = m_service.GetLightMatrix().TransformPoint(CVector3D(53.5f, 0.0f, 0.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
}

TEST_F(ShadowFitTest, DegenerateBoxOrOtherKindStopsTheFitAndKeepsTheLastView) {
    CRenderLightDirectional sun(CStrId("Sun"));
    sun.SetDirection(CVector3D(0.0f, -1.0f, 0.2f));
    CCaster a(CVector3D(0.0f, 0.0f, 0.0f), 10.0f);
    m_service.SetShadowLight(&sun);
    ASSERT_TRUE(m_service.FitShadowCamera(Casters({&a})));
    const CMatrix4x4 lightMatrix = m_service.GetLightMatrix();
    const CMatrix4x4 view = m_service.GetShadowCamera()->m_view;
    const CMatrix4x4 projection = m_service.GetShadowCamera()->m_projection;

    // Casters of radius 0 at one point, only casters that are no models, or none.
    CCaster p1(CVector3D(5.0f, 5.0f, 5.0f), 0.0f);
    CCaster p2(CVector3D(5.0f, 5.0f, 5.0f), 0.0f);
    CCaster effect(CVector3D(0.0f, 0.0f, 0.0f), 10.0f, 32);
    CRenderLightOmni omni(CStrId("Bulb"));
    CRenderLightSpot narrow(CStrId("Narrow"));
    narrow.SetRadiusMaxAttenuation(100.0f);  // a cone of angle 0
    struct SCase {
        const char* szWhat;
        engine::render::IRenderLight* pLight;
        CShadowFillService::TItemList casters;
    };
    SCase cases[] = {{"radius 0 at one point", &sun, Casters({&p1, &p2})},
                     {"no model", &sun, Casters({&effect})},
                     {"no caster", &sun, Casters({})},
                     {"omni light", &omni, Casters({&a})},
                     {"spot of angle 0", &narrow, Casters({&a})}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_service.SetShadowLight(c.pLight);
        EXPECT_FALSE(m_service.FitShadowCamera(c.casters));
        ExpectSameMatrix(m_service.GetLightMatrix(), lightMatrix);
        ExpectSameMatrix(m_service.GetShadowCamera()->m_view, view);
        ExpectSameMatrix(m_service.GetShadowCamera()->m_projection, projection);
        EXPECT_EQ(m_service.GetNear(), 0.0f);
        EXPECT_EQ(m_service.GetFar(), 1.0f);
    }
}

TEST_F(ShadowFitTest, SpotFitLooksDownTheConeToItsRadiusOr50000) {
    struct SCase {
        float fRadius;
        float fFar;
        CVector3D direction;
    };
    for (const SCase& c :
         {SCase{10.0f, 50000.0f, CVector3D(0.0f, 0.0f, 1.0f)}, SCase{49.0f, 50000.0f, CVector3D(1.0f, 0.0f, 0.0f)},
          SCase{400.0f, 400.0f, CVector3D(0.0f, -1.0f, 0.0f)}}) {
        SCOPED_TRACE(c.fRadius);
        CRenderLightSpot spot(CStrId("Lamp"));
        spot.SetPosition(CVector3D(10.0f, 200.0f, -30.0f));
        spot.SetDirection(c.direction);
        spot.SetRadiusMaxAttenuation(c.fRadius);
        spot.SetMaxAttenuationAngle(60.0f);
        spot.SetMinAttenuationAngle(30.0f);
        m_service.SetShadowLight(&spot);
        ASSERT_TRUE(m_service.FitShadowCamera(Casters({})));
        EXPECT_EQ(m_service.GetNear(), 50.0f);
        EXPECT_EQ(m_service.GetFar(), c.fFar);
        const qvapi::camera::CCamera& camera = *m_service.GetShadowCamera();
        EXPECT_EQ(camera.m_bOrthographic, 0);
        ExpectSameMatrix(m_service.GetLightMatrix(), RendererMatrix(camera));

        // On the cone's axis: the map's centre; depth -1 at the near plane, 1 at the far one
        // (pointing straight down too: the view takes another up).
        const CVector3D eye(10.0f, 200.0f, -30.0f);
        const CVector3D nearPoint = m_service.GetLightMatrix().TransformPoint(eye + c.direction * 50.0f);
        const CVector3D farPoint = m_service.GetLightMatrix().TransformPoint(eye + c.direction * c.fFar);
        EXPECT_NEAR(nearPoint.x, 0.0f, 1e-4f);
        EXPECT_NEAR(nearPoint.y, 0.0f, 1e-4f);
        EXPECT_NEAR(nearPoint.z, -1.0f, 1e-3f);
        EXPECT_NEAR(farPoint.z, 1.0f, 1e-3f);
        // The map's edge is at half the cone's maximum angle.
        const float fHalf = 30.0f * 0.017453292f;
        CVector3D side = c.direction.Cross(std::fabs(c.direction.y) > 0.5f ? CVector3D(1, 0, 0) : CVector3D(0, 1, 0));
        side = side.GetNormalized();
        const CVector3D edge = m_service.GetLightMatrix().TransformPoint(
            eye + (c.direction * std::cos(fHalf) + side * std::sin(fHalf)) * 100.0f);
        EXPECT_NEAR(std::fmax(std::fabs(edge.x), std::fabs(edge.y)), 1.0f, 1e-3f);
    }
}
