// The renderer core: dispatch, the dispatch cache and the command handlers.
#include "graphics/core/RendererBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/core/CommandTable.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/shaders/ShaderInfo.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "window/WindowLayer.h"

using namespace qvapi::core;

namespace {

// Runs a check in the middle of a command list.
class CProbe : public IRenderCommandTarget {
public:
    // Optional. It runs inside Dispatch, so it can look at state that is gone once the list has
    // ended.
    std::function<void(const SRenderCommand*)> check;
    int iCalls = 0;
    void ExecuteCommand(const SRenderCommand* p) override {
        ++iCalls;
        if (check) check(p);
    }
};

// Bool uploads, recorded.
class CBoolRecorder : public IConstantTable {
public:
    std::vector<std::pair<TConstantHandle, int32_t>> bools;
    // Holds one entry per call, so its length tells how many float uploads there were and its
    // values how large they were.
    std::vector<uint32_t> floatCounts;
    void SetIntArray(TConstantHandle, const int32_t*, uint32_t) override {}
    void SetBoolArray(TConstantHandle h, const int32_t* p, uint32_t n) override {
        for (uint32_t i = 0; i < n; ++i) bools.emplace_back(h, p[i]);
    }
    void SetFloatArray(TConstantHandle, const float*, uint32_t n) override { floatCounts.push_back(n); }
    void SetMatrixArray(TConstantHandle, const float*, uint32_t) override {}
    void SetMatrixTransposeArray(TConstantHandle, const float*, uint32_t) override {}
};

CBoolRecorder g_vertexTable;
CBoolRecorder g_pixelTable;
// A real program object and not a mere address, because the set-program command also binds it on
// the shader layer.
qvapi::windx9::TProgramInfo g_program;

IConstantTable* Tables(const void* pProgram, uint32_t uStage) {
    if (pProgram != &g_program) return nullptr;
    return uStage == 0 ? &g_vertexTable : &g_pixelTable;
}

TConstantHandle Handle(uintptr_t u) { return reinterpret_cast<TConstantHandle>(u); }

class RendererBaseTest : public ::testing::Test {
protected:
    // The table source and recorders are global and start fresh for each test. The renderer is a
    // member, so it is already constructed, and its cache in place, when this runs.
    void SetUp() override {
        SetProgramConstantTableSource(&Tables);
        g_vertexTable = {};
        g_pixelTable = {};
    }
    void TearDown() override { SetProgramConstantTableSource(nullptr); }
    // Passes a list of pointers to records, not the records themselves, so they must stay alive
    // until Dispatch returns.
    int Run(const std::vector<const SRenderCommand*>& list) {
        return m_renderer.Dispatch(uint32_t(list.size()), list.data());
    }
    CRendererBase m_renderer;
};

// The handler table has entries for kinds 1 to 62; kind 0 and the last one checked, 63, have none.
// The renderer's cache is unbuffered, so the data behind a constant command must outlive the
// dispatch.
TEST_F(RendererBaseTest, ConstructionMakesItsCacheTheDispatchCacheAndFillsTheTable) {
    EXPECT_EQ(GetDispatchCache(), &m_renderer.GetCache());
    EXPECT_FALSE(m_renderer.GetCache().IsBuffered());
    EXPECT_EQ(GetCommandHandler(0), nullptr);
    EXPECT_EQ(GetCommandHandler(63), nullptr);
    for (uint32_t k = 1; k <= 62; ++k) EXPECT_NE(GetCommandHandler(k), nullptr) << k;
}

// The reset belongs to the end of a dispatch, not to any command, so an empty list with a null
// pointer must still clear the program, the constants and the set counter.
TEST_F(RendererBaseTest, DispatchOfNoCommandsStillResetsTheCache) {
    const float v = 1.0f;
    m_renderer.GetCache().TakeProgram(&g_program);
    m_renderer.GetCache().SetConstant(Handle(1), &v, 0, CConstantCache::TYPE_FLOAT, 1, 1, 0, 4);
    EXPECT_EQ(m_renderer.Dispatch(0, nullptr), 0);
    EXPECT_EQ(m_renderer.GetCache().GetDictionary(0).GetCount(), 0);
    EXPECT_EQ(m_renderer.GetCache().GetProgram(), nullptr);
    EXPECT_EQ(m_renderer.GetCache().GetSetCount(), 0u);
}

// Four entries have to be passed over without ending the list: a command with a null object, kind
// 0, a null record and kind 99, which is past the table. The two calls that follow them prove that
// dispatch went on.
TEST_F(RendererBaseTest, ObjectCommandsGetTheirRecordNullObjectsAndUnknownKindsAreSkipped) {
    CProbe probe;
    SCallObjectCommand call{{RC_CALL_OBJECT}, &probe};
    probe.check = [&](const SRenderCommand* p) { EXPECT_EQ(p, &call); };
    SCallObjectCommand nullCall{{RC_CALL_OBJECT}, nullptr};
    SRenderCommand kind0{0}, kind99{99};
    EXPECT_EQ(Run({&nullCall, &kind0, nullptr, &kind99, &call, &call}), 0);
    EXPECT_EQ(probe.iCalls, 2);
}

// After the handle, a record gives element count, row count, transpose and stage. The plain int
// and float commands carry 7 rows but must be stored with 1, while the array and matrix commands
// keep their 2. A transpose value of 1 becomes kFlagTranspose.
TEST_F(RendererBaseTest, ConstantCommandsStoreIntoTheDispatchCacheUntilTheListEnds) {
    const int32_t ints[4] = {1, 2, 3, 4};
    const float floats[32] = {0.5f};
    SProgramCommand program{{RC_SET_PROGRAM}, &g_program};
    SConstantCommand asInt{{RC_INT_CONSTANT}, ints, Handle(1), 2, 7, 0, 0};
    SConstantCommand asMatrix{{RC_MATRIX_CONSTANT}, floats, Handle(2), 2, 2, 1, 0};
    SConstantCommand asFloat{{RC_FLOAT_CONSTANT}, floats, Handle(3), 4, 7, 0, 1};
    SConstantCommand asIntArray{{RC_INT_ARRAY_CONSTANT}, ints, Handle(4), 2, 2, 0, 1};
    SConstantCommand asFloatArray{{RC_FLOAT_ARRAY_CONSTANT}, floats, Handle(5), 4, 2, 0, 0};
    CProbe probe;
    // The look at the cache has to happen within the list, because the cache is empty when
    // Dispatch returns. ASSERT_NE leaves only this lambda, so the rest of the list still runs.
    probe.check = [&](const SRenderCommand*) {
        CConstantCache* pCache = GetDispatchCache();
        EXPECT_EQ(pCache->GetProgram(), &g_program);
        struct Want {
            uint32_t uStage;
            uintptr_t h;
            uint32_t uType, uCount, uRows, uFlags;
        };
        const Want wants[] = {
            {0, 1, CConstantCache::TYPE_INT, 2, 1, 0},
            {0, 2, CConstantCache::TYPE_MATRIX, 2, 2, CConstantCache::kFlagTranspose},
            {1, 3, CConstantCache::TYPE_FLOAT, 4, 1, 0},
            {1, 4, CConstantCache::TYPE_INT_ARRAY, 2, 2, 0},
            {0, 5, CConstantCache::TYPE_FLOAT_ARRAY, 4, 2, 0},
        };
        for (const Want& w : wants) {
            auto* e = pCache->GetDictionary(w.uStage).Find(Handle(w.h));
            ASSERT_NE(e, nullptr) << w.h;
            EXPECT_EQ(e->m_value.uType, w.uType) << w.h;
            EXPECT_EQ(e->m_value.uElementCount, w.uCount) << w.h;
            EXPECT_EQ(e->m_value.uRowCount, w.uRows) << w.h;
            EXPECT_EQ(e->m_value.uFlags, w.uFlags) << w.h;
        }
    };
    SCallObjectCommand call{{RC_CALL_OBJECT}, &probe};
    Run({&program, &asInt, &asMatrix, &asFloat, &asIntArray, &asFloatArray, &call});
    // Without this, a probe that was never called would let the test pass with nothing checked.
    EXPECT_EQ(probe.iCalls, 1);
    EXPECT_EQ(GetDispatchCache()->GetDictionary(0).GetCount(), 0);  // reset after the list
}

// The first draw sends the four floats, and the second finds nothing dirty. After the cache reset
// the float is stored again, but the last draw has no program, so the recorder still holds a
// single count of 4.
TEST_F(RendererBaseTest, DrawUploadsTheDirtyConstantsAndBoolsGoStraightToTheTable) {
    const float floats[4] = {1, 2, 3, 4};
    SProgramCommand program{{RC_SET_PROGRAM}, &g_program};
    SConstantCommand asFloat{{RC_FLOAT_CONSTANT}, floats, Handle(3), 4, 1, 0, 0};
    SDrawIndexedCommand draw{{RC_DRAW_INDEXED}, nullptr};
    // A bool command names its own program and does not wait for a draw. The one with a null
    // program finds no table and is dropped, leaving one recorded bool.
    SBoolConstantCommand pixelBool{{RC_BOOL_CONSTANT}, 1, Handle(9), &g_program, 1};
    SBoolConstantCommand noProgram{{RC_BOOL_CONSTANT}, 1, Handle(9), nullptr, 1};
    SRenderCommand resetCache{RC_RESET_CACHE_7};
    Run({&program, &asFloat, &draw, &draw, &pixelBool, &noProgram, &resetCache, &asFloat, &draw});
    EXPECT_EQ(qvapi::windx9::GetCurrentProgram(), &g_program);  // bound on the shader layer too
    // The second draw sends nothing new; after the reset there is no program to send through.
    EXPECT_EQ(g_vertexTable.floatCounts, std::vector<uint32_t>{4});
    ASSERT_EQ(g_pixelTable.bools.size(), 1u);
    EXPECT_EQ(g_pixelTable.bools[0].first, Handle(9));
    EXPECT_EQ(g_pixelTable.bools[0].second, 1);
}

// Adds a running device. Its viewport stack, test controls and window layer are global, so
// TearDown clears them before the base class removes the table source; a viewport left behind
// would change the depth seen by a later test.
class RendererDeviceTest : public RendererBaseTest {
protected:
    void SetUp() override {
        RendererBaseTest::SetUp();
        // A failed assertion here skips the test body, though TearDown still runs.
        ASSERT_TRUE(::test::device::StartDevice(64, 48));
    }
    void TearDown() override {
        qvapi::windx9::ShutdownDevice();
        qvapi::windx9::ClearViewportStack();
        d3d9::test::ResetTestControls();
        ResetWindowLayer();
        RendererBaseTest::TearDown();
    }
};

TEST_F(RendererDeviceTest, StateCommandsReachTheDevice) {
    namespace dx = qvapi::windx9;
    // Read as RGBA this is red 11, green 22, blue 33, alpha 44; moving alpha to the front gives
    // 0x44112233.
    SValueCommand color{{RC_CLEAR_COLOR}, 0x11223344u};
    SFloatCommand depth{{RC_CLEAR_DEPTH}, 0.25f};
    SValueCommand stencil{{RC_CLEAR_STENCIL}, 7};
    // Two pushes and one pop leave a depth of 1 with this viewport on top again, so the checks
    // expect its X of 2, width of 20 and far depth of 0.5.
    SRectCommand viewport{{RC_PUSH_VIEWPORT}, 2, 3, 20, 10, 0.0f, 0.5f};
    SRectCommand viewport2{{RC_PUSH_VIEWPORT}, 0, 0, 8, 8, 0.0f, 1.0f};
    SRenderCommand pop{RC_POP_VIEWPORT};
    SRenderCommand begin{RC_BEGIN_SCENE};
    SRenderCommand end{RC_END_SCENE};
    SClearCommand clear{{RC_CLEAR}, 1, 1, 0};
    CProbe inScene;
    // Whether a scene is open can be seen only between the begin and end commands; after the list
    // the same query must say false.
    inScene.check = [](const SRenderCommand*) { EXPECT_TRUE(dx::IsInScene()); };
    SCallObjectCommand checkScene{{RC_CALL_OBJECT}, &inScene};
    Run({&color, &depth, &stencil, &viewport, &viewport2, &pop, &begin, &checkScene, &clear, &end});
    EXPECT_EQ(inScene.iCalls, 1);
    EXPECT_FALSE(dx::IsInScene());
    EXPECT_EQ(dx::GetClearColor(), 0x44112233u);  // RGBA rotated into ARGB
    EXPECT_FLOAT_EQ(dx::GetClearDepth(), 0.25f);
    EXPECT_EQ(dx::GetClearStencil(), 7u);
    EXPECT_EQ(dx::GetViewportDepth(), 1u);
    d3d9::D3DVIEWPORT9 top{};
    ASSERT_TRUE(dx::GetTopViewport(top));
    EXPECT_EQ(top.X, 2u);
    EXPECT_EQ(top.Width, 20u);
    EXPECT_FLOAT_EQ(top.MaxZ, 0.5f);
}

}  // namespace
