// The HUD slots' draw service: the HUD straight on the frame, mixed with it,
// or laid over it brightened.
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "base/log/Assert.h"

#include <algorithm>

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/postprocess/FilterColor.h"
#include "engine/render/postprocess/FilterCopy.h"
#include "engine/render/postprocess/FilterMerge.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/render/services/BasicRenderDrawService.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "engine/render/services/PostprocessQuad.h"
#include "engine/render/services/PostprocessStep.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"

namespace engine::render::services {

using postprocess::CFilterTexture;
using postprocess::CFilterTextureManager;

namespace {

// The brightened HUD is drawn on a transparent image with alpha (format 1),
// so the pixels it does not cover keep the frame when it is laid over.
constexpr uint32_t kHudImageFormat = 1;

qvapi::rt::windx9::TRenderTargetInfo* TargetOf(CFilterTexture* pTexture) {
    return pTexture != nullptr ? pTexture->GetRenderTarget() : nullptr;
}

}  // namespace

// The inner service is made here and not in Init, while Shutdown deletes it. After a Shutdown,
// Init brings back the quad and the filters only, and Draw returns early.
CPostprocessStd2DRenderDrawService::CPostprocessStd2DRenderDrawService(uint32_t uOption) {
    m_pInner = base::mem::New<CBasicRenderDrawService>(base::mem::E_ALLOC_GRX, uint8_t{0}, uOption);
}

// Shutdown may already have run by now; it tests and nulls each pointer, so the second call finds
// nothing to release.
CPostprocessStd2DRenderDrawService::~CPostprocessStd2DRenderDrawService() { Shutdown(); }

float CPostprocessStd2DRenderDrawService::GetHudBrightness(const float afColorFactor[4]) {
    // The largest channel decides and the fourth value is ignored. A factor of (1, 1, 1) gives v
    // of about 1 and brightness 1, (0, 0, 0) gives about 0.33, and (2, 1, 1) gives v = 1.667 and
    // brightness 0.667 x 2.2 + 0.333 = 1.8.
    const float m = std::max(afColorFactor[0], std::max(afColorFactor[1], afColorFactor[2]));
    const float v = (m + 0.5f) * 0.6666667f;
    if (v <= 1.0f) return v;
    // A straight blend from 1 at v = 1 to 2.2 at v = 2, so the curve has no jump where the three
    // branches meet.
    if (v < 2.0f) return (v - 1.0f) * 2.2f + (2.0f - v);
    return 2.2f;
}

void CPostprocessStd2DRenderDrawService::Init() {
    m_uScreenWidth = qvapi::windx9::GetScreenWidth();
    m_uScreenHeight = qvapi::windx9::GetScreenHeight();
    // The null tests let Init run again without making anything twice. The quad comes first
    // because each filter is handed its pointer when made.
    if (m_pQuad == nullptr) m_pQuad = CreatePostprocessQuad();
    if (m_pMerge == nullptr) m_pMerge = NewFilter<postprocess::CFilterMerge>(m_pQuad);
    if (m_pColor == nullptr) m_pColor = NewFilter<postprocess::CFilterColor>(m_pQuad);
    if (m_pCopy == nullptr) m_pCopy = NewFilter<postprocess::CFilterCopy>(m_pQuad);
}

void CPostprocessStd2DRenderDrawService::Shutdown() {
    if (m_pInner != nullptr) {
        m_pInner->Shutdown();
        base::mem::Delete(m_pInner);
        m_pInner = nullptr;
    }
    // The filters go before the quad, since they hold its pointer.
    DeleteFilter(m_pMerge);
    DeleteFilter(m_pCopy);
    DeleteFilter(m_pColor);
    ReleasePostprocessQuad(m_pQuad);
    m_pQuad = nullptr;
}

void CPostprocessStd2DRenderDrawService::SetOption(const base::global::CStrId& key, const float* pValues) {
    PROJECT_ASSERT(pValues != nullptr);
    if (key == PostprocessParamNames.sceneBlend) {
        // The clamp keeps both mix weights in Draw, 1 - s and s, within 0..1.
        m_fSceneBlend = std::clamp(pValues[0], 0.0f, 1.0f);
    } else if (key == PostprocessParamNames.colorFactor) {
        for (int i = 0; i < 4; ++i) m_afColorFactor[i] = pValues[i];
    }
}

bool CPostprocessStd2DRenderDrawService::ClearsFrame() const {
    const float fBrightness = GetHudBrightness(m_afColorFactor);
    // These tests mirror the branches in Draw: the same 0.99 to 1.01 band and a blend of at least
    // 1 select the path that draws straight on the frame. Change them together, or the slot
    // reports a clear that does not happen.
    return m_pInner != nullptr && fBrightness >= 0.99f && fBrightness <= 1.01f && m_fSceneBlend >= 1.0f;
}

void CPostprocessStd2DRenderDrawService::Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items,
                                              const d3d9::D3DVIEWPORT9& viewport, bool bClearColor, bool bClearDepth,
                                              float fRed, float fGreen, float fBlue, float fDepth) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    // No device (or a lost one), nothing to draw, or no inner service (memory was exhausted).
    if (!pSystem->CheckDevice() || items.GetCount() == 0 || m_pInner == nullptr) return;

    // Screen, camera, viewport, quad.
    m_uScreenWidth = qvapi::windx9::GetScreenWidth();
    m_uScreenHeight = qvapi::windx9::GetScreenHeight();
    m_pCamera = pCamera != nullptr ? static_cast<CRenderCamera*>(pCamera->GetInterface("CRenderCamera")) : nullptr;
    m_viewport = viewport;
    // The quad's height scale follows the game area's aspect ratio, so it is rebuilt before any
    // filter of this draw uses it.
    RefreshPostprocessQuad(m_pQuad);

    m_pSourceImage = pSystem->GetPreviousTarget();
    const float fBrightness = GetHudBrightness(m_afColorFactor);
    CFilterTextureManager* pPool = CFilterTextureManager::GetInstance();
    const auto drawHud = [&] {
        // Filter steps still follow the inner draw, so its reset is switched off; the one
        // ResetAfterDraw at the end of this method takes its place.
        m_pInner->SetResetAfterDraw(false);
        m_pInner->Draw(pCamera, items, viewport, bClearColor, bClearDepth, fRed, fGreen, fBlue, fDepth);
    };

    // The band absorbs rounding: a factor of (1, 1, 1) goes through a multiplication by 0.6666667
    // and need not come out as exactly 1.
    if (fBrightness < 0.99f || fBrightness > 1.01f) {
        // Brightened: the HUD alone on a transparent image, then laid over
        // the frame at brightness b.
        m_pHudImage = pPool->Acquire(m_uScreenWidth, m_uScreenHeight, kHudImageFormat);
        if (m_pHudImage != nullptr && m_pSourceImage != nullptr) {
            MarkPostprocessStep("DRAW_HUD_PASS");
            pSystem->PushRenderTarget(m_pHudImage->GetRenderTarget());
            pSystem->SetClearFlags(true, true);
            pSystem->SetClearColor(0.0f, 0.0f, 0.0f);
            pSystem->SetClearDepth(1.0f);
            pSystem->ResetStencilClear();
            pSystem->Clear();
            // Black with alpha 0: what the HUD leaves uncovered stays transparent.
            qvapi::windx9::SetClearColor(0u);
            // Colour only: depth was already cleared just above, and this second clear exists for
            // the zero alpha.
            qvapi::windx9::ClearTarget(true, false, false);
            drawHud();
            pSystem->PopRenderTarget();

            if (m_pColor != nullptr) {
                // Brightness goes into the first three factors only. The fourth stays 1, so the
                // alpha that marks HUD coverage is not given the brightness.
                const float afFactor[4] = {fBrightness, fBrightness, fBrightness, 1.0f};
                const float afLevel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                m_pColor->SetParam(0, afFactor);
                m_pColor->SetParam(1, afLevel);
                m_pColor->SetEnabled(true);
                m_pColor->SetViewport(0, 0, m_uScreenWidth, m_uScreenHeight, 0.0f, 1.0f);
                m_pColor->SetTexture(0, m_pHudImage);
                // The destination is the frame that was already the previous target, so this path
                // does not advance the targets.
                m_pColor->SetDestination(m_pSourceImage->GetRenderTarget());
                m_pColor->SetBlendOver(true);
                DrawFilter(m_pColor, m_pQuad);
                // The filter object is kept between draws, so the blend-over setting is turned off
                // again at once.
                m_pColor->SetBlendOver(false);
            }
        }
    } else {
        // Straight on the frame, or on a copy of it mixed back.
        const float s = m_fSceneBlend;
        if (s >= 1.0f) {
            // Here the HUD image is the frame itself, so the draw below lands on it without a copy
            // or a merge.
            m_pHudImage = m_pSourceImage;
        } else {
            m_pHudImage = pPool->Acquire(m_uScreenWidth, m_uScreenHeight, 0);
            if (m_pHudImage != nullptr && m_pSourceImage != nullptr && m_pCopy != nullptr) {
                MarkPostprocessStep("COPY_RENDER_IMAGE");
                const float afWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
                m_pCopy->SetParam(0, afWhole);
                m_pCopy->SetEnabled(true);
                m_pCopy->SetViewport(0, 0, m_uScreenWidth, m_uScreenHeight, 0.0f, 1.0f);
                m_pCopy->SetTexture(0, m_pSourceImage);
                // The HUD is drawn over a copy so that the untouched frame is still there to be
                // mixed with it.
                m_pCopy->SetDestination(TargetOf(m_pHudImage));
                DrawFilter(m_pCopy, m_pQuad);
            }
        }
        if (m_pHudImage != nullptr) {
            MarkPostprocessStep("DRAW_HUD_PASS");
            pSystem->PushRenderTarget(m_pHudImage->GetRenderTarget());
            drawHud();
            pSystem->PopRenderTarget();
            if (s < 1.0f && m_pSourceImage != nullptr && m_pMerge != nullptr) {
                // The merge reads both the frame and the copy, so it has to write to a third
                // image, the current main target.
                CFilterTexture* pCurrent = pSystem->GetCurrentTarget();
                if (pCurrent != nullptr) {
                    MarkPostprocessStep("MIX_RENDER_IMAGES");
                    // With s = 0.25 the frame weighs 0.75 and the copy with the HUD 0.25. Where
                    // the HUD covers nothing both hold the same pixel, and 0.75 + 0.25 gives it
                    // back unchanged.
                    const float afMix[4] = {1.0f - s, s, 1.0f, 0.0f};
                    m_pMerge->SetParam(0, afMix);
                    m_pMerge->SetEnabled(true);
                    m_pMerge->SetViewport(0, 0, m_uScreenWidth, m_uScreenHeight, 0.0f, 1.0f);
                    m_pMerge->SetTexture(0, m_pSourceImage);
                    m_pMerge->SetTexture(1, m_pHudImage);
                    m_pMerge->SetDestination(pCurrent->GetRenderTarget());
                    DrawFilter(m_pMerge, m_pQuad);
                    // Of the three paths only this one wrote a new main target, so only this one
                    // advances.
                    pSystem->AdvanceTarget();
                }
            }
        }
    }

    // Both pointers are borrowed, one from the pool and one from the render system, and are
    // dropped before the pool takes its images back.
    m_pHudImage = nullptr;
    m_pSourceImage = nullptr;
    pPool->ReleaseAll();
    pSystem->ResetAfterDraw();
    m_pCamera = nullptr;
}

}  // namespace engine::render::services
