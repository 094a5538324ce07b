// The 3D slots' draw service: the lit scene and its post-process chain.
#include "engine/render/services/PostprocessStd3DRenderDrawService.h"
#include "base/log/Assert.h"

#include <algorithm>

#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/postprocess/FilterBloomX.h"
#include "engine/render/postprocess/FilterBloomY.h"
#include "engine/render/postprocess/FilterBlurX.h"
#include "engine/render/postprocess/FilterBlurY.h"
#include "engine/render/postprocess/FilterColor.h"
#include "engine/render/postprocess/FilterCopy.h"
#include "engine/render/postprocess/FilterDOF.h"
#include "engine/render/postprocess/FilterDownscale.h"
#include "engine/render/postprocess/FilterEdge.h"
#include "engine/render/postprocess/FilterEdgeBlend.h"
#include "engine/render/postprocess/FilterMLAA.h"
#include "engine/render/postprocess/FilterMerge.h"
#include "engine/render/postprocess/FilterMergeBevel.h"
#include "engine/render/postprocess/FilterMotionBlur.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "engine/render/services/PostprocessQuad.h"
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "engine/render/services/PostprocessStep.h"
#include "engine/render/services/ShadowLightingRenderDrawService.h"
#include "graphics/camera/Camera.h"
#include "graphics/d3d9/DeviceContext.h"
#include "window/ScreenSizes.h"

