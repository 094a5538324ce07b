// Parameters, bounds and the fixed-step update of CSceneLight.
#include "engine/scene/lights/SceneLight.h"

#include "engine/render/lights/IRenderLight.h"
#include "engine/spatial/Sphere.h"

using base::math::CVector3D;
using engine::spatial::CColor;
using engine::spatial::CSphere;

namespace engine::scene::sceneItems {

namespace {
// What a light without a render light reads as its colours.
constexpr CColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
}  // namespace

// Connects a scene node to a render light and passes light parameters straight through to it,
// keeping no copies here. A derived class attaches the render light with SetRenderLight and
// remains its owner. Transform updates run through UpdateLight, which refreshes the node, turns
// elapsed time into fixed animation steps and, when asked, takes the render light's bounds back
// into the item's sphere and cache record.
CSceneLight::CSceneLight() { AddInterface("CSceneLight", static_cast<CSceneLight*>(this)); }

// Runs from SetResource after the pointer is stored, so GetResource already gives the new one.
void CSceneLight::OnResourceSet() {
    if (m_pRenderLight != nullptr) m_pRenderLight->LoadResource(GetResource());
}

void CSceneLight::SetRenderLightFlag(bool bFlag) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetEnabled(bFlag);
}

bool CSceneLight::GetRenderLightFlag() { return m_pRenderLight != nullptr && m_pRenderLight->IsEnabled(); }

// Changes only the render light's visibility; the node's own visible flag and the cache record
// stay as they are.
void CSceneLight::Activate() {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetVisible(true);
}

void CSceneLight::Deactivate() {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetVisible(false);
}

// Adds at most one item, which is what BindCacheRecord needs to put the render light into the
// record.
void CSceneLight::CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) {
    if (m_pRenderLight != nullptr) out.PushBack(m_pRenderLight);
}

// This flag is the render light's shadow casting, separate from the enabled flag and from the
// visibility that Activate sets.
void CSceneLight::SetLightFlag(bool bFlag) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetCastsShadows(bFlag);
}

bool CSceneLight::GetLightFlag() { return m_pRenderLight != nullptr && m_pRenderLight->GetCastsShadows(); }

void CSceneLight::SetAnimationTime(float fTime) {
    // No render light when its allocation failed; here and below the light then does nothing.
    if (m_pRenderLight == nullptr) return;
    // The next scene update must process the node.
    m_bDirty = true;
    // UpdateLight goes on stepping the render light, so its speed is set to zero for the chosen
    // time to hold.
    m_pRenderLight->SetAnimationSpeed(0.0f);
    m_pRenderLight->SetAnimationTime(fTime);
}

float CSceneLight::GetAnimationTime() { return m_pRenderLight != nullptr ? m_pRenderLight->GetAnimationTime() : 0.0f; }

void CSceneLight::SetLightMask(uint32_t uMask) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetLightGroupMask(uMask);
}

uint32_t CSceneLight::GetLightMask() { return m_pRenderLight != nullptr ? m_pRenderLight->GetLightGroupMask() : 0u; }

void CSceneLight::AddLightMaskBit(int iBit) {
    if (m_pRenderLight != nullptr) m_pRenderLight->EnableLightGroup(iBit);
}

void CSceneLight::RemoveLightMaskBit(int iBit) {
    if (m_pRenderLight != nullptr) m_pRenderLight->DisableLightGroup(iBit);
}

bool CSceneLight::HasLightMaskBit(int iBit) {
    return m_pRenderLight != nullptr && m_pRenderLight->IsLightGroupEnabled(iBit);
}

void CSceneLight::SetFactor(float fFactor) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetIntensity(fFactor);
}

float CSceneLight::GetFactor() { return m_pRenderLight != nullptr ? m_pRenderLight->GetIntensity() : 0.0f; }

// The render light's second colour is the light's colour 0, its first colour 1.
void CSceneLight::SetColor0(const CColor& c) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetSecondColor(c);
}

void CSceneLight::SetColor1(const CColor& c) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetColor(c);
}

void CSceneLight::SetColor2(const CColor& c) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetThirdColor(c);
}

void CSceneLight::SetColor3(const CColor& c) {
    if (m_pRenderLight != nullptr) m_pRenderLight->SetFourthColor(c);
}

CColor CSceneLight::GetColor0() {
    // White is the answer when there is no render light to fill in the colour.
    CColor c = kWhite;
    if (m_pRenderLight != nullptr) m_pRenderLight->GetSecondColor(c);
    return c;
}

CColor CSceneLight::GetColor1() {
    CColor c = kWhite;
    if (m_pRenderLight != nullptr) m_pRenderLight->GetColor(c);
    return c;
}

// Colours 2 and 3 map in order to the third and fourth; only 0 and 1 are crossed.
CColor CSceneLight::GetColor2() {
    CColor c = kWhite;
    if (m_pRenderLight != nullptr) m_pRenderLight->GetThirdColor(c);
    return c;
}

CColor CSceneLight::GetColor3() {
    CColor c = kWhite;
    if (m_pRenderLight != nullptr) m_pRenderLight->GetFourthColor(c);
    return c;
}

bool CSceneLight::IsLit() { return m_pRenderLight != nullptr && m_pRenderLight->IsLit(); }

// The base versions are called by name, so overrides in derived lights do not run. Moving the node
// also sets the sphere's centre, so the sync comes last.
void CSceneLight::RefreshBounds(bool bMoveNode) {
    if (m_pRenderLight == nullptr) return;
    CSphere sphere;
    m_pRenderLight->GetBoundingSphere(sphere);
    CSceneItem::SetBoundingSphere(sphere);
    if (bMoveNode) CSceneItem::SetPosition(sphere.GetCenter());
    SyncCacheRecord();
}

void CSceneLight::OnTransformUpdated(float fTime) { UpdateLight(fTime, false, true); }

void CSceneLight::UpdateLight(float fTime, bool bFollowNode, bool bTakeBounds) {
    // A light that is not updatable still passes with time 0, which refreshes its transform
    // without adding animation time.
    if (!IsVisible() || (!IsUpdatable() && fTime > 0.0f)) return;
    if (bFollowNode && m_pRenderLight != nullptr) {
        CVector3D world;
        m_pRenderLight->SetPosition(GetWorldPosition(world));
    }
    // Puts the sphere's centre at the node's world position; RefreshBounds replaces it below when
    // bounds are taken.
    CSceneItem::OnTransformUpdated(fTime);
    m_fStepAccumulator += fTime;
    // Time short of a step is carried to the next call. From an empty accumulator, 0.08 gives two
    // steps and leaves about 0.0133.
    while (m_fStepAccumulator > kStepTime) {
        const float fLeft = m_fStepAccumulator - kStepTime;
        // Also ends the loop for finite sums so large that taking off a step rounds back to the
        // same float, as happens above 1048576, where floats lie 0.125 apart.
        if (!(fLeft < m_fStepAccumulator)) {
            // An infinite time cannot be stepped away.
            m_fStepAccumulator = 0.0f;
            break;
        }
        m_fStepAccumulator = fLeft;
        if (m_pRenderLight != nullptr) m_pRenderLight->Update(kStepTime);
    }
    // Taken after the steps, so the bounds match the render light's latest state.
    if (bTakeBounds) RefreshBounds(false);
}

}  // namespace engine::scene::sceneItems
