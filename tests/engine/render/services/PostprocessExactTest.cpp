// The 3D chain's skipped passes, removed copies and shared targets leave the
// frame as it is: a lit plane with a box on it, drawn through the chain with
// and without them, gives the same bytes under every set of options.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/services/PostprocessStd3DRenderDrawService.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "platform/d3d9/TestControls.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tools/render/ModelSource.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderSystem;
using engine::render::services::CPostprocessStd3DRenderDrawService;

namespace {

// A plane 20 wide at y = 0 and a box 4 x 2 x 4, both with the lit program.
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
// Eight corners and 36 indices: twelve triangles, two for each face of the box. The corners lie
// evenly about the origin, so a later translation places the box's centre.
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
material Crate shader_lit_projected
draw 0 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";

// Parses the text into a model, gives its materials and draws fixed values, then writes it out as
// model file bytes. Both steps are checked with EXPECT, so a failure prints the parser's or
// writer's error and the function still returns.
std::vector<uint8_t> ModelFile(const char* szSource) {
    tools::render::SModelSource model;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(szSource, model, error)) << error;
    // The values go in between parsing and writing, so they reach the bytes whatever the source
    // text says, for the plane and the box alike.
    for (tools::render::SMaterialSource& material : model.materials) {
        material.uFlags = 1;
        material.auWords8[1] = 4;
    }
    for (tools::render::SModelDrawSource& entry : model.draws) entry.uByte = 1;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << error;
    return bytes;
}

// The plane's corners are about 14.1 from its centre (10 and 10 along the sides), so a radius of
// 15 encloses it, and the smaller box as well.
class CModelItem : public renderables_test::CFixtureItem {
public:
    explicit CModelItem(qvapi::item::IGfxItem* pGfx)
        : CFixtureItem(engine::render::E_RENDER_CATEGORY_MODEL, engine::render::E_RENDER_KIND_MODEL_SKELETAL, pGfx) {
        m_sphere.SetRadius(15.0f);
    }
};

// Options take four floats. Values not given are 0, and the fourth is 0 for every option set here.
void Set(CPostprocessStd3DRenderDrawService& service, const char* szKey, float f0, float f1 = 0.0f, float f2 = 0.0f) {
    const float af[4] = {f0, f1, f2, 0.0f};
    service.SetOption(CStrId(szKey), af);
}

class PostprocessExactTest : public renderables_test::CRenderFixture {
protected:
    // The order matters: the system starts first, the loaders exist before the resources are made,
    // and the models get their resources last. If the system does not start, the ASSERT leaves the
    // optionals empty and the models null, and the test body is skipped.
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
        // The box is 2 high about its origin, so y = 1 rests its bottom on the plane at y = 0. It
        // then covers x from 1 to 5.
        m_box->m_matrices[0].SetTranslation(3.0f, 1.0f, 0.0f);
        m_camera.SetProjection(60.0f, 1.0f, 200.0f);
        // 12 up and 16 back is 20 from the target at the origin. Seen from here the plane lies at
        // view depths of 12 to 28.
        m_camera.SetPosition(CVector3D(0.0f, 12.0f, 16.0f));
        m_camera.SetTarget(CVector3D(0.0f, 0.0f, 0.0f));
        m_camera.Refresh();
        m_camera.Update(0.0f);
    }
    // Takes things down in the reverse order of their use: the camera's item goes and the manager
    // is flushed while the models exist, the models go before the resources they were given, and
    // the loaders go last.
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
    // One frame of the service; the image it left (the target before the advance).
    std::vector<uint8_t> Frame(CPostprocessStd3DRenderDrawService& service,
                               const engine::render::services::TRenderItemList& items, bool bClearColour) {
        // Only the size is set; the braces leave the origin and the other fields at zero.
        d3d9::D3DVIEWPORT9 viewport{};
        viewport.Width = renderables_test::kWidth;
        viewport.Height = renderables_test::kHeight;
        service.Draw(&m_camera, items, viewport, bClearColour, true, 0.1f, 0.2f, 0.3f, 1.0f);
        std::vector<uint8_t> rgba;
        // Draw moves the targets on, so the finished image is now the previous target. A failed
        // read is recorded here, and the caller's size check stops an image of the wrong size.
        EXPECT_TRUE(d3d9::test::ReadTarget(qvapi::windx9::GetDevice(),
                                           m_pSystem->GetPreviousTarget()->GetRenderTarget()->pColorSurface, rgba));
        return rgba;
    }

    CRenderSystem* m_pSystem = nullptr;
    // Optionals let SetUp choose when these are made and TearDown choose when they go, which
    // member order alone would not do.
    std::optional<rmodel_test::CLoaderScope> m_loaders;
    std::optional<rmodel_test::CHeldResource> m_planeRes;
    std::optional<rmodel_test::CHeldResource> m_boxRes;
    // Owned by the fixture: made with New in SetUp and given back in TearDown. The items in the
    // test only wrap them and are gone before TearDown runs.
    qvapi::geom::CModel* m_plane = nullptr;
    qvapi::geom::CModel* m_box = nullptr;
    engine::render::CRenderCamera m_camera;
};