namespace engine::render::services {

using postprocess::CFilterBase;
using postprocess::CFilterTexture;
using postprocess::CFilterTextureManager;

namespace {

// Sets the locked byte of the inputs a step reads and clears it after.
class CLockedInputs {
public:
    // Null entries are allowed, so a step can pass an optional input directly. The inputs stay
    // locked until the scope ends. The lock is a flag and not a count, so two scopes holding the
    // same texture must not nest: the inner one would clear it for both.
    CLockedInputs(CFilterTexture* pA, CFilterTexture* pB = nullptr, CFilterTexture* pC = nullptr)
        : m_apTextures{pA, pB, pC} {
        for (CFilterTexture* p : m_apTextures)
            if (p != nullptr) p->SetLocked(true);
    }
    ~CLockedInputs() {
        for (CFilterTexture* p : m_apTextures)
            if (p != nullptr) p->SetLocked(false);
    }
    // A copy would run the destructor twice and clear the flags while the first scope still needs
    // them.
    CLockedInputs(const CLockedInputs&) = delete;
    CLockedInputs& operator=(const CLockedInputs&) = delete;

private:
    CFilterTexture* m_apTextures[3];
};

void SetParam4(CFilterBase* pFilter, uint32_t uIndex, float fX, float fY, float fZ, float fW) {
    const float af[4] = {fX, fY, fZ, fW};
    pFilter->SetParam(uIndex, af);
}

// Switches arrive as floats: 1 is on, 0 is off, and exactly 0.1 still counts as off.
bool IsOn(const float* pValues) { return pValues[0] > 0.1f; }

// The depth after projection x view of a point, clamped to 0..1.
float DepthOf(const base::math::CMatrix4x4& viewProjection, const base::math::CVector3D& point) {
    // The clamp puts a point whose projected depth falls outside the range at the nearest limit,
    // so the focus depths stay comparable with each other.
    return std::clamp(viewProjection.TransformPoint(point).z, 0.0f, 1.0f);
}

}  // namespace

// The lighting service is made and initialised here, the quad and the filters in Init. Draw
// therefore checks for this service itself, while the chain steps check for their filters one by
// one.
CPostprocessStd3DRenderDrawService::CPostprocessStd3DRenderDrawService(uint32_t uOption, bool b3D)
    : m_uOption(uOption), m_b3D(b3D) {
    m_pShadowLighting = base::mem::New<CShadowLightingRenderDrawService>(base::mem::E_ALLOC_GRX);
    if (m_pShadowLighting != nullptr) m_pShadowLighting->Init();
}

CPostprocessStd3DRenderDrawService::~CPostprocessStd3DRenderDrawService() { Shutdown(); }

void CPostprocessStd3DRenderDrawService::Init() {
    m_pSystem = CRenderSystem::GetInstance();
    m_uScreenWidth = qvapi::windx9::GetScreenWidth();
    m_uScreenHeight = qvapi::windx9::GetScreenHeight();
    if (m_pQuad == nullptr) m_pQuad = CreatePostprocessQuad();
    // The first filter stands for the whole set: once it exists, a repeated Init refreshes the
    // screen size and leaves the others alone.
    if (m_pDownscale != nullptr) return;  // the filters are made once
    m_pDownscale = NewFilter<postprocess::CFilterDownscale>(m_pQuad);
    m_pBlurX = NewFilter<postprocess::CFilterBlurX>(m_pQuad);
    m_pBlurY = NewFilter<postprocess::CFilterBlurY>(m_pQuad);
    m_pDof = NewFilter<postprocess::CFilterDOF>(m_pQuad);
    m_pMerge = NewFilter<postprocess::CFilterMerge>(m_pQuad);
    m_pMergeBevel = NewFilter<postprocess::CFilterMergeBevel>(m_pQuad);
    m_pBloomX = NewFilter<postprocess::CFilterBloomX>(m_pQuad);
    m_pBloomY = NewFilter<postprocess::CFilterBloomY>(m_pQuad);
    m_pColor = NewFilter<postprocess::CFilterColor>(m_pQuad);
    m_pCopy = NewFilter<postprocess::CFilterCopy>(m_pQuad);
    m_pEdge = NewFilter<postprocess::CFilterEdge>(m_pQuad);
    m_pEdgeBlend = NewFilter<postprocess::CFilterEdgeBlend>(m_pQuad);
    m_pMlaa = NewFilter<postprocess::CFilterMLAA>(m_pQuad);
    m_pMotionBlur = NewFilter<postprocess::CFilterMotionBlur>(m_pQuad);
}

void CPostprocessStd3DRenderDrawService::Shutdown() {
    if (m_pShadowLighting != nullptr) {
        m_pShadowLighting->Shutdown();
        // The lighting service is shut down before it is deleted, and the pointer is nulled so
        // that the destructor's own Shutdown call passes over it.
        base::mem::Delete(m_pShadowLighting);
        m_pShadowLighting = nullptr;
    }
    DeleteFilter(m_pCopy);
    DeleteFilter(m_pDownscale);
    DeleteFilter(m_pBlurX);
    DeleteFilter(m_pBlurY);
    DeleteFilter(m_pDof);
    DeleteFilter(m_pMergeBevel);
    DeleteFilter(m_pMerge);
    DeleteFilter(m_pBloomX);
    DeleteFilter(m_pBloomY);
    DeleteFilter(m_pColor);
    DeleteFilter(m_pEdge);
    DeleteFilter(m_pEdgeBlend);
    DeleteFilter(m_pMlaa);
    DeleteFilter(m_pMotionBlur);
    // The quad is released after the filters because each of them holds its pointer.
    ReleasePostprocessQuad(m_pQuad);
    m_pQuad = nullptr;
    // The history image belongs to the render system, so the pointer is dropped and nothing is
    // deleted.
    m_pHistory = nullptr;
}

void CPostprocessStd3DRenderDrawService::SetOption(const base::global::CStrId& key, const float* pValues) {
    const SPostprocessParamNames& names = PostprocessParamNames;
    PROJECT_ASSERT(pValues != nullptr);
    if (key == names.motionBlurEnabled) {
        m_bMotionBlurOn = IsOn(pValues);
    } else if (key == names.motionBlurLevel) {
        m_fMotionBlurLevel = std::clamp(pValues[0], 0.0f, 1.0f);
    } else if (key == names.mlaaEnabled) {
        m_bMlaaOn = IsOn(pValues);
    } else if (key == names.dofConfig) {
        // The caller must pass three floats here. Near and far are distances from the camera and
        // stay unclamped; GetFocusDepths turns them into depths on each draw. Only the amount is a
        // 0..1 weight.
        m_fDofNear = pValues[0];
        m_fDofFar = pValues[1];
        m_fDofAmount = std::clamp(pValues[2], 0.0f, 1.0f);
    } else if (key == names.colorFactor) {
        for (int i = 0; i < 4; ++i) m_afColorFactor[i] = pValues[i];
    } else if (key == names.colorLevel) {
        for (int i = 0; i < 3; ++i) m_afColorLevel[i] = pValues[i];
    } else if (key == names.enableScenePostprocess) {
        // This switch turns on at anything above 0, unlike the other two, which need more than
        // 0.1.
        m_bScenePostprocess = pValues[0] > 0.0f;
    } else if (key == names.blurLevel) {
        float fLevel = std::clamp(pValues[0], 0.0f, 1.0f);
        // The pointer form is used because an option may be set while no render system exists; the
        // level is then taken as given.
        CRenderSystem* pSystem = CRenderSystem::GetInstancePtr();
        // The substitution happens when the option is set, and the replaced value is what gets
        // stored. The requested level does not come back by itself when settling ends; the caller
        // has to set the option again.
        if (fLevel > kFreezeLevel && pSystem != nullptr && pSystem->IsSettling()) fLevel = kSettlingBlurLevel;
        m_fBlurLevel = fLevel;
    } else if (key == names.bevelFactor) {
        m_fBevelFactor = std::clamp(pValues[0], 0.0f, 1.0f);
    } else if (key == names.saturateLevel) {
        m_fSaturateLevel = std::clamp(pValues[0], 0.0f, 1.0f);
    }
}

// ---------------------------------------------------------------------------
// Draw

void CPostprocessStd3DRenderDrawService::Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items,
                                              const d3d9::D3DVIEWPORT9& viewport, bool bClearColor, bool bClearDepth,
                                              float fRed, float fGreen, float fBlue, float fDepth) {
    m_pSystem = CRenderSystem::GetInstance();
    CRenderSystem* pSystem = m_pSystem;
    // No device (or a lost one), nothing to draw, or no lighting service (memory was exhausted).
    if (!pSystem->CheckDevice() || items.GetCount() == 0 || m_pShadowLighting == nullptr) return;

    m_uScreenWidth = qvapi::windx9::GetScreenWidth();
    m_uScreenHeight = qvapi::windx9::GetScreenHeight();
    m_pCamera = pCamera != nullptr ? static_cast<CRenderCamera*>(pCamera->GetInterface("CRenderCamera")) : nullptr;
    // A slot that does not clear colour is treated as lying over what the frame already holds,
    // which selects the scene copy and the short chain below.
    const bool bOverlay = !bClearColor;
    m_bOverlay = bOverlay;

    // The lit scene; nothing lit, nothing drawn.
    m_bHasContent = m_pShadowLighting->Prepare(pCamera, items) && m_pShadowLighting->GetActiveGroupCount() > 0;
    // This exit comes before any texture is taken and before the targets advance, so the frame
    // stays as the earlier slots left it.
    if (!m_bHasContent) {
        pSystem->ResetAfterDraw();
        m_pCamera = nullptr;
        return;
    }

    // The viewport and clear values are kept in members because MainDraw, which applies them,
    // receives only the render system and the overlay flag.
    m_viewport = SRenderViewport{viewport.X, viewport.Y, viewport.Width, viewport.Height, viewport.MinZ, viewport.MaxZ};
    m_bClearColor = bClearColor;
    m_bClearDepth = bClearDepth;
    m_afClearColour[0] = fRed;
    m_afClearColour[1] = fGreen;
    m_afClearColour[2] = fBlue;
    m_fClearDepth = fDepth;
    RefreshPostprocessQuad(m_pQuad);

    AcquireFrameTextures(*pSystem, bOverlay);
    // The first draw at the freeze level has no history yet, so it renders the scene and PostChain
    // stores the result. Later draws at that level find the history and skip the scene rendering;
    // just the colour correction and the optional smoothing still run.
    const bool bFrozen = !bOverlay && m_bScenePostprocess && m_fBlurLevel >= kFreezeLevel && m_pHistory != nullptr;
    if (!bFrozen) MainDraw(*pSystem, bOverlay);
    PostChain(*pSystem, bOverlay);

    // The frame's texture pointers are borrowed from the pool and the render system, so they are
    // cleared before the pool takes its images back.
    m_frame = SFrameTextures{};
    // Dropping below the freeze level forgets the stored image, so the next freeze captures the
    // scene afresh.
    if (m_fBlurLevel < kFreezeLevel) m_pHistory = nullptr;
    CFilterTextureManager::GetInstance()->ReleaseAll();
    pSystem->ResetAfterDraw();
    m_pCamera = nullptr;
}

