/*
 * Brackets an image test's drawing: the begin call puts the device wrapper into a known state on
 * the target, the test draws, and the end call closes the scene and returns the pixels.
 */
#include "tests/support/target/TargetDraw.h"

#include <gtest/gtest.h>

#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/shaders/ShaderInfo.h"
#include "platform/d3d9/TestControls.h"

namespace test::target {

namespace w = qvapi::windx9;

void BeginTargetDraw(w::TRenderTargetInfo* pTarget) {
    w::ResetBindings();
    w::ForgetProgramBindings();
    w::BindRenderTarget(pTarget);
    w::SetDepthTestEnable(false);
    w::SetStencilEnable(false);
    w::SetAlphaTestEnable(false);
    w::SetBlendEnable(false);
    w::SetColorWriteEnable(true);
    // Alpha is the low byte of this colour.
    w::SetClearColor(0x000000FF);
    w::ClearTarget(true, true, false);
}

image::SImage EndTargetDraw(w::TRenderTargetInfo* pTarget, uint32_t uWidth, uint32_t uHeight) {
    // The scene must be closed before the read, and the wrapper's flag has to follow the device.
    if (w::IsInScene()) {
        w::GetDevice()->EndScene();
        w::SetInScene(false);
    }
    image::SImage image;
    image.uWidth = uWidth;
    image.uHeight = uHeight;
    EXPECT_TRUE(d3d9::test::ReadTarget(w::GetDevice(), pTarget->pColorSurface, image.rgba));
    return image;
}

}  // namespace test::target
