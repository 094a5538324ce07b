// 2-D item test fixtures.
#include "SpriteFixture.h"

#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/sprites/OutputSize.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "window/WindowLayer.h"

namespace sprites_test {

namespace {

// Gives the 2-D items a chosen output size and renders them on a headless device. UseOutputSize
// stores the size here, and the registered callback hands out whatever was stored last. Device
// tests share one device per suite but get a target each, and Draw sets its states anew before it
// clears, draws and reads back.
uint32_t g_uWidth = 0;
uint32_t g_uHeight = 0;

void OutputSize(uint32_t& uWidth, uint32_t& uHeight) {
    uWidth = g_uWidth;
    uHeight = g_uHeight;
}

}  // namespace

void UseOutputSize(uint32_t uWidth, uint32_t uHeight) {
    g_uWidth = uWidth;
    g_uHeight = uHeight;
    qvapi::geom::SetOutputSizeSource(&OutputSize);
}

const qvapi::windx9::TVtxStreamInfo* FindStream(const qvapi::windx9::TVtxBufferInfo* pBuffer, uint32_t uAttribute) {
    if (pBuffer == nullptr) return nullptr;
    for (const qvapi::windx9::TVtxStreamInfo* p = pBuffer->pFirstStream; p != nullptr; p = p->pNext) {
        if (p->uAttribute == uAttribute) return p;
    }
    return nullptr;
}

void CGeometryTest::SetUp() { UseOutputSize(1280, 720); }

void CGeometryTest::TearDown() {
    qvapi::geom::SetOutputSizeSource(nullptr);
    // Sprites destroyed in the test body have only queued their buffers; draining here starts the
    // next test with empty queues.
    qvapi::windx9::DrainReleaseQueues();
}

void CDeviceTest::SetUpTestSuite() {
    // ASSERT_TRUE returns at once when the device fails to start, so the binder is set only on a
    // started device.
    ASSERT_TRUE(::test::device::StartDevice(kTargetSize, kTargetSize));
    qvapi::windx9::GetDevice()->SetProgramBinder(d3d9::test::GetTestProgram());
}

void CDeviceTest::TearDownTestSuite() { ::test::device::StopDevice(); }

void CDeviceTest::SetUp() {
    UseOutputSize(kTargetSize, kTargetSize);
    qvapi::windx9::AllocRenderTarget(kTargetSize, kTargetSize, 1, &m_pTarget);
    ASSERT_NE(m_pTarget, nullptr);
}

void CDeviceTest::TearDown() {
    qvapi::windx9::BindVertexBuffer(nullptr);
    qvapi::windx9::BindRenderTarget(nullptr);
    // gtest runs TearDown even when the ASSERT in SetUp failed, so the target can still be null.
    if (m_pTarget != nullptr) qvapi::windx9::FreeRenderTarget(m_pTarget);
    qvapi::windx9::DrainReleaseQueues();
    qvapi::geom::SetOutputSizeSource(nullptr);
}

SImage CDeviceTest::Draw(qvapi::windx9::TVtxBufferInfo* pVertices, qvapi::windx9::TIdxBufferInfo* pIndices,
                         qvapi::windx9::TTextureInfo* pTexture) {
    namespace w = qvapi::windx9;
    w::ResetBindings();
    w::BindRenderTarget(m_pTarget);
    w::SetCullMode(1);
    w::SetDepthTestEnable(false);
    w::SetStencilEnable(false);
    w::SetAlphaTestEnable(false);
    w::SetBlendEnable(false);
    w::SetColorWriteEnable(true);
    w::SetMinFilter(0, 1);
    w::SetMagFilter(0, 1);
    w::SetMipFilter(0, 0);
    if (pTexture != nullptr) {
        w::BindTexture(0, pTexture);
    } else {
        w::GetDevice()->SetTexture(0, nullptr);
    }
    w::SetClearColor(0x000000FF);
    w::ClearTarget(true, true, false);
    w::BindVertexBuffer(pVertices);
    w::BindIndexBuffer(pIndices);
    w::DrawIndexed();
    w::GetDevice()->EndScene();
    // EndScene went straight to the device, so the layer's in-scene flag has to be cleared by
    // hand.
    w::SetInScene(false);
    SImage image;
    image.uWidth = kTargetSize;
    image.uHeight = kTargetSize;
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value.
    EXPECT_TRUE(d3d9::test::ReadTarget(w::GetDevice(), m_pTarget->pColorSurface, image.rgba));
    return image;
}

}  // namespace sprites_test