void CPostprocessStd3DRenderDrawService::AcquireFrameTextures(CRenderSystem& system, bool bOverlay) {
    CFilterTextureManager* pPool = CFilterTextureManager::GetInstance();
    const uint32_t w = m_uScreenWidth;
    const uint32_t h = m_uScreenHeight;
    SFrameTextures& f = m_frame;
    f.pSource = system.GetPreviousTarget();
    // An overlay draws into a pooled copy because its result is later written from that copy to
    // the output. Otherwise the previous main target serves directly as the scene.
    f.pScene = bOverlay ? pPool->Acquire(w, h, 0) : f.pSource;
    f.pWideA = pPool->Acquire(w, h, 1);
    f.pWideB = pPool->Acquire(w, h, 1);
    f.pDepthImage = pPool->Acquire(w, h, 0);
    f.pFullA = pPool->Acquire(w, h, 0);
    f.pVelocity = pPool->Acquire(w, h, 0);
    // Targets whose uses do not overlap share one: full B is first written after
    // the motion blur read the velocity, the average colour after the depth of
    // field read the depth image.
    f.pFullB = m_bSkipPasses && f.pVelocity != nullptr ? f.pVelocity : pPool->Acquire(w, h, 0);
    // Sizes are whole-number divisions: a 1280 x 720 screen gives 640 x 360, 320 x 180 and 160 x
    // 90. A side shorter than 8 pixels gives an eighth of 0, which Blur has to guard against.
    f.pHalfA = pPool->Acquire(w / 2, h / 2, 0);
    f.pHalfB = pPool->Acquire(w / 2, h / 2, 0);
    f.pQuarterA = pPool->Acquire(w / 4, h / 4, 0);
    f.pQuarterB = pPool->Acquire(w / 4, h / 4, 0);
    f.pEighthA = pPool->Acquire(w / 8, h / 8, 0);
    f.pEighthB = pPool->Acquire(w / 8, h / 8, 0);
    // The sharing rests on the order of steps in PostChain. Moving a reader of the velocity or of
    // the depth image behind the bloom would make it read another step's pixels.
    f.pAverage = m_bSkipPasses && f.pDepthImage != nullptr ? f.pDepthImage : pPool->Acquire(w, h, 0);
    f.pOutput = system.GetCurrentTarget();
    if (bOverlay) {
        MarkPostprocessStep("COPY_RENDER");
        const float afWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        // The overlay's models must land on the existing frame, so that frame is copied into the
        // scene before MainDraw starts.
        Copy(f.pSource, f.pScene, w, h, afWhole, false);
    }
}

