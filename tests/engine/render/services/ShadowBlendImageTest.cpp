// The shadow blend on a device: a lit plane under a box caster drawn by the
// shadow-lighting service's frame; the blend darkens the plane below the box
// only, and without its light the plane is darker.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/services/ShadowLightingRenderDrawService.h"
#include "engine/render/shadow/ShadowFillService.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "platform/d3d9/TestControls.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/support/image/ImageCompare.h"
#include "tools/render/ModelSource.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderSystem;
using engine::render::services::CShadowLightingRenderDrawService;

namespace {

// A model item that casts or receives shadows.
class CShadowItem : public renderables_test::CFixtureItem {
public:
    // Both answers are fixed for the item's life, so each item can be given exactly one role in
    // the shadow: the plane receives and the box casts.
    CShadowItem(qvapi::item::IGfxItem* pGfx, bool bCasts, bool bReceives)
        : CFixtureItem(engine::render::E_RENDER_CATEGORY_MODEL, engine::render::E_RENDER_KIND_MODEL_SKELETAL, pGfx),
          m_bCasts(bCasts),
          m_bReceives(bReceives) {}
    bool CastsShadows() override { return m_bCasts; }
    bool ReceivesShadows() override { return m_bReceives; }
    // The sphere belongs to the base class and is out of the test's reach, hence this setter.
    void SetRadius(float fRadius) { m_sphere.SetRadius(fRadius); }

private:
    bool m_bCasts;
    bool m_bReceives;
};

// A plane 20 wide at y = 0 with the lit program; a box 4 x 2 x 4 about its
// origin without a program (only the depth fill draws it).
const char* const kPlaneSource = R"(model
vbuffer 0
floats -10 0 -10 1  10 0 -10 1  -10 0 10 1  10 0 10 1
ibuffer 0
shorts 0 2 1  1 2 3
attribute 0 0 0 16 4 3 4
indices 0 6 0 1 2
mesh
box 20 1 20
stream 0
part 0 0 1 0
material Floor shader_lit_projected
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";
const char* const kBoxSource = R"(model
vbuffer 0
floats -2 -1 -2 1  2 -1 -2 1  -2 1 -2 1  2 1 -2 1
floats -2 -1 2 1  2 -1 2 1  -2 1 2 1  2 1 2 1
ibuffer 0
shorts 0 1 2  2 1 3  4 6 5  5 6 7  0 2 4  4 2 6  1 5 3  3 5 7  0 4 1  1 4 5  2 3 6  6 3 7
attribute 0 0 0 16 4 3 8
indices 0 36 0 1 2
mesh
box 4 2 4
stream 0
part 0 0 1 0
material Crate
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";

// Turns the text into model file bytes: parse, set the same fields on every material and draw,
// write. A failed step is reported with its error text and does not stop the function.
std::vector<uint8_t> ModelFile(const char* szSource) {
    tools::render::SModelSource model;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(szSource, model, error)) << error;
    for (tools::render::SMaterialSource& material : model.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;
    }
    for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
    return bytes;
}

