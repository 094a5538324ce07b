// A whole frame through the facade with an empty scene in every slot, and the
// filter pass: a copy through the HUD program, the texture-stage limit, and
// filters that must draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/facade/FrameCapture.h"
#include "engine/render/postprocess/FilterBase.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/render/services/IRenderService.h"
#include "graphics/constants/ConstantTable.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "graphics/shaders/ShaderConstantTable.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TestControls.h"

using namespace engine::render;
using renderables_test::CRenderFixture;
using renderables_test::kHeight;
using renderables_test::kWidth;

namespace {

const char* const kDraw = "DrawIndexedPrimitive(";

// A filter through the HUD program: texture slots as given.
class CCopyFilter : public postprocess::CFilterBase {
public:
    void Setup() override { LoadProgram("shader_hud"); }
    void Release() override {}
};

class FrameTest : public CRenderFixture {};

// A filter through the fixture program with the pixel offset (vertex id 2).
class COffsetFilter : public postprocess::CFilterBase {
public:
    void Setup() override { LoadProgram("filterpass/filter_offset"); }
    void Release() override {}
};

// Notes the matrices uploaded to any program.
class CMatrixRecorder : public qvapi::core::IConstantTable {
public:
    // Integer, bool and float uploads are dropped, since the offset under test arrives as a
    // matrix.
    void SetIntArray(qvapi::core::TConstantHandle, const int32_t*, uint32_t) override {}
    void SetBoolArray(qvapi::core::TConstantHandle, const int32_t*, uint32_t) override {}
    void SetFloatArray(qvapi::core::TConstantHandle, const float*, uint32_t) override {}
    // Plain and transposed uploads are noted alike, with the values as handed over. The count is
    // ignored, so of an array the first matrix is kept.
    void SetMatrixArray(qvapi::core::TConstantHandle h, const float* p, uint32_t) override { Note(h, p); }
    void SetMatrixTransposeArray(qvapi::core::TConstantHandle h, const float* p, uint32_t) override { Note(h, p); }
    void Note(qvapi::core::TConstantHandle h, const float* p) {
        handles.push_back(h);
        base::math::CMatrix4x4 m;
        // Copies the 16 values, so the note does not depend on the caller's memory after the
        // upload.
        std::copy(p, p + 16, m.m_af);
        matrices.push_back(m);
    }
    // Entry i here belongs to entry i of matrices. Note appends to both, and they have to be
    // cleared together.
    std::vector<qvapi::core::TConstantHandle> handles;
    std::vector<base::math::CMatrix4x4> matrices;
};
// At namespace scope because the table source is a plain function that can't carry a pointer to a
// test's own object. Its notes stay until they are cleared.
CMatrixRecorder g_matrices;
// Ignores which program asks, so the uploads of different programs land in one list and are told
// apart by handle alone.
qvapi::core::IConstantTable* RecordingTables(const void*, uint32_t) { return &g_matrices; }

}  // namespace

// Runs two frames in a row, so that state left behind by the first one, such as an open scene or a
// pushed render target, would show in the checks or disturb the second.
TEST_F(FrameTest, AFrameRunsThroughEverySlotsServiceWithAnEmptyScene) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    ASSERT_TRUE(pSystem->IsInitialised());
    // The services the scene slots ask for: 0 and 3 3D, 4 and 5 loading, the rest HUD.
    struct SSlot {
        bool b3D;
        uint32_t uOption;
        bool bLoad;
    };
    const SSlot aSlots[8] = {{true, 0, false}, {false, 1, false}, {false, 0, false}, {true, 0, false},
                             {false, 0, true}, {false, 1, true},  {false, 0, false}, {false, 0, false}};
    services::IRenderService* apServices[8] = {};
    for (uint32_t i = 0; i < 8; ++i) {
        // The caller owns the service: the end of the test shuts each one down and deletes it.
        apServices[i] = CRenderSystem::CreateDrawService(aSlots[i].b3D, aSlots[i].uOption, aSlots[i].bLoad);
        ASSERT_NE(apServices[i], nullptr);
        apServices[i]->Init();
    }
    CRenderCamera camera;
    camera.Refresh();
    camera.Update(0.0f);
    base::global::CRntVector<IRenderItem*> empty;
    d3d9::D3DVIEWPORT9 viewport;
    viewport.Width = kWidth;
    viewport.Height = kHeight;

    CCopyFilter filter;
    filter.Setup();
    filter.SetEnabled(true);
    // No texture and no destination are given to this filter; the frame needs a quad drawn, not a
    // certain picture.
    filter.SetViewport(0, 0, kWidth, kHeight, 0.0f, 1.0f);
    qvapi::geom::CSprite* pQuad = Sprite();

    for (int iFrame = 0; iFrame < 2; ++iFrame) {
        const auto lines = Record([&] {
            // The frame's opening, the slots, the filter, the engine's frame end, the present.
            CRenderSystem::BeginFrame();
            // Slot 0 alone asks for a clear, so the later slots would draw over its picture and
            // not wipe it. The two 3D slots get the camera, the others null.
            for (uint32_t i = 0; i < 8; ++i)
                apServices[i]->Draw(i == 0 || i == 3 ? &camera : nullptr, empty, viewport, i == 0, i == 0, 0.0f, 0.5f,
                                    0.0f, 1.0f);
            DrawFilter(&filter, pQuad);
            CRenderSystem::ReleaseStep();
            CRenderSystem::PresentFrame();
        });
        // At least one, for the clear that slot 0 asks for even with an empty list.
        EXPECT_GE(Count(lines, "Clear("), 1u);
        // The scene may open and close several times in a frame, so the check is that the two are
        // paired, not how many there are.
        EXPECT_EQ(Count(lines, "BeginScene()"), Count(lines, "EndScene()"));
        EXPECT_EQ(Count(lines, "Present()"), 1u);
        EXPECT_GE(Count(lines, kDraw), 1u) << "the filter quad and the final copy";
        EXPECT_EQ(CRenderableLists::GetInstance()->GetRenderableCount(), 0u);
        EXPECT_FALSE(pSystem->IsSceneOpen());
        // A depth of 0 means that each render target pushed during the frame was popped again.
        EXPECT_EQ(pSystem->GetRenderTargetDepth(), 0u);
    }
    for (services::IRenderService* p : apServices) {
        p->Shutdown();
        base::mem::Delete(p);
    }
}