void CPostprocessStd3DRenderDrawService::MainDraw(CRenderSystem& system, bool bOverlay) {
    CShadowLightingRenderDrawService& lighting = *m_pShadowLighting;
    // Further passes and the filter chain follow each lighting call, so the reset is left to the
    // end of Draw.
    lighting.SetResetAfterDraw(false);
    SFrameTextures& f = m_frame;

    // Depth prepass: depth as colour into the depth image, or depth only into the scene.
    // When the depth of field's program samples no depth image, the prepass
    // into it writes depth only: the colour would be read by nothing (the
    // average colour, which shares the target, overwrites all of it).
    const bool bDepthImage = !bOverlay && m_bScenePostprocess && f.pDepthImage != nullptr;
    const bool bDepthColour = bDepthImage && (!m_bSkipPasses || m_pDof == nullptr || m_pDof->ReadsTexture(0));
    CFilterTexture* pPrepassTarget = bDepthImage ? f.pDepthImage : f.pScene;
    if (pPrepassTarget != nullptr) {
        system.PushRenderTarget(pPrepassTarget->GetRenderTarget());
        if (bDepthImage) {
            system.SetClearFlags(bDepthColour, m_bClearDepth);
            // White is depth 1 written as colour, so pixels that no model covers read as farthest
            // away.
            system.SetClearColor(1.0f, 1.0f, 1.0f);
        } else {
            // For an overlay the colour clear is off here, which leaves the copied frame in the
            // scene intact.
            system.SetClearFlags(m_bClearColor, m_bClearDepth);
            system.SetClearColor(m_afClearColour[0], m_afClearColour[1], m_afClearColour[2]);
        }
        system.SetClearDepth(m_fClearDepth);
        system.ResetStencilClear();
        system.Clear();
        system.BeginPass(m_viewport);
        lighting.DrawDepthPrepass(bDepthImage, bDepthColour);
        system.EndPass();
        system.PopRenderTarget();
    }

    // The lit colour pass into the scene.
    if (f.pScene != nullptr) {
        MarkPostprocessStep("COLOR_PASS");
        system.PushRenderTarget(f.pScene->GetRenderTarget());
        // The depth clear is off because this pass relies on the depth the prepass has just laid
        // down.
        system.SetClearFlags(m_bClearColor, false);
        system.SetClearColor(m_afClearColour[0], m_afClearColour[1], m_afClearColour[2]);
        system.Clear();
        system.BeginPass(m_viewport);
        // Opaque surfaces come first, then the shadows are blended onto them, and translucent
        // surfaces come last, so that what blends finds a finished image beneath it. Drawing
        // translucent groups earlier would let the shadow blend darken them as well.
        lighting.DrawLightRigsOpaque();
        lighting.DrawGroupsOpaque();
        lighting.DrawShadowBlend();
        lighting.DrawGroupsTranslucent();
        lighting.DrawLightRigsTranslucent();
        system.EndPass();
        system.PopRenderTarget();
    }

    // Velocity; not drawn when the motion blur's program samples no velocity
    // (the models' transforms are still kept for the next frame).
    const bool bVelocityRead = !m_bSkipPasses || m_pMotionBlur == nullptr || m_pMotionBlur->ReadsTexture(1);
    if (m_bMotionBlurOn && f.pVelocity != nullptr && !bVelocityRead) lighting.KeepVelocityTransforms();
    if (m_bMotionBlurOn && f.pVelocity != nullptr && bVelocityRead) {
        MarkPostprocessStep("VELOCITY_PASS");
        system.PushRenderTarget(f.pVelocity->GetRenderTarget());
        // Colour is cleared whatever the slot asked for, since this target is not the scene. Depth
        // is again kept for the models drawn here.
        system.SetClearFlags(true, false);
        system.SetClearColor(0.5f, 0.5f, 0.0f);
        system.Clear();
        system.BeginPass(m_viewport);
        lighting.DrawVelocity();
        system.EndPass();
        system.PopRenderTarget();
    }
}

void CPostprocessStd3DRenderDrawService::PostChain(CRenderSystem& system, bool bOverlay) {
    MarkPostprocessStep("POSTPROCESS");
    SFrameTextures& f = m_frame;
    const float afWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // This short path runs no depth of field, motion blur or bloom, and MainDraw fills no depth
    // image for it. The two conditions must stay in step with the one that chooses the prepass
    // target there.
    if (bOverlay || !m_bScenePostprocess) {
        // Colour correction only.
        CFilterTexture* pCorrected = SmoothingSource(m_pMergeBevel);
        // The corrected image lands either in the output itself or in full B; Mlaa compares the
        // two pointers to tell which.
        ColourCorrectScene(pCorrected);
        if (m_bMlaaOn) Mlaa(pCorrected, f.pOutput);
        system.AdvanceTarget();
        return;
    }
    if (m_fBlurLevel < kFreezeLevel || m_pHistory == nullptr) {
        // The whole chain.
        CFilterTexture* pImage = DepthOfField(f.pFullA);
        if (m_bMotionBlurOn) pImage = MotionBlur(pImage);
        if (m_fBlurLevel < kFreezeLevel) {
            CFilterTexture* pBloomed = SmoothingSource(m_pMergeBevel);
            Bloom(pImage, pBloomed);
            if (m_bMlaaOn) Mlaa(pBloomed, f.pOutput);
            system.AdvanceTarget();
            return;
        }
        // On the freezing draw the bloom writes to the output without asking for a smoothing
        // source. The result is first copied to the history, and the shared tail below then
        // corrects that copy and writes the output again.
        Bloom(pImage, f.pOutput);
        // Freezing: the result is kept in the auxiliary target.
        m_pHistory = system.GetAuxTarget();
        MarkPostprocessStep("COPY_RENDER");
        // The copy is needed because the main targets change from frame to frame, while the frozen
        // image has to last over many draws.
        Copy(f.pOutput, m_pHistory, m_uScreenWidth, m_uScreenHeight, afWhole, false);
    } else {
        // Frozen.
        m_pHistory = system.GetAuxTarget();
    }
    // The colour filter is named here because it, and not the merge, writes the image that the
    // smoothing reads next on this path.
    CFilterTexture* pCorrected = SmoothingSource(m_pColor);
    ColourCorrectHistory(pCorrected);
    if (m_bMlaaOn) Mlaa(pCorrected, f.pOutput);
    system.AdvanceTarget();
}

// The argument is the filter about to write the image. If it is missing or has no program it draws
// nothing, and the smoothing would then read a full B that was not written.
CFilterTexture* CPostprocessStd3DRenderDrawService::SmoothingSource(const CFilterBase* pProducer) const {
    const SFrameTextures& f = m_frame;
    // The smoothing cannot read the target it writes: the step before it writes
    // full B instead, when every step that follows is there to draw.
    const bool bDirect = m_bSkipPasses && m_bMlaaOn && pProducer != nullptr && pProducer->GetProgram() != nullptr &&
                         m_pMlaa != nullptr && m_pMlaa->GetProgram() != nullptr && f.pFullB != nullptr &&
                         f.pFullB->GetRenderTarget() != nullptr && f.pWideA != nullptr && f.pWideB != nullptr;
    // Falling back to the output costs one more copy: Mlaa sees that its input and its image are
    // the same texture and copies it to full B first.
    return bDirect ? f.pFullB : f.pOutput;
}

