// CPostprocessStd2DRenderDrawService: the draw service of the HUD slots. It
// draws the slot's items through an inner basic service and lays the result
// over the frame in one of three ways: straight on the previous main target
// (blend 1, brightness 1; no filter runs), drawn on a copy of the frame and
// mixed back by the scene blend (the targets advance), or drawn on a clear
// image and laid over the frame at the colour factor's brightness.
#pragma once

#include <cstdint>

#include "engine/render/services/IBasicRenderDrawService.h"

namespace qvapi::geom {
class CSprite;
}

namespace engine::render {
class CRenderCamera;
}

namespace engine::render::postprocess {
class CFilterColor;
class CFilterCopy;
class CFilterMerge;
class CFilterTexture;
}  // namespace engine::render::postprocess

namespace engine::render::services {

class CBasicRenderDrawService;

class CPostprocessStd2DRenderDrawService : public IBasicRenderDrawService {
public:
    // The inner basic service is made with (0, uOption).
    explicit CPostprocessStd2DRenderDrawService(uint32_t uOption);
    ~CPostprocessStd2DRenderDrawService() override;
    CPostprocessStd2DRenderDrawService(const CPostprocessStd2DRenderDrawService&) = delete;
    CPostprocessStd2DRenderDrawService& operator=(const CPostprocessStd2DRenderDrawService&) = delete;

    // The brightness the HUD shows at for a colour factor: m = the largest of
    // red, green and blue, v = (m + 0.5) x 0.6666667; v up to 1, then
    // 1.2 v - 0.2 below 2, then 2.2.
    static float GetHudBrightness(const float afColorFactor[4]);

    // Screen size, quad sprite, then the merge, colour and copy filters.
    void Init() override;
    // The inner service, then the merge, copy and colour filters, then the quad.
    void Shutdown() override;
    void Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items, const d3d9::D3DVIEWPORT9& viewport,
              bool bClearColor, bool bClearDepth, float fRed, float fGreen, float fBlue, float fDepth) override;
    // "SCENE_BLEND" (clamped to 0..1) and "COLOR_FACTOR" (four values as given).
    void SetOption(const base::global::CStrId& key, const float* pValues) override;
    // Straight on the frame: brightness 1 and the scene blend 1.
    bool ClearsFrame() const override;

    float GetSceneBlend() const { return m_fSceneBlend; }
    const float* GetColorFactor() const { return m_afColorFactor; }
    CBasicRenderDrawService* GetInnerService() const { return m_pInner; }
    postprocess::CFilterMerge* GetMergeFilter() const { return m_pMerge; }
    postprocess::CFilterColor* GetColorFilter() const { return m_pColor; }
    postprocess::CFilterCopy* GetCopyFilter() const { return m_pCopy; }
    qvapi::geom::CSprite* GetQuadSprite() const { return m_pQuad; }

private:
    CRenderCamera* m_pCamera = nullptr;
    CBasicRenderDrawService* m_pInner = nullptr;
    d3d9::D3DVIEWPORT9 m_viewport{};
    uint32_t m_uScreenWidth = 0;
    uint32_t m_uScreenHeight = 0;
    postprocess::CFilterMerge* m_pMerge = nullptr;
    postprocess::CFilterColor* m_pColor = nullptr;
    postprocess::CFilterCopy* m_pCopy = nullptr;
    qvapi::geom::CSprite* m_pQuad = nullptr;
    postprocess::CFilterTexture* m_pHudImage = nullptr;
    postprocess::CFilterTexture* m_pSourceImage = nullptr;
    float m_fSceneBlend = 1.0f;
    float m_afColorFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine::render::services