class ShadowBlendImageTest : public renderables_test::CRenderFixture {
protected:
    // The system and the loaders must be there before the resources, and the resources before the
    // models that are given them.
    void SetUp() override {
        CRenderFixture::SetUp();
        m_pSystem = Start();
        ASSERT_NE(m_pSystem, nullptr);
        m_loaders.emplace();
        m_planeRes.emplace(ModelFile(kPlaneSource), "RoomA/plane.bcmdl");
        m_boxRes.emplace(ModelFile(kBoxSource), "RoomA/box.bcmdl");
        for (auto* p : {&m_plane, &m_box}) *p = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
        m_plane->SetResource(m_planeRes->Get());
        m_box->SetResource(m_boxRes->Get());
        // One bone gives one matrix. The test moves the box by writing matrix 0 directly, which
        // relies on SetResource having made it.
        ASSERT_EQ(m_plane->m_matrices.GetCount(), 1u);
        m_camera.SetProjection(60.0f, 1.0f, 200.0f);
        // As far up as back, so the view falls on the plane at 45 degrees and sees the ground
        // below a raised box.
        m_camera.SetPosition(CVector3D(0.0f, 20.0f, 20.0f));
        m_camera.SetTarget(CVector3D(0.0f, 0.0f, 0.0f));
        m_camera.Refresh();
        m_camera.Update(0.0f);
    }
    // The camera's item is released and the manager flushed while the models are still there.
    // Models go before their resources, and resources before the loaders.
    void TearDown() override {
        m_camera.ReleaseGfxItem();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::mem::Delete(m_plane);
        base::mem::Delete(m_box);
        m_planeRes.reset();
        m_boxRes.reset();
        m_loaders.reset();
        CRenderFixture::TearDown();
    }
    // Takes the back buffer, the finished picture, not one of the targets. Its size is checked by
    // the test before pixels are indexed.
    test::image::SImage Read() {
        test::image::SImage image;
        image.uWidth = renderables_test::kWidth;
        image.uHeight = renderables_test::kHeight;
        image.rgba = ReadBackBuffer();
        return image;
    }
    // The pixel a world point lands on.
    const uint8_t* At(const test::image::SImage& image, const CVector3D& point) {
        // Projection gives -1 to 1 on both axes, and the lines below map that to pixels. Clip 0,
        // 0, where the camera's target lands, becomes the middle of the image.
        const CVector3D clip = m_camera.ProjectPoint(point);
        const uint32_t x = static_cast<uint32_t>((clip.x + 1.0f) * 0.5f * image.uWidth);
        // The y axis is turned over because row 0 is the top of the image while clip y grows
        // upwards.
        const uint32_t y = static_cast<uint32_t>((1.0f - clip.y) * 0.5f * image.uHeight);
        // Points into the image passed in, so that image must outlive the pointer. The point has
        // to project inside the screen, as the offset is not checked.
        return &image.rgba[(y * image.uWidth + x) * 4];
    }

    CRenderSystem* m_pSystem = nullptr;
    std::optional<rmodel_test::CLoaderScope> m_loaders;
    std::optional<rmodel_test::CHeldResource> m_planeRes;
    std::optional<rmodel_test::CHeldResource> m_boxRes;
    qvapi::geom::CModel* m_plane = nullptr;
    qvapi::geom::CModel* m_box = nullptr;
    engine::render::CRenderCamera m_camera;
};

}  // namespace