// Fills a target with green, lets the filter copy it to a second target, and reads that one back.
// The second texture slot uses stage 5 and must leave no trace in the device calls.
TEST_F(FrameTest, AFilterCopiesItsInputAndBindsNoStageFromFiveOn) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    // The input: a target cleared to a colour.
    postprocess::CFilterTexture input(kWidth, kHeight, 0);
    postprocess::CFilterTexture output(kWidth, kHeight, 0);
    ASSERT_NE(input.GetRenderTarget(), nullptr);
    ASSERT_NE(output.GetRenderTarget(), nullptr);
    // The clear goes to the target on top of the stack, so the push has to come before the pass
    // and the pop after it.
    pSystem->PushRenderTarget(input.GetRenderTarget());
    pSystem->BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
    pSystem->SetClearFlags(true, false);
    pSystem->SetClearColor(0.0f, 1.0f, 0.0f);
    pSystem->Clear();
    pSystem->EndPass();
    pSystem->PopRenderTarget();

    CCopyFilter filter;
    filter.Setup();
    ASSERT_NE(filter.GetProgram(), nullptr);
    // AddTexture takes the stage, while SetTexture takes the position in the order of adding. That
    // is why stage 5 is filled below through index 1.
    filter.AddTexture(0);
    filter.SetTexture(0, &input);
    filter.AddTexture(5);  // beyond the stages: neither bound nor sampled
    filter.SetTexture(1, &input);
    filter.SetViewport(0, 0, kWidth, kHeight, 0.0f, 1.0f);
    filter.SetDestination(output.GetRenderTarget());
    qvapi::geom::CSprite* pQuad = Sprite();
    // The default matrix is the identity. It replaces the quarter scale that Sprite() sets, so the
    // quad fills the target and the samples near the edges are covered as well.
    base::math::CMatrix4x4 whole;
    pQuad->SetTransform(whole);
    pQuad->Rebuild();

    // Disabled, without quad, or null: nothing at all.
    EXPECT_TRUE(Record([&] { DrawFilter(&filter, pQuad); }).empty()) << "not enabled";
    // From here on the filter is enabled, so the two empty records that follow come from the
    // missing quad and the missing filter.
    filter.SetEnabled(true);
    EXPECT_TRUE(Record([&] { DrawFilter(&filter, nullptr); }).empty());
    EXPECT_TRUE(Record([&] { DrawFilter(nullptr, pQuad); }).empty());

    const auto lines = Record([&] { DrawFilter(&filter, pQuad); });
    EXPECT_EQ(Count(lines, kDraw), 1u);
    EXPECT_EQ(Count(lines, "SetTexture(5"), 0u);
    EXPECT_EQ(Count(lines, "SetSamplerState(5"), 0u);
    // The destination the filter draws to must be off the stack again.
    EXPECT_EQ(pSystem->GetRenderTargetDepth(), 0u);

    std::vector<uint8_t> rgba;
    d3d9::IDirect3DSurface9* pSurface = output.GetRenderTarget()->pColorSurface;
    ASSERT_TRUE(d3d9::test::ReadTarget(qvapi::windx9::GetDevice(), pSurface, rgba));
    ASSERT_EQ(rgba.size(), size_t{kWidth} * kHeight * 4);
    // Nine samples: rows 1, 24 and 46 with columns 1, 32 and 62, leaving out the outermost pixels.
    // The middle one starts at byte (24 * 64 + 32) * 4 = 6272.
    for (uint32_t y : {1u, kHeight / 2, kHeight - 2}) {
        for (uint32_t x : {1u, kWidth / 2, kWidth - 2}) {
            const uint8_t* p = &rgba[(y * kWidth + x) * 4];
            // The input is pure green, so red and blue have to be near 0 and green near 255; the
            // margin allows for rounding on the way.
            EXPECT_LT(p[0], 8) << x << "," << y;
            EXPECT_GT(p[1], 247) << x << "," << y;
            EXPECT_LT(p[2], 8) << x << "," << y;
        }
    }
}

