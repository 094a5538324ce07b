// Screen quads and their glow passes.
#include "graphics/draw/ScreenQuad.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/draw/PackConstants.h"
#include "graphics/draw/SampleOffsets.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/programs/ShaderProgramNames.h"
#include "window/ScreenSizes.h"

namespace qvapi::draw {

namespace {

// Draws a textured quad with the hud program, preceded by offset glow passes when asked for.
// DrawScreenQuad makes the program current first, since constant ids are looked up in it, and sets
// the state the passes share. Each pass then sets its colour transform, and DrawPass sets the
// matrix, uploads the constants and draws. At the end depth test, blending, alpha test and culling
// go back to the values 3D drawing expects.
constexpr uint32_t kEngineCullNone = 4;
constexpr uint32_t kEngineCullClockwise = 3;
constexpr uint32_t kEnginePoint = 1;
constexpr uint32_t kEngineLinear = 2;
constexpr uint32_t kEngineMipNone = 0;

// Pixel ids 4 and 5 of a pass; fLast is pixel id 4's last value.
void SetColourTransform(const SScreenQuad& quad, const float* p, float t, float fLast) {
    const float* f = quad.afValues;
    // The quad's values are scaled, then moved: f[0] = 10 with p[2] = 2 and p[0] = 5 gives 25. For
    // a quad that is not animated, the third value is 0 and id 5 is not written.
    SetPackVector(kPixelConstants, 4, p[2] * f[0] + p[0], f[1] * p[3] + p[1], quad.bAnimated != 0 ? t : 0.0f, fLast);
    if (quad.bAnimated != 0) {
        SetPackVector(kPixelConstants, 5, p[2] * f[2], f[3] * p[3], f[4] * p[2] + 1.0f, f[5] * p[3] + 1.0f);
    }
}

// Vertex id 0 from the transform moved by (dx, dy), scaled and flipped; then the draw.
void DrawPass(const SScreenQuad& quad, float dx, float dy) {
    // Working on a copy keeps the quad unchanged, so the offsets of successive passes do not add
    // up. Elements 3 and 7 are the x and y translation; they are moved before the aspect scale,
    // which therefore scales and flips the offset too.
    base::math::CMatrix4x4 transform = quad.transform;
    transform.m_af[3] += dx;
    transform.m_af[7] += dy;
    ApplyAspectScale(transform, GetAreaAspectRatio(), true);
    SetPackMatrix(kVertexConstants, 0, transform);
    // The constants set so far wait in the cache, so the upload has to come after the last of them
    // and before the draw.
    if (core::CConstantCache* pCache = core::GetImmediateConstantCache()) pCache->Upload();
    windx9::BindIndexBuffer(quad.pIndexBuffer);
    // Only the quad's own buffers are drawn, never ones left current by earlier draws.
    if (quad.pIndexBuffer != nullptr && windx9::GetCurrentIndexBuffer() == quad.pIndexBuffer &&
        quad.pVertexBuffer != nullptr && windx9::GetCurrentVertexBuffer() == quad.pVertexBuffer) {
        windx9::DrawIndexed();
    }
}

// An offset over a scale of 0 moves nothing.
float Over(float fOffset, float fScale) { return fScale != 0.0f ? fOffset / fScale : 0.0f; }

}  // namespace

void DrawScreenQuad(const SScreenQuad& quad, const SScreenQuadParams& params, bool bBlendOff) {
    // The program.
    core::CProgramManager* pPrograms = core::CProgramManager::GetInstance();
    program::CProgram* pProgram = pPrograms->FindProgram(program::ShaderProgramNames.hud);
    PROJECT_GUARD(pProgram != nullptr, "graphics");
    const float* p = params.afValues;
    const float t = static_cast<float>(GetOutputHeight() - GetAreaHeight()) + p[3];
    pPrograms->SetCurrentProgram(pProgram);
    windx9::SetProgram(pProgram->GetProgramInfo());

    // 2 to 5. The fixed 2D state.
    SetPackMatrix(kVertexConstants, 1, base::math::CMatrix4x4());
    windx9::SetDepthTestEnable(false);
    windx9::SetCullMode(kEngineCullNone);
    if (bBlendOff) {
        windx9::SetBlendEnable(false);
    } else {
        windx9::SetBlendEnable(true);
        windx9::SetBlendOperation(quad.uBlendOperation);
        windx9::SetBlendFunc(quad.uSourceBlend, quad.uDestBlend);
    }
    // Linear filtering needs both blending off and the quad's own flag; a blended quad is sampled
    // with point filtering even if the flag is set.
    const uint32_t uFilter = bBlendOff && quad.bLinearFilter != 0 ? kEngineLinear : kEnginePoint;
    windx9::SetMagFilter(0, uFilter);
    windx9::SetMinFilter(0, uFilter);
    windx9::SetMipFilter(0, kEngineMipNone);
    windx9::SetMipLodBias(0, 0);  // 0.0
    windx9::SetMaxMipLevel(0, 0);
    windx9::BindTexture(0, quad.pTexture);
    windx9::SetTextureStageEnabled(0, quad.pTexture != nullptr);
    SetPackVector(kVertexConstants, 87, 0.0f, 0.0f, 0.0f, 0.0f);
    windx9::SetAlphaTestEnable(false);
    windx9::SetStencilEnable(false);
    windx9::BindVertexBuffer(quad.pVertexBuffer);

    // The glow passes.
    if (quad.uGlow != 0) {
        const SSampleOffsets& glow = kSampleOffsets[kSmallSampleOffsets];
        // The glow comes first because the depth test is off and draw order decides what ends on
        // top.
        for (int32_t i = 0; i < glow.iCount; ++i) {
            SetColourTransform(quad, p, t, 0.0f);
            // Offsets are divided by the quad's scale: 2 over a scale of 4 moves the transform by
            // 0.5.
            DrawPass(quad, Over(glow.aOffsets[i].x, p[2]), Over(glow.aOffsets[i].y, p[3]));
        }
    }

    // 7, 8. The quad itself.
    SetColourTransform(quad, p, t, quad.fValue);
    DrawPass(quad, 0.0f, 0.0f);

    // The 3D defaults.
    windx9::SetDepthTestEnable(true);
    // The program, buffers, texture and sampler settings are not put back, so the next draw has to
    // set its own.
    windx9::SetBlendEnable(false);
    windx9::SetAlphaTestEnable(false);
    windx9::SetCullMode(kEngineCullClockwise);
    windx9::SetBlendOperation(0);
    windx9::SetBlendFunc(1, 0);
}

}  // namespace qvapi::draw