// Draws the same scene three times: without shadows, with them, and with the light off. The first
// image is the measure for the other two.
TEST_F(ShadowBlendImageTest, TheBlendDarkensOnlyBelowTheBoxAndNoLightDarkensThePlane) {
    CShadowItem plane(m_plane, false, true);
    CShadowItem box(m_box, true, false);
    // Half sizes of 2, 1 and 2 put the corners at a distance of 3, so this sphere just encloses
    // the box.
    box.SetRadius(3.0f);                                    // a caster without a radius stops the fit
    m_box->m_matrices[0].SetTranslation(0.0f, 5.0f, 0.0f);  // over the plane's centre
    // The shadow view looks along minus the direction: this light shines down.
    engine::render::CRenderLightDirectional sun(CStrId("Sun"));
    // With the light straight overhead the shadow falls directly below the box, about x and z from
    // -2 to 2. That makes the origin a shadowed point and (6, 0, 6) an open one.
    sun.SetDirection(CVector3D(0.0f, 1.0f, 0.0f));
    sun.SetThirdColor(0.75f, 0.75f, 0.75f, 1.0f);  // the colour the light slot carries
    sun.SetIntensity(1.0f);
    sun.SetCastsShadows(true);
    sun.EnableLightGroup(0);
    CShadowLightingRenderDrawService::TItemList items;
    items.PushBack(&plane);
    items.PushBack(&box);
    items.PushBack(&sun);
    CShadowLightingRenderDrawService service;
    service.Init();
    d3d9::D3DVIEWPORT9 viewport{};
    viewport.Width = renderables_test::kWidth;
    viewport.Height = renderables_test::kHeight;
    // Only the shadow switch differs between calls, so any difference between the first two images
    // comes from the shadow.
    auto frame = [&](bool bShadows) {
        service.SetShadowsOn(bShadows);
        service.Draw(&m_camera, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
        return Read();
    };

    // Has to come first: the map must still be unfilled after a frame without shadows.
    const test::image::SImage lit = frame(false);
    EXPECT_FALSE(service.IsShadowFilled());
    const test::image::SImage shadowed = frame(true);
    ASSERT_TRUE(service.IsShadowFilled());
    ASSERT_EQ(lit.rgba.size(), size_t{renderables_test::kWidth} * renderables_test::kHeight * 4);
    ASSERT_EQ(shadowed.rgba.size(), lit.rgba.size());

    // The map: its border keeps the clear value, the box darkens the inside.
    std::vector<uint8_t> map;
    ASSERT_TRUE(d3d9::test::ReadTarget(qvapi::windx9::GetDevice(),
                                       service.GetShadowFillService()->GetShadowMap()->pColorSurface, map));
    // The map is square, so one constant serves as width and height; the size check below confirms
    // it.
    constexpr uint32_t kMap = engine::render::services::CShadowFillService::kShadowMapWidth;
    ASSERT_EQ(map.size(), size_t{kMap} * kMap * 4);
    uint32_t uBorderNotWhite = 0;
    uint32_t uDarkInside = 0;
    // Sorts texels into border and inside, reading red only. A border texel other than 255 would
    // mean that the caster reaches the edge of the map.
    for (uint32_t y = 0; y < kMap; ++y) {
        for (uint32_t x = 0; x < kMap; ++x) {
            const uint8_t v = map[(size_t{y} * kMap + x) * 4];
            const bool bBorder = x == 0 || y == 0 || x == kMap - 1 || y == kMap - 1;
            uBorderNotWhite += bBorder && v != 255 ? 1 : 0;
            // The limit is 250 and not 255, so a texel a few levels off white does not count as
            // dark.
            uDarkInside += !bBorder && v < 250 ? 1 : 0;
        }
    }
    EXPECT_EQ(uBorderNotWhite, 0u);
    EXPECT_GT(uDarkInside, 1000u) << "the box's footprint";

    // This pointer is used again for the unlit frame at the end, so the lit image has to stay
    // alive until then.
    const uint8_t* pOpen = At(lit, CVector3D(6.0f, 0.0f, 6.0f));
    EXPECT_GT(pOpen[0], 150) << "the lit plane";
    EXPECT_LT(At(shadowed, CVector3D(0.0f, 0.0f, 0.0f))[0], At(lit, CVector3D(0.0f, 0.0f, 0.0f))[0] - 60)
        << "below the box";
    // Exact equality: away from the box the blend must not change even one level.
    EXPECT_EQ(At(shadowed, CVector3D(6.0f, 0.0f, 6.0f))[0], pOpen[0]) << "away from the box";
    // Only darker, and only near the box's footprint.
    uint32_t uDarker = 0;
    // No pixel may get brighter, with no tolerance. To count as darker a pixel must lose more than
    // 2 levels: 193 to 190 counts, 193 to 191 does not.
    for (size_t i = 0; i < lit.rgba.size(); i += 4) {
        EXPECT_LE(shadowed.rgba[i], lit.rgba[i]) << "pixel " << i / 4;
        uDarker += shadowed.rgba[i] + 2 < lit.rgba[i] ? 1 : 0;
    }
    EXPECT_GT(uDarker, 10u);
    // The size is in bytes, so / 4 gives pixels and / 3 a third of them. Together with the lower
    // bound this rules out both a missing shadow and one spread over the whole plane.
    EXPECT_LT(uDarker, lit.rgba.size() / 4 / 3);
    // The stored image pins the shadow's shape and place, which the counts above cannot.
    EXPECT_TRUE(test::image::CompareWithGolden(SERVICES_GOLDEN_DIR, "shadow_blend", shadowed, 2).bMatch);

    // Without the light the plane is darker.
    sun.SetEnabled(false);
    // Shadows stay on and the light stays in the list; only its enabled flag has changed.
    const test::image::SImage dark = frame(true);
    EXPECT_LT(At(dark, CVector3D(6.0f, 0.0f, 6.0f))[0], pOpen[0] - 60);
    EXPECT_TRUE(test::image::CompareWithGolden(SERVICES_GOLDEN_DIR, "shadow_blend_unlit", dark, 2).bMatch);
    service.Shutdown();
}
