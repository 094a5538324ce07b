// The render system's static forwarders: the engine never holds the render
// system; it calls these, which fetch the instance (made on first use) and
// forward to it.
#include <cmath>
#include <limits>

#include "base/log/Assert.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "graphics/camera/Camera.h"
#include "graphics/d3d9/DeviceContext.h"

namespace engine::render {

namespace {

// Truncated toward zero and clamped into the int range (not a number gives 0).
int32_t ToScreenInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

}  // namespace

void CRenderSystem::Startup() { GetInstance()->Init(); }

void CRenderSystem::BeginFrame() { GetInstance()->ClearFrameTargets(); }

void CRenderSystem::PresentFrame() {
    CRenderSystem* p = GetInstance();
    p->CopyToBackBuffer();
    p->EndFrame();
}

void CRenderSystem::ReleaseStep() { GetInstance()->CollectReleasedGfxItems(); }

bool CRenderSystem::ChangeResolution(uint32_t uWidth, uint32_t uHeight, bool bFullScreen) {
    return GetInstance()->Resize(uWidth, uHeight, bFullScreen);
}

void CRenderSystem::SetTimeScale(float fScale) { GetInstance()->m_fTimeScale = fScale; }

float CRenderSystem::GetTimeScale() { return GetInstance()->m_fTimeScale; }

void CRenderSystem::SetCinematic(bool bOn) { GetInstance()->m_bCinematic = bOn; }

bool CRenderSystem::IsCinematic() { return GetInstance()->m_bCinematic; }

void CRenderSystem::SetCullingEnabled(bool bOn) { GetInstance()->m_bCulling = bOn; }

bool CRenderSystem::IsCullingEnabled() { return GetInstance()->m_bCulling; }

bool CRenderSystem::Project(IRenderItem* pCameraItem, const SRenderViewport& viewport,
                            const base::math::CVector3D& point, int32_t& iX, int32_t& iY) {
    // A scene camera may have no render item, the item no camera interface, the
    // camera no gfx camera yet: no point then.
    if (pCameraItem == nullptr || viewport.uHeight == 0) return false;
    auto* pRenderCamera = static_cast<CRenderCamera*>(pCameraItem->GetInterface("CRenderCamera"));
    qvapi::camera::CCamera* pCamera = pRenderCamera != nullptr ? pRenderCamera->GetGfxCamera() : nullptr;
    if (pCamera == nullptr) return false;

    const float fWidth = static_cast<float>(viewport.uWidth);
    const float fHeight = static_cast<float>(viewport.uHeight);
    // The matrices the draw uses (the camera's projection, its view with the aspect scale):
    // the point lands where the image shows it.
    const base::math::CVector3D clip = pRenderCamera->ProjectPoint(point);
    iX = ToScreenInt((clip.x + 1.0f) * fWidth * 0.5f);
    iY = ToScreenInt((1.0f - clip.y) * fHeight * 0.5f);
    return true;
}

void CRenderSystem::ClearLevelLists() { GetInstance()->ClearDebugLists(); }

void CRenderSystem::SetParam(const char* szName, float fValue) { GetInstance()->SetRenderParam(szName, fValue); }

bool CRenderSystem::GetCompositeLights(float& fValue) {
    return GetInstance()->GetRenderParam("CompositeLights", fValue);
}

bool CRenderSystem::GetVersion(uint32_t* pBuild, char* pLetter, uint32_t* pMinor, uint32_t* pMajor) {
    return GetInstance()->GetEngineVersion(pLetter, pMajor, pMinor, pBuild);
}

uint32_t CRenderSystem::EnumerateDisplayModes(SDisplaySize* pModes, uint32_t uMax) {
    PROJECT_ASSERT(pModes != nullptr);
    // The device lists up to kDisplayModeListMax modes; the table keeps the first uMax.
    qvapi::windx9::SDisplayModeSize aModes[qvapi::windx9::kDisplayModeListMax];
    uint32_t uCount = CountDisplayModes(aModes);
    if (uCount > qvapi::windx9::kDisplayModeListMax) uCount = qvapi::windx9::kDisplayModeListMax;
    if (uCount > uMax) uCount = uMax;
    for (uint32_t i = 0; i < uCount; ++i) pModes[i] = {aModes[i].uWidth, aModes[i].uHeight};
    return uCount;
}

int32_t CRenderSystem::GetDefaultDisplayModeIndex() { return GetDefaultDisplayMode(); }

}  // namespace engine::render