// Draws the same items through two services that differ only in pass skipping and compares the
// images pixel by pixel. The services live through all the cases, so what one frame leaves behind
// is carried into the next case.
TEST_F(PostprocessExactTest, TheChainGivesTheSameBytesWithAndWithoutItsSkips) {
    CModelItem plane(m_plane);
    CModelItem box(m_box);
    engine::render::CRenderLightDirectional sun(CStrId("Sun"));
    sun.SetDirection(CVector3D(0.3f, 1.0f, 0.2f));
    sun.SetThirdColor(0.9f, 0.8f, 0.7f, 1.0f);
    sun.SetIntensity(1.0f);
    sun.EnableLightGroup(0);
    // The list holds addresses of the locals above, which must outlive every draw.
    engine::render::services::TRenderItemList items;
    items.PushBack(&plane);
    items.PushBack(&box);
    items.PushBack(&sun);

    CPostprocessStd3DRenderDrawService skipping(0, true);
    CPostprocessStd3DRenderDrawService full(0, true);
    full.SetPassSkipping(false);
    for (auto* p : {&skipping, &full}) {
        p->Init();
        Set(*p, "ENABLE_SCENE_POSTPROCESS", 1.0f);
    }
    // Past the first frame (both targets at index 0) and the settling after the start.
    Frame(skipping, items, true);
    // Only the skipping service drew the warm-up frame, but the system is shared, so both services
    // meet it past its start.
    for (uint32_t i = 0; i < CRenderSystem::kSettleFrames; ++i) m_pSystem->EndFrame();

    struct SCase {
        const char* szName;
        float fBlur;
        // Passed on in this order as DOF_CFG: the two ends of the focus range, then the amount.
        float afDof[3];
        bool bMotionBlur;
        bool bMlaa;
        bool bScenePostprocess;
        bool bClearColour;
    };
    // No part of the scene is deeper than 28, so a range that begins at 1000000 is never reached.
    // The range 4 to 30 in the other rows takes in the whole plane.
    constexpr float kNoRange[3] = {1000000.0f, 9000000.0f, 0.0f};
    // The last two rows hold the same values on purpose: the first draws while the blur reaches 1,
    // the second draws with it already there. They must stay next to each other and in this order.
    const SCase aCases[] = {
        {"defaults: no focus range, no blur", 0.0f, {kNoRange[0], kNoRange[1], 0.8f}, true, true, true, true},
        {"a focus range at amount 0", 0.0f, {4.0f, 30.0f, 0.0f}, true, true, true, true},
        {"focus blend, no background blur", 0.0f, {4.0f, 30.0f, 0.8f}, true, true, true, true},
        {"background blur only", 0.5f, {kNoRange[0], kNoRange[1], 0.0f}, true, true, true, true},
        {"focus blend and background blur", 0.5f, {4.0f, 30.0f, 0.8f}, true, true, true, true},
        {"no motion blur, no smoothing", 0.0f, {4.0f, 30.0f, 0.8f}, false, false, true, true},
        {"smoothing without motion blur", 0.0f, {kNoRange[0], kNoRange[1], 0.0f}, false, true, true, true},
        {"no scene post-process", 0.0f, {4.0f, 30.0f, 0.8f}, true, true, false, true},
        {"over the frame (no colour clear)", 0.0f, {4.0f, 30.0f, 0.8f}, true, true, true, false},
        {"freezing, then frozen", 1.0f, {4.0f, 30.0f, 0.8f}, true, true, true, true},
        {"frozen", 1.0f, {4.0f, 30.0f, 0.8f}, true, true, true, true},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        for (auto* p : {&skipping, &full}) {
            // Every option that varies is set again for each case, so none is left over from the
            // row before.
            Set(*p, "BLUR_LEVEL", c.fBlur);
            Set(*p, "DOF_CFG", c.afDof[0], c.afDof[1], c.afDof[2]);
            Set(*p, "MOTION_BLUR_ENABLED", c.bMotionBlur ? 1.0f : 0.0f);
            Set(*p, "MLAA_ENABLED", c.bMlaa ? 1.0f : 0.0f);
            Set(*p, "ENABLE_SCENE_POSTPROCESS", c.bScenePostprocess ? 1.0f : 0.0f);
        }
        // A frame over the frame reads the previous frame's image: each service draws
        // the same one first.
        if (!c.bClearColour) Frame(skipping, items, true);
        const std::vector<uint8_t> skipped = Frame(skipping, items, c.bClearColour);
        if (!c.bClearColour) Frame(full, items, true);
        const std::vector<uint8_t> drawn = Frame(full, items, c.bClearColour);
        // Fatal checks, because the loops below index both images with the same offsets.
        ASSERT_EQ(skipped.size(), size_t{renderables_test::kWidth} * renderables_test::kHeight * 4);
        ASSERT_EQ(drawn.size(), skipped.size());
        // Edges to soften: the plane, the box and the clear colour differ.
        std::set<uint32_t> colours;
        // Packs red, green and blue into one number, so 1, 2, 3 becomes 0x010203, and the set
        // counts distinct colours. Two blank images would also be equal; more than three colours
        // shows that there is something to compare.
        for (size_t i = 0; i < drawn.size(); i += 4)
            colours.insert(uint32_t{drawn[i]} << 16 | uint32_t{drawn[i + 1]} << 8 | drawn[i + 2]);
        EXPECT_GT(colours.size(), 3u);
        // Differing pixels are counted, not reported one by one, so a failure prints a single
        // number. Alpha is left out of the comparison.
        size_t uDiffer = 0;
        for (size_t i = 0; i < drawn.size(); i += 4) {
            const bool bSame =
                drawn[i] == skipped[i] && drawn[i + 1] == skipped[i + 1] && drawn[i + 2] == skipped[i + 2];
            uDiffer += bSame ? 0 : 1;
        }
        EXPECT_EQ(uDiffer, 0u) << "pixels that differ";
        // The kept history feeds later frames, so the two services must agree on having one before
        // the next case starts.
        EXPECT_EQ(skipping.HasHistory(), full.HasHistory());
    }
    skipping.Shutdown();
    full.Shutdown();
}

}  // namespace
