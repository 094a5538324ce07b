// The filter framework: the texture pool by size and format, a failed target
// that neither grows the pool nor is handed out, and the filter's index-checked
// slots and parameters.
#include <gtest/gtest.h>

#include "engine/render/postprocess/FilterBase.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"

namespace {

using engine::render::postprocess::CFilterBase;
using engine::render::postprocess::CFilterTexture;
using engine::render::postprocess::CFilterTextureManager;

// Exercises the pool of filter render targets, the texture object it hands out and the slot tables
// of a filter on a 32 by 32 headless device. The pool is a singleton, so TearDown destroys it
// after each test, and scripted device failures are reset with it so that neither reaches the next
// test. Leaks are found by comparing the device's render target count before and after a step.
class FilterFrameworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(::test::device::StartDevice(32, 32)); }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void TearDown() override {
        CFilterTextureManager::DestroyInstance();
        d3d9::test::ResetTestControls();
    }
};

// The smallest concrete filter: two texture slots with ids 0 and 2, and three parameters that
// start at zero. The gap in the ids makes slot index 1 differ from its id, 2, so a mix-up of the
// two shows.
class CPlainFilter : public CFilterBase {
public:
    void Setup() override {
        const float afZero[4] = {};
        AddTexture(0);
        AddTexture(2);
        AddParam(base::global::CStrId("Amount"), afZero);
        AddParam(base::global::CStrId("Tint"), afZero);
        AddParam(base::global::CStrId("Scale"), afZero);
    }
    void Release() override {}
};

TEST_F(FilterFrameworkTest, PoolHandsOutBySizeAndFormatAndReusesAfterReleaseAll) {
    CFilterTextureManager* pPool = CFilterTextureManager::GetInstance();
    CFilterTexture* pFirst = pPool->Acquire(320, 180, 0);
    // The first texture is still in use, so an equal request has to make a second one.
    CFilterTexture* pSecond = pPool->Acquire(320, 180, 0);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pFirst->GetHandle(), nullptr);
    EXPECT_FALSE(pFirst->IsLocked());

    CFilterTexture* pAlpha = pPool->Acquire(320, 180, 1);
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_EQ(pAlpha->GetFormat(), 1u);
    EXPECT_EQ(pPool->GetCount(), 3u);

    pPool->ReleaseAll();
    // After ReleaseAll the search starts again from the oldest match: the first 320 by 180 texture
    // of format 0 comes back, not the second.
    EXPECT_EQ(pPool->Acquire(320, 180, 0), pFirst);
    EXPECT_EQ(pPool->Acquire(320, 180, 1), pAlpha);
    EXPECT_EQ(pPool->GetCount(), 3u);  // nothing new once the pool holds what is used

    pPool->DestroyAll();
    EXPECT_EQ(pPool->GetCount(), 0u);
}

TEST_F(FilterFrameworkTest, AFailedTargetIsNotPooledAndAcquireAnswersNull) {
    CFilterTextureManager* pPool = CFilterTextureManager::GetInstance();
    ASSERT_NE(pPool->Acquire(64, 64, 0), nullptr);
    const uint32_t uTargets = qvapi::windx9::GetRenderTargetCount();
    // One scripted result fails one creation. It is used up by the 128 by 64 request, which is why
    // the same request succeeds at the end.
    d3d9::test::ScriptResults("CreateTexture", {d3d9::D3DERR_OUTOFVIDEOMEMORY});
    EXPECT_EQ(pPool->Acquire(128, 64, 0), nullptr);
    EXPECT_EQ(pPool->GetCount(), 1u);
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets);
    EXPECT_EQ(pPool->Acquire(0, 64, 0), nullptr);  // no size: no target
    EXPECT_EQ(pPool->GetCount(), 1u);
    // The next request of the size succeeds.
    EXPECT_NE(pPool->Acquire(128, 64, 0), nullptr);
    EXPECT_EQ(pPool->GetCount(), 2u);
}

TEST_F(FilterFrameworkTest, WrappedTextureAndDestructionFreeTheTarget) {
    const uint32_t uTargets = qvapi::windx9::GetRenderTargetCount();
    {
        CFilterTexture texture(16, 8, 1);
        EXPECT_EQ(texture.GetWidth(), 16u);
        EXPECT_NE(texture.GetRenderTarget(), nullptr);
        EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets + 1);
        // Wrapping a handle creates no target, so the count stays one up. The width is not taken
        // from the handle: it reads 128 although the texture is 16 wide. The wrapper is declared
        // last and therefore destroyed first, while the handle still exists.
        CFilterTexture wrapped(texture.GetHandle());
        EXPECT_EQ(wrapped.GetWidth(), 128u);
        EXPECT_EQ(wrapped.GetRenderTarget(), nullptr);
        EXPECT_TRUE(wrapped.IsLocked());
        EXPECT_EQ(wrapped.GetHandle(), texture.GetHandle());
    }
    EXPECT_EQ(qvapi::windx9::GetRenderTargetCount(), uTargets);
}

TEST_F(FilterFrameworkTest, SlotsAndParametersIgnoreIndicesOutOfRange) {
    CPlainFilter filter;
    filter.Setup();
    const float afValue[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    filter.SetParam(5, afValue);
    // With three parameters, 3 is the first index past the end, and 5 lies well beyond it.
    filter.SetParam(3, afValue);
    for (uint32_t i = 0; i < filter.GetParamCount(); ++i) EXPECT_EQ(filter.GetParam(i).afValue[0], 0.0f);
    filter.SetParam(1, afValue);
    EXPECT_EQ(filter.GetParam(1).afValue[3], 4.0f);
    EXPECT_EQ(filter.GetParam(9).afValue[0], 0.0f);
    EXPECT_EQ(filter.GetParamHandle(0), 0u);  // no program loaded

    CFilterTexture texture(8, 8, 0);
    filter.SetTexture(2, &texture);
    // SetTexture takes a slot index, not an id: 2 is a valid id here but is past the two slots, so
    // the call is dropped.
    EXPECT_EQ(filter.GetTexture(2), nullptr);
    filter.SetTexture(1, &texture);
    EXPECT_EQ(filter.GetTexture(1), &texture);
    EXPECT_EQ(filter.GetTextureId(1), 2);
    // An index out of range answers 0, which is also the id of slot 0, so the answer alone does
    // not show a bad index.
    EXPECT_EQ(filter.GetTextureId(7), 0);
    EXPECT_EQ(filter.GetProgramRegister(0, 0), 0);
    filter.SetViewport(1, 2, 3, 4, 0.0f, 1.0f);
    EXPECT_EQ(filter.GetViewport().uHeight, 4u);
}

}  // namespace
