// The filter pass: one post-process filter drawn as a full-screen quad into
// its destination.
#include <mutex>

#include "engine/render/RenderSystem.h"
#include "engine/render/postprocess/FilterBase.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/shaders/ShaderConstantTable.h"
#include "graphics/shaders/ShaderInfo.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/Device.h"
#include "window/ScreenSizes.h"

namespace engine::render {

namespace {

namespace windx9 = qvapi::windx9;

constexpr uint32_t kFilterStages = 5;
constexpr uint32_t kAddressClamp = 0;
constexpr uint32_t kFilterPoint = 1;
constexpr uint32_t kFilterLinear = 2;
constexpr uint32_t kCullNone = 4;
constexpr uint32_t kBlendAdd = 0;
constexpr uint32_t kBlendOne = 1;
constexpr uint32_t kBlendInvSourceAlpha = 7;

// The filter program's vertex constant ids: the pixel offset and the quad transform.
constexpr int32_t kPixelOffsetId = 2;
constexpr int32_t kQuadTransformId = 1;

// The stage (0 vertex, 1 pixel) whose table knows the handle.
uint32_t StageOf(const windx9::TProgramInfo& program, const char* szName) {
    if (program.pPixelShader != nullptr && program.pPixelShader->pConstants != nullptr &&
        windx9::GetConstantHandle(program.pPixelShader->pConstants, szName) != nullptr)
        return 1;
    return 0;
}

// Values the buffered cache copies at once.
void SetMatrix(qvapi::core::CConstantCache& cache, uint32_t uHandle, const base::math::CMatrix4x4& matrix) {
    cache.SetConstant(windx9::FromD3DXHandle(uHandle), matrix.m_af, 0, qvapi::core::CConstantCache::TYPE_MATRIX, 4, 1,
                      qvapi::core::CConstantCache::kFlagTranspose, 64);
}

}  // namespace

void DrawFilter(postprocess::CFilterBase* pFilter, const qvapi::geom::CSprite* pQuad) {
    // A chain draws what it has: no filter (memory ran out), a disabled one or no quad draws nothing.
    if (pFilter == nullptr || !pFilter->IsEnabled() || pQuad == nullptr) return;
    windx9::TProgramInfo* pProgram = pFilter->GetProgram();
    // Without a program the quad would draw with whatever program is bound.
    if (pProgram == nullptr) return;
    CRenderSystem* pSystem = CRenderSystem::GetInstance();

    // Destination and pass.
    windx9::TRenderTargetInfo* pDestination = pFilter->GetDestination();
    pSystem->PushRenderTarget(pDestination);
    const postprocess::SFilterViewport& v = pFilter->GetViewport();
    pSystem->BeginPass(SRenderViewport{v.uX, v.uY, v.uWidth, v.uHeight, v.fMinZ, v.fMaxZ});

    // Program.
    qvapi::core::CProgramManager::GetInstance()->SetCurrentProgram(nullptr);
    windx9::SetProgram(pProgram);
    qvapi::core::CConstantCache* pCache = qvapi::core::GetImmediateConstantCache();
    if (pCache != nullptr) pCache->TakeProgram(pProgram);

    // Stages and the declared textures.
    for (uint32_t uStage = 0; uStage < kFilterStages; ++uStage) windx9::SetTextureStageEnabled(uStage, false);
    for (uint32_t i = 0; i < pFilter->GetTextureCount(); ++i) {
        const int32_t iStage = pFilter->GetTextureId(i);
        if (iStage < 0 || iStage >= static_cast<int32_t>(kFilterStages)) continue;
        const uint32_t uStage = static_cast<uint32_t>(iStage);
        postprocess::CFilterTexture* pTexture = pFilter->GetTexture(i);
        {
            std::lock_guard<std::recursive_mutex> guard(windx9::GetResourceLock());
            windx9::BindTexture(uStage, pTexture != nullptr ? pTexture->GetHandle() : nullptr);
        }
        windx9::SetTextureStageEnabled(uStage, true);
        const uint32_t uFilter = pTexture != nullptr && pTexture->IsLocked() ? kFilterLinear : kFilterPoint;
        windx9::SetMagFilter(uStage, uFilter);
        windx9::SetMinFilter(uStage, uFilter);
        windx9::SetMipFilter(uStage, 0);
        windx9::SetMipLodBias(uStage, 0);
        windx9::SetMaxMipLevel(uStage, 0);
        windx9::SetAddressU(uStage, kAddressClamp);
        windx9::SetAddressV(uStage, kAddressClamp);
        windx9::SetBorderColor(uStage, 0);
    }

    // Parameters, one register each.
    if (pCache != nullptr) {
        for (uint32_t i = 0; i < pFilter->GetParamCount(); ++i) {
            const postprocess::TFilterParam& param = pFilter->GetParam(i);
            if (param.uHandle == 0) continue;
            pCache->SetConstant(windx9::FromD3DXHandle(param.uHandle), param.afValue,
                                StageOf(*pProgram, param.name.CStr()), qvapi::core::CConstantCache::TYPE_FLOAT_ARRAY, 4,
                                1, 0, 16);
        }
    }

    // The half-pixel offset of the destination; a destination without
    // size (none, or one whose target failed) takes the back buffer's.
    uint32_t uWidth = pDestination != nullptr ? pDestination->uWidth : 0;
    uint32_t uHeight = pDestination != nullptr ? pDestination->uHeight : 0;
    if (uWidth == 0 || uHeight == 0) {
        uWidth = GetOutputWidth();
        uHeight = GetOutputHeight();
    }
    const int32_t iOffset = pFilter->GetProgramRegister(0, kPixelOffsetId);
    if (iOffset != 0 && pCache != nullptr && uWidth != 0 && uHeight != 0) {
        base::math::CMatrix4x4 offset;
        offset.m_af[3] += -0.75f / static_cast<float>(uWidth);
        offset.m_af[7] += 0.75f / static_cast<float>(uHeight);
        SetMatrix(*pCache, static_cast<uint32_t>(iOffset), offset);
    }
    // The quad's transform, scaled by the 5:3 area's aspect, y translation negated.
    const int32_t iTransform = pFilter->GetProgramRegister(0, kQuadTransformId);
    if (iTransform != 0 && pCache != nullptr) {
        base::math::CMatrix4x4 transform = pQuad->GetTransform();
        const float fAspect = GetAreaAspectRatio();
        for (uint32_t c = 0; c < 4; ++c) transform.m_af[4 + c] *= fAspect;
        transform.m_af[7] = -transform.m_af[7];
        SetMatrix(*pCache, static_cast<uint32_t>(iTransform), transform);
    }

    // States; a blend-over filter lays its premultiplied image over the destination.
    windx9::SetBlendEnable(pFilter->IsBlendOver());
    if (pFilter->IsBlendOver()) {
        windx9::SetBlendOperation(kBlendAdd);
        windx9::SetBlendFunc(kBlendOne, kBlendInvSourceAlpha);
    }
    windx9::SetDepthTestEnable(false);
    windx9::SetCullMode(kCullNone);
    windx9::SetAlphaTestEnable(false);
    windx9::SetStencilEnable(false);

    // The quad.
    windx9::BindVertexBuffer(pQuad->GetVertexBuffer());
    if (pCache != nullptr) pCache->Upload();
    {
        std::lock_guard<std::recursive_mutex> guard(windx9::GetResourceLock());
        windx9::BindIndexBuffer(pQuad->GetIndexBuffer());
    }
    if (!windx9::IsInScene()) {
        if (d3d9::IDirect3DDevice9* pDevice = windx9::GetDevice()) pDevice->BeginScene();
        windx9::SetInScene(true);
    }
    if (pQuad->GetIndexBuffer() != nullptr && windx9::GetCurrentIndexBuffer() == pQuad->GetIndexBuffer() &&
        pQuad->GetVertexBuffer() != nullptr && windx9::GetCurrentVertexBuffer() == pQuad->GetVertexBuffer()) {
        windx9::DrawIndexed();
    }

    pSystem->EndPass();
    pSystem->PopRenderTarget();
}

}  // namespace engine::render