// ---------------------------------------------------------------------------
// Chain steps

float CPostprocessStd3DRenderDrawService::GetMergeBrightness() const {
    // Above the freeze level the brightness stays 1, because ColourCorrectHistory applies the
    // colour factor to the stored image afterwards and it would otherwise count twice.
    return m_fBlurLevel > kFreezeLevel ? 1.0f : CPostprocessStd2DRenderDrawService::GetHudBrightness(m_afColorFactor);
}

void CPostprocessStd3DRenderDrawService::GetLimits(float afLimits[4]) const {
    const float w = static_cast<float>(m_uScreenWidth);
    const float h = static_cast<float>(m_uScreenHeight);
    const float aw = static_cast<float>(GetAreaWidth());
    const float ah = static_cast<float>(GetAreaHeight());
    // No screen, or no game area set in it yet: the whole screen.
    if (w <= 0.0f || h <= 0.0f || aw <= 0.0f || ah <= 0.0f) {
        afLimits[0] = afLimits[1] = 0.0f;
        afLimits[2] = afLimits[3] = 1.0f;
        return;
    }
    // Left, top, right and bottom of the centred game area as fractions of the screen. A 1280 x
    // 768 area on a 1280 x 1024 screen leaves bars of 128 pixels, which gives 0, 0.125, 1 and
    // 0.875.
    afLimits[0] = (w - aw) / 2.0f / w;
    afLimits[1] = (h - ah) / 2.0f / h;
    afLimits[2] = (w - (w - aw) / 2.0f) / w;
    afLimits[3] = (h - (h - ah) / 2.0f) / h;
}

void CPostprocessStd3DRenderDrawService::ColourCorrectScene(CFilterTexture* pDestination) {
    MarkPostprocessStep("COLORCORR_COLORCORR1");
    // A filter or frame target may be missing when memory or the driver ran out: the step is left out.
    if (m_pMergeBevel == nullptr || m_frame.pScene == nullptr) return;
    float afLimits[4];
    GetLimits(afLimits);
    // The last value falls as the bevel factor rises: 1000 at factor 0, 500 at 0.5 and 0 at 1.
    // Bloom passes the same term with 1.4 added.
    SetParam4(m_pMergeBevel, 0, 1.0f, 0.0f, GetMergeBrightness(), (1.0f - m_fBevelFactor) * 1000.0f + 0.0f);
    m_pMergeBevel->SetParam(1, afLimits);
    SetParam4(m_pMergeBevel, 2, 0.0f, 1.0f, 1.0f, m_fSaturateLevel);
    // The same filter ends the bloom with three different images. Here there is neither a bloom
    // nor an average image, so the scene fills all three inputs and none keeps a texture from an
    // earlier step.
    for (uint32_t i = 0; i < 3; ++i) m_pMergeBevel->SetTexture(i, m_frame.pScene);
    Run(m_pMergeBevel, pDestination, m_uScreenWidth, m_uScreenHeight);
}

void CPostprocessStd3DRenderDrawService::ColourCorrectHistory(CFilterTexture* pDestination) {
    MarkPostprocessStep("COLORCORR_COLORCORR1");
    if (m_pColor == nullptr || m_pHistory == nullptr) return;  // as in ColourCorrectScene
    // The stored image takes the full four-value colour factor and the colour level, not the
    // single brightness the merge uses.
    m_pColor->SetParam(0, m_afColorFactor);
    m_pColor->SetParam(1, m_afColorLevel);
    m_pColor->SetTexture(0, m_pHistory);
    Run(m_pColor, pDestination, m_uScreenWidth, m_uScreenHeight);
}

bool CPostprocessStd3DRenderDrawService::GetFocusDepths(float& fNear, float& fFar) const {
    // Equal start values make the final comparison false, so a missing camera reads as having no
    // focus range.
    fNear = 1.0f;
    fFar = 1.0f;
    qvapi::camera::CCamera* pGfx = m_pCamera != nullptr ? m_pCamera->GetGfxCamera() : nullptr;
    if (pGfx != nullptr) {
        base::math::CMatrix4x4 view = pGfx->m_view;
        // An aspect of 0 would divide by zero, so the view is left unscaled then.
        if (pGfx->m_fAspect != 0.0f) view.Scale(1.0f / pGfx->m_fAspect, pGfx->m_fAspect, 1.0f);
        base::math::CMatrix4x4 projection = pGfx->m_projection;
        if (pGfx->m_bOrthographic == 0) {
            // Both terms are read before the writes below, which overwrite the same two elements.
            // An orthographic camera skips the block and keeps its projection as it is.
            const float m22 = projection.m_af[10];
            const float m32 = projection.m_af[14];
            projection.m_af[10] = 1.0f - 2.0f * m22;
            projection.m_af[11] = -2.0f * m32;
            projection.m_af[14] = -1.0f;
        }
        base::math::CMatrix4x4 viewProjection;
        base::math::CMatrix4x4::Multiply(viewProjection, projection, view);
        const base::math::CVector3D position = m_pCamera->GetPosition();
        const base::math::CVector3D direction = m_pCamera->GetDirection();
        // The distance is measured along the view direction and starts one unit in front of the
        // camera: with a direction of length 1, a near setting of 9 takes the depth of the point
        // 10 units ahead.
        fNear = DepthOf(viewProjection, position + direction * (m_fDofNear + 1.0f));
        // Far is raised to at least near, so swapped or equal settings end as an empty range and
        // not as a negative one.
        fFar = std::max(std::min(DepthOf(viewProjection, position + direction * (m_fDofFar + 1.0f)), 1.0f), fNear);
    }
    return fFar > fNear;
}

