// Shadow camera fits and the shadow map fill of CShadowFillService.
#include "engine/render/shadow/ShadowFillService.h"

#include <cmath>

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/IRenderLight.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightSpot.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/spatial/DegToRad.h"
#include "engine/spatial/Range3f.h"
#include "engine/spatial/Sphere.h"
#include "graphics/camera/Camera.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "window/ScreenSizes.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace engine::render::services {

namespace {

// The fits' near plane, and the far plane of a spot light without a usable radius.
constexpr float kFitNear = 50.0f;
constexpr float kSpotFarWithoutRadius = 50000.0f;
// Half the shadow map's size: the orthographic box of the directional fit.
constexpr float kOrthoHalfSize = static_cast<float>(CShadowFillService::kShadowMapWidth) / 2.0f;
// A caster's cube has this half-size per unit of its bounding radius.
constexpr float kCasterCubeScale = 0.7f;
// The pass kind of the fill: depth as colour, back faces.
constexpr uint32_t kFillPassKind = 2;

// The world matrix of a caster: the first of its model's instance matrices.
CMatrix4x4 WorldMatrixOf(IRenderItem& item) {
    const auto* pModel = dynamic_cast<const qvapi::geom::CModel*>(item.GetGfxItem());
    if (pModel == nullptr || pModel->m_matrices.GetCount() == 0) return CMatrix4x4();
    return pModel->m_matrices[0];
}

void IncludeCorners(engine::spatial::CRange3f& box, const CMatrix4x4& m, const CVector3D& lo, const CVector3D& hi) {
    for (int i = 0; i < 8; ++i) {
        const CVector3D corner((i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z);
        box.Include(m.TransformPoint(corner));
    }
}

// The aspect of the shadow camera; the game area's when it is not positive.
float ShadowAspect() {
    const float k = CShadowFillService::kShadowAspect;
    if (k > 0.0f) return k;
    const float a = GetAreaAspectRatio();
    return a > 0.0f ? a : 1.0f;
}

// view = Scale(1 / k, k, 1) view: the aspect the renderer applies to every view.
CMatrix4x4 AspectScaled(const CMatrix4x4& view, float k) {
    CMatrix4x4 scaled = view;
    scaled.Scale(1.0f / k, k, 1.0f);
    return scaled;
}

// A view from eye to target; up is y unless the view looks along it, then z.
void LookAt(CMatrix4x4& view, const CVector3D& eye, const CVector3D& target) {
    CVector3D up(0.0f, 1.0f, 0.0f);
    const CVector3D f = (target - eye).GetNormalized();
    if (std::fabs(f.Dot(up)) > 0.999f) up = CVector3D(0.0f, 0.0f, 1.0f);
    view.SetLookAt(eye, target, up);
}

// 1 / span, or 1 (no change) for a span of 0 or one that is not a number.
float InverseOr1(float fSpan) {
    const float f = 1.0f / fSpan;
    return std::isfinite(f) ? f : 1.0f;
}

}  // namespace

void CShadowFillService::Init() {
    m_pShadowLight = nullptr;
    m_pShadowCamera = base::mem::New<qvapi::camera::CCamera>(base::mem::E_ALLOC_GRX, kShadowAspect);
    if (m_pShadowCamera != nullptr) {
        m_pShadowCamera->OnCreated();
        qvapi::item::CGfxItemManager::GetInstance()->Register(m_pShadowCamera);
        m_pShadowCamera->m_fAspect = kShadowAspect;
    }
}

void CShadowFillService::Shutdown() {
    m_pShadowLight = nullptr;
    if (m_pShadowCamera != nullptr) qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pShadowCamera);
    m_pShadowCamera = nullptr;
    if (m_pShadowMap != nullptr) qvapi::windx9::FreeRenderTarget(m_pShadowMap);
    m_pShadowMap = nullptr;
    m_bEnabled = 0;
}

