// Placement, ticks and intensity of CSceneEffectLight.
#include "engine/scene/effects/SceneEffectLight.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/lights/RenderLight.h"
#include "engine/spatial/Sphere.h"

using base::math::CVector3D;
using engine::render::CRenderLight;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

// Lets an omni render light live as a scene effect. Loading a resource places the item at the
// light's centre; from then on the item leads, and each visible update moves the light to the
// item's world position and takes back its bounds. The light's animation runs in fixed steps, fed
// from time gathered in m_fTickTime.
CSceneEffectLight::CSceneEffectLight()
    : CSceneEffectLight(engine::render::CRenderSystem::CreateRenderLightOmni(base::global::CStrId())) {}

CSceneEffectLight::CSceneEffectLight(IRenderItem* pRenderLight) : m_pItem(pRenderLight) {
    AddInterface("CSceneEffectLight", static_cast<CSceneEffectLight*>(this));
    if (pRenderLight != nullptr) m_pLight = static_cast<CRenderLight*>(pRenderLight->GetInterface("CRenderLight"));
}

CSceneEffectLight::~CSceneEffectLight() {
    // No render light when its allocation failed; here and below the effect then lights nothing.
    if (m_pItem == nullptr) return;
    m_pItem->ReleaseGfxItem();
    base::mem::Delete(m_pItem);
}

void CSceneEffectLight::OnResourceSet() {
    if (m_pLight == nullptr) return;
    m_pLight->LoadResource(m_pResource);
    engine::spatial::CSphere sphere;
    m_pLight->GetBoundingSphere(sphere);
    SetBoundingSphere(sphere);
    m_pLight->SetLightGroupMask(kLightMask);
    // Updates move the light to the item's position, so the item has to start at the loaded centre
    // or the light would jump away from it.
    SetPosition(sphere.GetCenter());
}

void CSceneEffectLight::SetAlpha(float fAlpha) {
    CSceneEffect::SetAlpha(fAlpha);
    // The alpha is passed on without clamping, so a value above 1 gives an intensity above 1.
    if (m_pLight != nullptr) m_pLight->SetIntensity(fAlpha);
}

void CSceneEffectLight::OnTransformUpdated(float fTime) {
    // The frame's dt: the light ticks at real time, also in slow motion.
    if (!IsVisible()) return;
    UpdateEffect(fTime, false);
    if (m_pLight == nullptr) return;
    CVector3D p;
    m_pLight->SetPosition(GetWorldPosition(p));
    // The bounds are read after the move, so they surround the light's new place.
    m_pLight->GetBoundingSphere(m_sphere);
    SyncCacheRecord();
    m_fTickTime += fTime;
    // Whole steps are taken and the rest is kept. From 0, an fTime of 0.08 gives two steps and
    // leaves about 0.0133 for the next frame.
    while (m_fTickTime > kTickTime) {
        m_fTickTime -= kTickTime;
        // Time is used up even while not ticking, so a light that comes back into view does not
        // run through a backlog of steps.
        if (m_bTicking) m_pLight->Update(kTickTime);
    }
}

void CSceneEffectLight::Activate() {
    if (m_pLight != nullptr) m_pLight->SetEnabled(true);
}

void CSceneEffectLight::Deactivate() {
    if (m_pItem != nullptr) m_pItem->ReleaseGfxItem();
}

void CSceneEffectLight::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pItem != nullptr) out.PushBack(m_pItem);
}

bool CSceneEffectLight::GetBoundingSphere(engine::spatial::CSphere& out) {
    out.Set(m_sphere);
    return true;
}

void CSceneEffectLight::SetInView(bool bInView) {
    CSceneItem::SetInView(bInView);
    m_bTicking = bInView || !IsCullingEnabled();
}

// A light that has been disabled counts as finished even with life left; Activate enables it
// again.
bool CSceneEffectLight::IsActive() { return m_fLife > 0.0f && m_pLight != nullptr && m_pLight->IsEnabled(); }

}  // namespace engine::scene::sceneItems