CFilterTexture* CPostprocessStd3DRenderDrawService::DepthOfField(CFilterTexture* pDestination) {
    SFrameTextures& f = m_frame;
    const uint32_t w = m_uScreenWidth;
    const uint32_t h = m_uScreenHeight;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);

    float n = 1.0f;
    float fFar = 1.0f;
    // Without a range n and fFar are equal, and the code below gives the focus blend an amount of
    // 0.
    const bool bRange = GetFocusDepths(n, fFar);

    // The reduced-size blurs feed only the focus blend and the background merge.
    // When both weigh them by 0 (no focus blend, blur level 0) they are not drawn:
    // a zero weight ignores what the blurred image holds. The focus blend and
    // the merge still draw, since their linear reads at the pass offset are part
    // of the image.
    const bool bBlurred = (bRange && m_fDofAmount > 0.0f) || m_fBlurLevel > 0.0f;
    if (bBlurred || !m_bSkipPasses) {
        MarkPostprocessStep("DOF_DOWNSCALE1");
        // The first two values shift the read by half a texel of the image being read: 0.5 / 1280
        // for the full-size scene, then 1 / 1280 for the half-size one, which is 640 wide. The
        // last two scale the area read, where 1 is the whole image.
        const float afHalf[4] = {0.5f / fw, 0.5f / fh, 1.0f, 1.0f};
        Copy(f.pScene, f.pHalfA, w / 2, h / 2, afHalf, true);
        MarkPostprocessStep("DOF_BLUR2");
        Blur(f.pHalfA, f.pHalfB, 0.75f, 1, w / 2, h / 2);
        MarkPostprocessStep("DOF_DOWNSCALE3");
        const float afQuarter[4] = {1.0f / fw, 1.0f / fh, 1.0f, 1.0f};
        Copy(f.pHalfA, f.pQuarterA, w / 4, h / 4, afQuarter, true);
        MarkPostprocessStep("DOF_BLUR4");
        Blur(f.pQuarterA, f.pQuarterB, 0.75f, 1, w / 4, h / 4);
    }

    // The focus range as depths of the camera's projection.
    MarkPostprocessStep("DOF_DOF5");
    if (m_pDof != nullptr && f.pDepthImage != nullptr && f.pScene != nullptr && f.pWideA != nullptr) {
        CLockedInputs locked(f.pDepthImage, f.pScene, bRange ? f.pQuarterA : nullptr);
        SetParam4(m_pDof, 0, n, fFar, bRange ? m_fDofAmount : 0.0f, 0.0f);
        m_pDof->SetTexture(0, f.pDepthImage);
        m_pDof->SetTexture(1, f.pScene);
        // Without a range the quarter image may not have been drawn this frame, so the scene takes
        // its place. The lock list above makes the same choice.
        m_pDof->SetTexture(2, bRange && f.pQuarterA != nullptr ? f.pQuarterA : f.pScene);
        Run(m_pDof, f.pWideA, w, h);
    }

    MarkPostprocessStep("DOF_MERGEBLUR6");
    if (m_pMerge != nullptr && f.pWideA != nullptr && f.pQuarterA != nullptr) {
        CLockedInputs locked(f.pWideA, f.pQuarterA);
        // The weights add up to 1: a blur level of 0.3 mixes 0.7 of the focus result with 0.3 of
        // the quarter-size blur, and level 0 keeps the focus result alone.
        SetParam4(m_pMerge, 0, 1.0f - m_fBlurLevel, m_fBlurLevel, 1.0f, 0.0f);
        m_pMerge->SetTexture(0, f.pWideA);
        m_pMerge->SetTexture(1, f.pQuarterA);
        Run(m_pMerge, pDestination, w, h);
    }
    return pDestination;
}

CFilterTexture* CPostprocessStd3DRenderDrawService::MotionBlur(CFilterTexture* pImage) {
    MarkPostprocessStep("motionblur");
    SFrameTextures& f = m_frame;
    // Missing filter or targets (memory or the driver ran out): the image as it is.
    if (m_pMotionBlur == nullptr || pImage == nullptr || f.pVelocity == nullptr || f.pWideA == nullptr) return pImage;
    const float fw = static_cast<float>(m_uScreenWidth);
    const float fh = static_cast<float>(m_uScreenHeight);
    SetParam4(m_pMotionBlur, 0, 1.0f / fw, 1.0f / fh, m_fMotionBlurLevel, 0.0f);
    m_pMotionBlur->SetTexture(0, pImage);
    m_pMotionBlur->SetTexture(1, f.pVelocity);
    // The image the depth of field made is blurred into the scene's target, which
    // nothing reads any more: no copy back (not while the scene is the output).
    if (m_bSkipPasses && pImage != f.pScene && f.pScene != nullptr && f.pScene != f.pOutput &&
        f.pScene->GetRenderTarget() != nullptr) {
        Run(m_pMotionBlur, f.pScene, m_uScreenWidth, m_uScreenHeight);
        // The result now lives in another texture than the one passed in, so the caller must go on
        // with the returned pointer.
        return f.pScene;
    }
    // A filter cannot write the texture it reads, so the blur goes to wide A and is copied back
    // over the image.
    Run(m_pMotionBlur, f.pWideA, m_uScreenWidth, m_uScreenHeight);
    const float afWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Copy(f.pWideA, pImage, m_uScreenWidth, m_uScreenHeight, afWhole, false);
    return pImage;
}