bool CShadowFillService::FitShadowCamera(const TItemList& casters) {
    if (m_pShadowCamera == nullptr || m_pShadowLight == nullptr) return false;  // not started, or no shadow light set
    m_pShadowCamera->m_bOrthographic = 0;
    m_fNear = 0.0f;
    m_fFar = 1.0f;
    switch (m_pShadowLight->GetKind()) {
        case E_RENDER_KIND_LIGHT_DIRECTIONAL: return FitDirectional(casters);
        case E_RENDER_KIND_LIGHT_SPOT: return FitSpot();
        default: return false;
    }
}

bool CShadowFillService::FitDirectional(const TItemList& casters) {
    auto* pLight = static_cast<CRenderLightDirectional*>(m_pShadowLight->GetInterface("CRenderLightDirectional"));
    if (pLight == nullptr) return false;  // the shadow light is of another kind
    m_pShadowCamera->m_bOrthographic = 1;

    engine::spatial::CRange3f box;
    for (IRenderItem* pItem : casters) {
        if (pItem == nullptr || pItem->GetCategory() != E_RENDER_CATEGORY_MODEL) continue;
        engine::spatial::CSphere sphere;
        pItem->GetBoundingSphere(sphere);
        const float h = kCasterCubeScale * sphere.GetRadius();
        IncludeCorners(box, WorldMatrixOf(*pItem), CVector3D(-h, -h, -h), CVector3D(h, h, h));
    }
    const float fExtent = box.GetMaxLength();
    if (!(fExtent > 0.0f)) return false;

    m_fNear = kFitNear;
    m_fFar = fExtent * 2.0f + kFitNear;
    if (!(m_fFar > kFitNear)) m_fFar = kFitNear + 1.0f;

    CVector3D d;
    pLight->GetDirection(d);
    const CVector3D target = box.GetCenter() - d * (fExtent * 0.5f);
    const CVector3D eye = target + d * kFitNear;
    CMatrix4x4 view;
    LookAt(view, eye, target);
    const CMatrix4x4 scaledView = AspectScaled(view, ShadowAspect());

    CMatrix4x4 projection;
    projection.SetOrthographic(-kOrthoHalfSize, kOrthoHalfSize, -kOrthoHalfSize, kOrthoHalfSize, m_fNear, m_fFar);
    CMatrix4x4 toClip;
    CMatrix4x4::Multiply(toClip, projection, scaledView);
    engine::spatial::CRange3f clip;
    IncludeCorners(clip, toClip, box.GetMin(), box.GetMax());
    const CVector3D lo = clip.GetMin();
    const CVector3D hi = clip.GetMax();
    const float fDepthScale = InverseOr1(std::fabs(hi.z - lo.z + 10.0f));
    projection.Scale(InverseOr1(std::fabs(hi.x - lo.x) * 0.5f), InverseOr1(std::fabs(hi.y - lo.y) * 0.5f), fDepthScale);
    // The eye sits 50 in front of the box's far side, so the whole box lies nearer than
    // the near plane, at depths below 0 that the device clips. Moving the nearest
    // corner to depth 0 keeps every caster inside the map's depth range.
    CMatrix4x4 toFront;
    toFront.SetTranslation(0.0f, 0.0f, -lo.z * fDepthScale);
    CMatrix4x4::Multiply(projection, toFront, projection);
    CMatrix4x4::Multiply(m_lightMatrix, projection, scaledView);

    // The renderer applies the aspect to the view itself (the camera is orthographic: no depth fix-up).
    m_pShadowCamera->m_view = view;
    m_pShadowCamera->m_projection = projection;
    m_pShadowCamera->m_position = eye;
    return true;
}

