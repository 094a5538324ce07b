// CPostprocessStd3DRenderDrawService: the draw service of the 3D slots. A
// shadow-lighting service it owns draws the lit scene; the scene image then
// runs through full-screen filters: depth of field with a background blur,
// motion blur, bloom with tone adjustment, edge smoothing and colour
// correction, or, at a blur level of 0.99 or more, a frozen frame kept in the
// auxiliary target that is only colour-corrected. The result lands in the
// current main target, which then advances so the final copy shows it.
// Frame textures come from the filter texture pool and live for one draw.
#pragma once

#include <cstdint>

#include "engine/render/RenderSystem.h"
#include "engine/render/services/IBasicRenderDrawService.h"

namespace qvapi::geom {
class CSprite;
}

namespace engine::render {
class CRenderCamera;
}

namespace engine::render::postprocess {
class CFilterBase;
class CFilterBlurX;
class CFilterBlurY;
class CFilterBloomX;
class CFilterBloomY;
class CFilterColor;
class CFilterCopy;
class CFilterDOF;
class CFilterDownscale;
class CFilterEdge;
class CFilterEdgeBlend;
class CFilterMerge;
class CFilterMergeBevel;
class CFilterMLAA;
class CFilterMotionBlur;
class CFilterTexture;
}  // namespace engine::render::postprocess

namespace engine::render::services {

class CShadowLightingRenderDrawService;

class CPostprocessStd3DRenderDrawService : public IBasicRenderDrawService {
public:
    // At or above this blur level the frame freezes.
    static constexpr float kFreezeLevel = 0.99f;
    // "BLUR_LEVEL" above 0.99 while the render system settles is stored as this.
    static constexpr float kSettlingBlurLevel = 0.95f;

    // Makes the shadow-lighting service and runs its Init.
    CPostprocessStd3DRenderDrawService(uint32_t uOption, bool b3D);
    ~CPostprocessStd3DRenderDrawService() override;
    CPostprocessStd3DRenderDrawService(const CPostprocessStd3DRenderDrawService&) = delete;
    CPostprocessStd3DRenderDrawService& operator=(const CPostprocessStd3DRenderDrawService&) = delete;

    // Screen size, quad sprite, the fourteen filters.
    void Init() override;
    // The shadow-lighting service, the filters, the quad sprite.
    void Shutdown() override;
    void Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items, const d3d9::D3DVIEWPORT9& viewport,
              bool bClearColor, bool bClearDepth, float fRed, float fGreen, float fBlue, float fDepth) override;
    // The chain's options; "on" means a first value above 0.1.
    void SetOption(const base::global::CStrId& key, const float* pValues) override;

    uint32_t GetOption() const { return m_uOption; }
    bool Is3D() const { return m_b3D; }
    CShadowLightingRenderDrawService* GetShadowLighting() const { return m_pShadowLighting; }
    bool HasContent() const { return m_bHasContent; }
    bool HasHistory() const { return m_pHistory != nullptr; }
    float GetBlurLevel() const { return m_fBlurLevel; }
    float GetMotionBlurLevel() const { return m_fMotionBlurLevel; }
    float GetBevelFactor() const { return m_fBevelFactor; }
    float GetSaturateLevel() const { return m_fSaturateLevel; }
    float GetDofNear() const { return m_fDofNear; }
    float GetDofFar() const { return m_fDofFar; }
    float GetDofAmount() const { return m_fDofAmount; }
    const float* GetColorFactor() const { return m_afColorFactor; }
    const float* GetColorLevel() const { return m_afColorLevel; }
    bool IsMotionBlurOn() const { return m_bMotionBlurOn; }
    bool IsMlaaOn() const { return m_bMlaaOn; }
    bool IsScenePostprocess() const { return m_bScenePostprocess; }
    postprocess::CFilterDOF* GetDofFilter() const { return m_pDof; }
    postprocess::CFilterColor* GetColorFilter() const { return m_pColor; }
    postprocess::CFilterMergeBevel* GetMergeBevelFilter() const { return m_pMergeBevel; }
    postprocess::CFilterEdgeBlend* GetEdgeBlendFilter() const { return m_pEdgeBlend; }
    postprocess::CFilterMLAA* GetMlaaFilter() const { return m_pMlaa; }
    postprocess::CFilterMotionBlur* GetMotionBlurFilter() const { return m_pMotionBlur; }
    qvapi::geom::CSprite* GetQuadSprite() const { return m_pQuad; }
    // On (the default), passes and copies that leave the result as it is are not
    // drawn and frame targets with disjoint uses are shared; off draws the chain
    // in full, so that tests can compare the two byte for byte.
    void SetPassSkipping(bool bOn) { m_bSkipPasses = bOn; }

private:
    // The frame textures of one draw.
    struct SFrameTextures {
        postprocess::CFilterTexture* pOutput = nullptr;
        postprocess::CFilterTexture* pScene = nullptr;
        postprocess::CFilterTexture* pDepthImage = nullptr;
        postprocess::CFilterTexture* pSource = nullptr;
        postprocess::CFilterTexture* pFullA = nullptr;
        postprocess::CFilterTexture* pFullB = nullptr;
        postprocess::CFilterTexture* pVelocity = nullptr;
        postprocess::CFilterTexture* pWideA = nullptr;
        postprocess::CFilterTexture* pWideB = nullptr;
        postprocess::CFilterTexture* pHalfA = nullptr;
        postprocess::CFilterTexture* pHalfB = nullptr;
        postprocess::CFilterTexture* pQuarterA = nullptr;
        postprocess::CFilterTexture* pQuarterB = nullptr;
        postprocess::CFilterTexture* pEighthA = nullptr;
        postprocess::CFilterTexture* pEighthB = nullptr;
        postprocess::CFilterTexture* pAverage = nullptr;
    };