// The capture counts its OnFrame calls and returns true for the chosen one alone: with 2, the
// second call writes the file and the third does nothing. A chosen frame of 0 captures nothing on
// the first call.
TEST_F(FrameTest, AChosenFrameIsWrittenAsAPng) {
    ASSERT_NE(Start(), nullptr);
    const char* szFile = "frame_capture_test.png";
    // Removes the file of an earlier run, which would otherwise satisfy the checks below.
    std::remove(szFile);
    engine::render::facade::CFrameCapture capture(2, szFile);
    EXPECT_FALSE(capture.OnFrame());
    EXPECT_TRUE(capture.OnFrame());
    EXPECT_FALSE(capture.OnFrame());
    FILE* pFile = std::fopen(szFile, "rb");
    ASSERT_NE(pFile, nullptr);
    unsigned char abHeader[8] = {};
    EXPECT_EQ(std::fread(abHeader, 1, 8, pFile), 8u);
    std::fclose(pFile);
    // Bytes 1 to 3 of the PNG signature are the letters PNG; byte 0 is not a letter.
    EXPECT_EQ(abHeader[1], 'P');
    EXPECT_EQ(abHeader[2], 'N');
    EXPECT_EQ(abHeader[3], 'G');
    engine::render::facade::CFrameCapture none(0, szFile);
    EXPECT_FALSE(none.OnFrame());
}

// The pixel offset moves the quad by -0.75 / width and 0.75 / height of the
// destination; a destination without a target takes the back buffer's size.
TEST_F(FrameTest, TheFilterQuadOffsetFollowsTheDestinationSize) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    postprocess::CFilterTexture input(kWidth, kHeight, 0);
    // Both sides differ from the back buffer's 64 x 48, so the two cases expect different offsets.
    postprocess::CFilterTexture small(32, 16, 0);
    ASSERT_NE(small.GetRenderTarget(), nullptr);
    COffsetFilter filter;
    filter.Setup();
    ASSERT_NE(filter.GetProgram(), nullptr);
    // The register serves as the handle under which the matrix is uploaded. The test takes 0 as
    // not found and stops there.
    const int32_t iOffset = filter.GetProgramRegister(0, 2);
    ASSERT_NE(iOffset, 0);
    filter.AddTexture(0);
    filter.SetTexture(0, &input);
    filter.SetViewport(0, 0, 32, 16, 0.0f, 1.0f);
    filter.SetEnabled(true);
    qvapi::geom::CSprite* pQuad = Sprite();

    struct SCase {
        qvapi::windx9::TRenderTargetInfo* pDestination;
        float fWidth;
        float fHeight;
    };
    // The small target gives -0.75 / 32 = -0.0234375 and 0.75 / 16 = 0.046875; the back buffer
    // gives -0.01171875 and 0.015625.
    for (const SCase& c :
         {SCase{small.GetRenderTarget(), 32.0f, 16.0f}, SCase{nullptr, float(kWidth), float(kHeight)}}) {
        SCOPED_TRACE(c.fWidth);
        filter.SetDestination(c.pDestination);
        g_matrices.handles.clear();
        g_matrices.matrices.clear();
        // The recorder stands in for the programs' own constant tables during this one draw. They
        // are installed again right after it, before any check can leave the test.
        qvapi::core::SetProgramConstantTableSource(&RecordingTables);
        DrawFilter(&filter, pQuad);
        qvapi::windx9::InstallProgramConstantTables();
        const qvapi::core::TConstantHandle hOffset = qvapi::windx9::FromD3DXHandle(static_cast<uint32_t>(iOffset));
        const auto it = std::find(g_matrices.handles.begin(), g_matrices.handles.end(), hOffset);
        // Has to stop the test on failure, because the position found is used as an index on the
        // next line.
        ASSERT_NE(it, g_matrices.handles.end());
        const base::math::CMatrix4x4& m = g_matrices.matrices[size_t(it - g_matrices.handles.begin())];
        base::math::CMatrix4x4 expected;
        // Elements 3 and 7 hold the x and y shift. The rest stays identity, so the loop also
        // catches an unwanted scale.
        expected.m_af[3] = -0.75f / c.fWidth;
        expected.m_af[7] = 0.75f / c.fHeight;
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m_af[i], expected.m_af[i]) << i;
    }
    filter.Release();
}