void CPostprocessStd3DRenderDrawService::Bloom(CFilterTexture* pImage, CFilterTexture* pDestination) {
    SFrameTextures& f = m_frame;
    const uint32_t w = m_uScreenWidth;
    const uint32_t h = m_uScreenHeight;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);

    // Down to an eighth.
    MarkPostprocessStep("BLOOM_DOWNSCALE1");
    const float afHalf[4] = {0.5f / fw, 0.5f / fh, 1.0f, 1.0f};
    // The half and quarter images are overwritten here. The depth of field has merged its blurs by
    // now, so nothing needs their old contents.
    Copy(pImage, f.pHalfA, w / 2, h / 2, afHalf, true);
    MarkPostprocessStep("BLOOM_DOWNSCALE2");
    const float afQuarter[4] = {1.0f / fw, 1.0f / fh, 1.0f, 1.0f};
    Copy(f.pHalfA, f.pQuarterA, w / 4, h / 4, afQuarter, true);
    MarkPostprocessStep("BLOOM_DOWNSCALE3");
    const float afEighth[4] = {2.0f / fw, 2.0f / fh, 1.0f, 1.0f};
    Copy(f.pQuarterA, f.pEighthA, w / 8, h / 8, afEighth, true);

    // The average colour: 64 x 64, halved down to 2 x 2, spread over the average texture.
    MarkPostprocessStep("avgcolor");
    if (f.pWideA != nullptr && f.pWideB != nullptr) {
        const float afFirst[4] = {0.0078125f, 0.0078125f, 1.0f, 1.0f};
        // From here on only a corner of each wide texture is used, first 64 x 64 pixels; the pair
        // is free until the enlarged bloom goes into wide A further down.
        Copy(f.pEighthA, f.pWideB, 64, 64, afFirst, true);
        CFilterTexture* pLast = f.pWideB;
        // The two textures take turns so that no copy reads its own target. The sizes run 64, 32,
        // 16, 8, 4, 2: at a = 4 the step writes 2 x 2, and a = 2 then ends the loop. After these
        // five steps the result lies in wide A.
        for (uint32_t a = 64; a >= 3;) {
            const uint32_t b = a / 2;
            CFilterTexture* pOther = pLast == f.pWideB ? f.pWideA : f.pWideB;
            const float fb = static_cast<float>(b);
            const float afWindow[4] = {0.5f / fb, 0.5f / fb, static_cast<float>(a) / fw, static_cast<float>(a) / fh};
            Copy(pLast, pOther, b, b, afWindow, true);
            pLast = pOther;
            a = b;
        }
        const float afSpread[4] = {0.0f, 0.0f, 2.0f / fw, 2.0f / fh};
        // The window covers just the 2 x 2 corner, so those four pixels are stretched over the
        // full average texture. This must come before wide A is reused for the bloom.
        Copy(pLast, f.pAverage, w, h, afSpread, true);
    }

    // Blur, spread, blur, back to full size.
    MarkPostprocessStep("BLOOM_BLUR4");
    Blur(f.pEighthA, f.pEighthB, 0.33f, 1, w / 8, h / 8);
    MarkPostprocessStep("BLOOM_BLOOM5");
    if (m_pBloomX != nullptr && m_pBloomY != nullptr && f.pEighthA != nullptr && f.pEighthB != nullptr) {
        CLockedInputs locked(f.pEighthA, f.pEighthB);
        // One texel of the eighth-size image: 8 / 1280 is 1 / 160. The horizontal step writes
        // image B and the vertical one writes back to A, so A holds the result for the next blur.
        SetParam4(m_pBloomX, 0, 8.0f / fw, 0.0f, 0.0f, 0.0f);
        m_pBloomX->SetTexture(0, f.pEighthA);
        Run(m_pBloomX, f.pEighthB, w / 8, h / 8);
        SetParam4(m_pBloomY, 0, 8.0f / fh, 0.0f, 0.0f, 0.0f);
        m_pBloomY->SetTexture(0, f.pEighthB);
        Run(m_pBloomY, f.pEighthA, w / 8, h / 8);
    }
    MarkPostprocessStep("BLOOM_BLUR6");
    Blur(f.pEighthA, f.pEighthB, 0.33f, 2, w / 8, h / 8);
    const float afUp[4] = {2.0f / fw, 2.0f / fh, 1.0f, 1.0f};
    Copy(f.pEighthA, f.pWideA, w, h, afUp, true);

    // Image, bloom and average colour merged into the destination.
    MarkPostprocessStep("BLOOM_MERGEBLOOM7");
    // Missing filter or targets (memory or the driver ran out): the merge is left out.
    if (m_pMergeBevel == nullptr || pImage == nullptr || f.pWideA == nullptr || f.pAverage == nullptr) return;
    CLockedInputs locked(pImage, f.pWideA, f.pAverage);
    float afLimits[4];
    GetLimits(afLimits);
    // The last value runs from 1001.4 at bevel factor 0 to 1.4 at factor 1, the same slope as in
    // ColourCorrectScene.
    SetParam4(m_pMergeBevel, 0, 1.0f, 0.1f, GetMergeBrightness(), (1.0f - m_fBevelFactor) * 1000.0f + 1.4f);
    m_pMergeBevel->SetParam(1, afLimits);
    SetParam4(m_pMergeBevel, 2, 0.25f, 3.0f, 0.85f, m_fSaturateLevel);
    m_pMergeBevel->SetTexture(0, pImage);
    m_pMergeBevel->SetTexture(1, f.pWideA);
    m_pMergeBevel->SetTexture(2, f.pAverage);
    Run(m_pMergeBevel, pDestination, w, h);
}