    void AcquireFrameTextures(CRenderSystem& system, bool bOverlay);
    void MainDraw(CRenderSystem& system, bool bOverlay);
    void PostChain(CRenderSystem& system, bool bOverlay);
    // Merge-bevel of the scene into the destination (no scene post-process).
    void ColourCorrectScene(postprocess::CFilterTexture* pDestination);
    // The colour filter from the history into the destination.
    void ColourCorrectHistory(postprocess::CFilterTexture* pDestination);
    // The focus depths of the depth-of-field range for the camera; true when the range is not empty.
    bool GetFocusDepths(float& fNear, float& fFar) const;
    // Depth of field of the scene into the destination, which it answers.
    postprocess::CFilterTexture* DepthOfField(postprocess::CFilterTexture* pDestination);
    // Motion blur of the image; the blurred image (the scene's target, or the image itself).
    postprocess::CFilterTexture* MotionBlur(postprocess::CFilterTexture* pImage);
    void Bloom(postprocess::CFilterTexture* pImage, postprocess::CFilterTexture* pDestination);
    // From the input into the image; an input that is the image itself is read from a pooled copy.
    void Mlaa(postprocess::CFilterTexture* pInput, postprocess::CFilterTexture* pImage);
    // Where the step before the smoothing writes: full B when the smoothing follows and
    // can draw, so it needs no copy of the output; else the output.
    postprocess::CFilterTexture* SmoothingSource(const postprocess::CFilterBase* pProducer) const;
    // The 5:3 area inside the screen in texture coordinates.
    void GetLimits(float afLimits[4]) const;
    // 1 above the freeze level, else the HUD brightness of the colour factor.
    float GetMergeBrightness() const;
    // The copy filter: input through the window into the destination's w x h;
    // nothing when either is missing. Locks the input when asked.
    void Copy(postprocess::CFilterTexture* pInput, postprocess::CFilterTexture* pDestination, uint32_t uWidth,
              uint32_t uHeight, const float afWindow[4], bool bLock);
    // Blur X from A into B, blur Y from B into A, n times, both locked.
    void Blur(postprocess::CFilterTexture* pA, postprocess::CFilterTexture* pB, float fRadius, uint32_t uCount,
              uint32_t uWidth, uint32_t uHeight);
    // Sets the viewport, destination and enabled byte and draws the filter.
    void Run(postprocess::CFilterBase* pFilter, postprocess::CFilterTexture* pDestination, uint32_t uWidth,
             uint32_t uHeight);

    CRenderSystem* m_pSystem = nullptr;
    CShadowLightingRenderDrawService* m_pShadowLighting = nullptr;
    bool m_bHasContent = false;
    CRenderCamera* m_pCamera = nullptr;
    SRenderViewport m_viewport;
    bool m_bClearColor = true;
    bool m_bClearDepth = true;
    float m_afClearColour[3] = {0.0f, 0.0f, 0.0f};
    float m_fClearDepth = 1.0f;
    uint32_t m_uScreenWidth = 0;
    uint32_t m_uScreenHeight = 0;
    uint32_t m_uOption = 0;
    bool m_b3D = true;

    postprocess::CFilterDownscale* m_pDownscale = nullptr;
    postprocess::CFilterBlurX* m_pBlurX = nullptr;
    postprocess::CFilterBlurY* m_pBlurY = nullptr;
    postprocess::CFilterDOF* m_pDof = nullptr;
    postprocess::CFilterBloomX* m_pBloomX = nullptr;
    postprocess::CFilterBloomY* m_pBloomY = nullptr;
    postprocess::CFilterMerge* m_pMerge = nullptr;
    postprocess::CFilterMergeBevel* m_pMergeBevel = nullptr;
    postprocess::CFilterColor* m_pColor = nullptr;
    postprocess::CFilterCopy* m_pCopy = nullptr;
    postprocess::CFilterEdge* m_pEdge = nullptr;
    postprocess::CFilterEdgeBlend* m_pEdgeBlend = nullptr;
    postprocess::CFilterMLAA* m_pMlaa = nullptr;
    postprocess::CFilterMotionBlur* m_pMotionBlur = nullptr;
    qvapi::geom::CSprite* m_pQuad = nullptr;

    SFrameTextures m_frame;
    postprocess::CFilterTexture* m_pHistory = nullptr;

    float m_afColorFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_afColorLevel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fDofNear = 1000000.0f;
    float m_fDofFar = 9000000.0f;
    float m_fDofAmount = 0.0f;
    float m_fBlurLevel = 0.0f;
    bool m_bOverlay = false;
    bool m_bScenePostprocess = false;
    bool m_bSkipPasses = true;
    float m_fBevelFactor = 1.0f;
    float m_fMotionBlurLevel = 1.0f;
    float m_fSaturateLevel = 1.0f;
    bool m_bMotionBlurOn = true;
    bool m_bMlaaOn = true;
};

}  // namespace engine::render::services
