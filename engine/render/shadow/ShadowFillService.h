// CShadowFillService: renders the shadow map, the depth of every shadow
// casting model seen from the frame's one shadow-casting light, into a
// 2048 x 2048 render target of its own. Its owner gives it the light and the
// casters and reads back the light matrix, the near and far distances and the
// map for the shadow-blend step. Init makes a graphics camera; the target is
// made by the first fill that draws; Shutdown releases both.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "base/math/Matrix4x4.h"
#include "engine/render/services/IBasicRenderDrawService.h"

namespace qvapi::camera {
class CCamera;
}

namespace qvapi::rt::windx9 {
struct TRenderTargetInfo;
}

namespace engine::render {
class CRenderCamera;
class IRenderItem;
class IRenderLight;
}  // namespace engine::render

namespace engine::render::services {

class CShadowFillService : public IBasicRenderDrawService {
public:
    using TItemList = TRenderItemList;

    // The shadow map's size and the aspect of its camera (width / height).
    static constexpr uint32_t kShadowMapWidth = 2048;
    static constexpr uint32_t kShadowMapHeight = 2048;
    static constexpr float kShadowAspect = static_cast<float>(kShadowMapWidth) / static_cast<float>(kShadowMapHeight);
    // The shadow map's format: colour without alpha, with its own depth-stencil surface.
    static constexpr uint32_t kShadowMapFormat = 2;
    // What the fill collects: models and effects; skeletal models and curve-models effects.
    static constexpr int kCasterCategoryMask = 34;
    static constexpr int kCasterKindMask = 2054;

    // Enabled, identity light matrix, near 0, far 1, nothing made yet.
    CShadowFillService() = default;
    ~CShadowFillService() override = default;
    CShadowFillService(const CShadowFillService&) = delete;
    CShadowFillService& operator=(const CShadowFillService&) = delete;

    // No shadow light; makes the shadow camera (the map comes with the first fill).
    void Init() override;
    // No shadow light; releases the camera and the map; disabled from then on.
    void Shutdown() override;
    // Fill with the camera's render camera and the items; the rest is not used.
    void Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items, const d3d9::D3DVIEWPORT9& viewport,
              bool bClearColor, bool bClearDepth, float fRed, float fGreen, float fBlue, float fDepth) override;
    // No options.
    void SetOption(const base::global::CStrId& key, const float* pValues) override;

    // The light that casts the shadow this frame (null for none).
    void SetShadowLight(IRenderLight* pLight) { m_pShadowLight = pLight; }
    IRenderLight* GetShadowLight() const { return m_pShadowLight; }
    // The shadow map, or null before the first fill.
    qvapi::rt::windx9::TRenderTargetInfo* GetShadowMap() const { return m_pShadowMap; }

    // Fits the shadow camera to the light and the casters and draws their depth
    // into the map; nothing without a device, a camera, casters or a light, or
    // once shut down. A fit that stops still fills with the last view.
    void Fill(CRenderCamera* pCamera, const TItemList& casters);
    // The shadow camera's view and projection for the light's kind; false
    // (the camera's matrices and the light matrix kept) for a degenerate caster
    // box or a light that is neither directional nor spot.
    bool FitShadowCamera(const TItemList& casters);

    const base::math::CMatrix4x4& GetLightMatrix() const { return m_lightMatrix; }
    float GetNear() const { return m_fNear; }
    float GetFar() const { return m_fFar; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    qvapi::camera::CCamera* GetShadowCamera() const { return m_pShadowCamera; }

private:
    bool FitDirectional(const TItemList& casters);
    bool FitSpot();

    uint8_t m_bEnabled = 1;
    base::math::CMatrix4x4 m_lightMatrix;
    qvapi::camera::CCamera* m_pShadowCamera = nullptr;
    IRenderLight* m_pShadowLight = nullptr;
    qvapi::rt::windx9::TRenderTargetInfo* m_pShadowMap = nullptr;
    float m_fNear = 0.0f;
    float m_fFar = 1.0f;
};

}  // namespace engine::render::services