void CPostprocessStd3DRenderDrawService::Mlaa(CFilterTexture* pInput, CFilterTexture* pImage) {
    SFrameTextures& f = m_frame;
    // The smoothing cannot read the image it writes: it reads a pooled copy then.
    CFilterTexture* pCopy = pInput != pImage ? pInput : f.pFullB;
    // Missing targets (the driver ran out): no smoothing.
    if (pImage == nullptr || pCopy == nullptr || f.pWideA == nullptr || f.pWideB == nullptr) return;
    const uint32_t w = m_uScreenWidth;
    const uint32_t h = m_uScreenHeight;
    // A copy is made only when input and image are the same texture; if the step before already
    // wrote full B, that is read directly.
    if (pCopy != pInput) {
        const float afWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        Copy(pImage, pCopy, w, h, afWhole, false);
    }
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);

    MarkPostprocessStep("edge detect");
    if (m_pEdge != nullptr) {
        // The edges go to wide A, the weights computed from them to wide B, and the last step
        // reads the unsmoothed copy together with B. The bloom is done with both textures by then.
        // The order is fixed, since each step reads what the one before wrote.
        CLockedInputs locked(pCopy);
        SetParam4(m_pEdge, 0, 1.0f / fw, 1.0f / fh, 0.0f, 0.0f);
        m_pEdge->SetTexture(0, pCopy);
        Run(m_pEdge, f.pWideA, w, h);
    }
    MarkPostprocessStep("blend weights");
    if (m_pEdgeBlend != nullptr) {
        CLockedInputs locked(f.pWideA);
        SetParam4(m_pEdgeBlend, 0, 1.0f / fw, 1.0f / fh, 0.0f, 0.0f);
        m_pEdgeBlend->SetTexture(0, f.pWideA);
        Run(m_pEdgeBlend, f.pWideB, w, h);
    }
    MarkPostprocessStep("mlaa");
    if (m_pMlaa != nullptr) {
        CLockedInputs locked(pCopy, f.pWideB);
        SetParam4(m_pMlaa, 0, 1.0f / fw, 1.0f / fh, 0.0f, 0.0f);
        m_pMlaa->SetTexture(0, pCopy);
        m_pMlaa->SetTexture(1, f.pWideB);
        Run(m_pMlaa, pImage, w, h);
    }
}

// ---------------------------------------------------------------------------
// Helpers

void CPostprocessStd3DRenderDrawService::Run(CFilterBase* pFilter, CFilterTexture* pDestination, uint32_t uWidth,
                                             uint32_t uHeight) {
    // Each step draws what is there: a filter or target that could not be made is skipped.
    if (pFilter == nullptr || pDestination == nullptr || pDestination->GetRenderTarget() == nullptr) return;
    pFilter->SetEnabled(true);
    pFilter->SetViewport(0, 0, uWidth, uHeight, 0.0f, 1.0f);
    // The destination is set on each run because the filters are shared between steps; the copy
    // filter alone serves many targets in one frame.
    pFilter->SetDestination(pDestination->GetRenderTarget());
    DrawFilter(pFilter, m_pQuad);
}

void CPostprocessStd3DRenderDrawService::Copy(CFilterTexture* pInput, CFilterTexture* pDestination, uint32_t uWidth,
                                              uint32_t uHeight, const float afWindow[4], bool bLock) {
    if (m_pCopy == nullptr || pInput == nullptr || pDestination == nullptr) return;  // as in Run
    // Without the lock flag a null is passed, and the scope object then does nothing.
    CLockedInputs locked(bLock ? pInput : nullptr);
    m_pCopy->SetTexture(0, pInput);
    m_pCopy->SetParam(0, afWindow);
    Run(m_pCopy, pDestination, uWidth, uHeight);
}

void CPostprocessStd3DRenderDrawService::Blur(CFilterTexture* pA, CFilterTexture* pB, float fRadius, uint32_t uCount,
                                              uint32_t uWidth, uint32_t uHeight) {
    // The size test keeps the divisions below from dividing by zero on a very small screen.
    if (m_pBlurX == nullptr || m_pBlurY == nullptr || pA == nullptr || pB == nullptr || uWidth == 0 || uHeight == 0)
        return;
    CLockedInputs locked(pA, pB);
    // The radius is in texels of the blurred image: 0.75 at a width of 640 becomes about 0.00117
    // of the texture's width.
    SetParam4(m_pBlurX, 0, fRadius / static_cast<float>(uWidth), 0.0f, 0.0f, 0.0f);
    m_pBlurX->SetTexture(0, pA);
    SetParam4(m_pBlurY, 0, fRadius / static_cast<float>(uHeight), 0.0f, 0.0f, 0.0f);
    m_pBlurY->SetTexture(0, pB);
    // Each round goes from A to B horizontally and back to A vertically, so the result ends in A
    // whatever the count, and B is scratch space whose contents are lost.
    for (uint32_t i = 0; i < uCount; ++i) {
        Run(m_pBlurX, pB, uWidth, uHeight);
        Run(m_pBlurY, pA, uWidth, uHeight);
    }
}

}  // namespace engine::render::services