bool CShadowFillService::FitSpot() {
    auto* pLight = static_cast<CRenderLightSpot*>(m_pShadowLight->GetInterface("CRenderLightSpot"));
    if (pLight == nullptr) return false;  // the shadow light is of another kind
    const float fFov = engine::spatial::DegToRad(pLight->GetMaxAttenuationAngle());
    const float fAspect = ShadowAspect();
    float fFar = pLight->GetRadiusMaxAttenuation();
    if (fFar < kFitNear) fFar = kSpotFarWithoutRadius;
    // A cone of no angle has no projection.
    if (!qvapi::camera::IsPerspectiveUsable(fFov, fAspect, kFitNear, fFar)) return false;
    m_fNear = kFitNear;
    m_fFar = fFar;

    CVector3D eye;
    CVector3D d;
    pLight->GetPosition(eye);
    pLight->GetDirection(d);
    CMatrix4x4 view;
    LookAt(view, eye, eye + d);

    CMatrix4x4 projection;
    projection.SetPerspective(fFov, fAspect, m_fNear, m_fFar);
    // The light matrix takes the depth fix-up the renderer gives every perspective camera.
    CMatrix4x4 fixed = projection;
    fixed.m_af[10] = 1.0f - 2.0f * projection.m_af[10];
    fixed.m_af[11] = -2.0f * projection.m_af[14];
    fixed.m_af[14] = -1.0f;
    CMatrix4x4::Multiply(m_lightMatrix, fixed, AspectScaled(view, fAspect));

    m_pShadowCamera->m_view = view;
    m_pShadowCamera->m_projection = projection;
    m_pShadowCamera->m_position = eye;
    return true;
}

void CShadowFillService::Fill(CRenderCamera* pCamera, const TItemList& casters) {
    if (!CRenderSystem::GetInstance()->CheckDevice()) return;
    // Nothing to fill: off, no casters, no camera or no shadow light this frame.
    if (m_bEnabled == 0 || casters.GetCount() == 0 || pCamera == nullptr || m_pShadowLight == nullptr) return;
    // A fit that stops leaves the camera's last view: the fill goes on with it.
    FitShadowCamera(casters);
    if (m_pShadowCamera == nullptr) return;  // memory was exhausted when the service made it
    // The map is made when a shadow is first drawn.
    if (m_pShadowMap == nullptr)
        qvapi::windx9::AllocRenderTarget(kShadowMapWidth, kShadowMapHeight, kShadowMapFormat, &m_pShadowMap);
    if (m_pShadowMap == nullptr) return;  // the driver refused the map: no shadow

    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    // The outermost rows and columns are never drawn: they keep the clear value.
    SRenderViewport viewport;
    viewport.uX = 1;
    viewport.uY = 1;
    viewport.uWidth = kShadowMapWidth - 2;
    viewport.uHeight = kShadowMapHeight - 2;
    viewport.fMinDepth = 0.0f;
    viewport.fMaxDepth = 1.0f;
    pSystem->PushRenderTarget(m_pShadowMap);
    pSystem->SetPassKind(kFillPassKind, nullptr, nullptr, nullptr);
    pSystem->SetClearDepth(1.0f);
    pSystem->SetClearColor(1.0f, 1.0f, 1.0f);
    pSystem->SetClearFlags(true, true);
    // Binding the target made the whole map the device's viewport: the clear covers the border too.
    pSystem->Clear();
    pSystem->BeginPass(viewport);
    pSystem->SetCamera(nullptr, m_pShadowCamera);
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    pLists->CollectRenderables(kCasterCategoryMask, casters, kCasterKindMask);
    pLists->DrawRenderables(TRenderable::kMaskOpaque, true);
    pSystem->EndPass();
    pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
    pSystem->PopRenderTarget();
}

void CShadowFillService::Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items,
                              const d3d9::D3DVIEWPORT9&, bool, bool, float, float, float, float) {
    auto* pRenderCamera =
        pCamera != nullptr ? static_cast<CRenderCamera*>(pCamera->GetInterface("CRenderCamera")) : nullptr;
    Fill(pRenderCamera, items);
}

void CShadowFillService::SetOption(const base::global::CStrId&, const float*) {}

}  // namespace engine::render::services
