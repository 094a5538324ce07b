// Node matrices and per-frame update of CSceneEffectCurveModels.
#include "engine/scene/effects/SceneEffectCurveModels.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/EffectParamNames.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/spatial/Sphere.h"
#include "graphics/models/Model.h"

using base::math::CMatrix4x4;
using engine::render::CRenderEffectCurveModels;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

// Drives a render effect that repeats a model along a row of node matrices. The item keeps no
// nodes of its own: it checks indices and passes counts, matrices and colour through to the
// effect. Each visible update advances the effect first and then takes its bounds as the item's
// sphere. m_pItem is the owning handle and m_pEffect a typed view of the same object, so only
// m_pItem is released and deleted.
CSceneEffectCurveModels::CSceneEffectCurveModels()
    : CSceneEffectCurveModels(engine::render::CRenderSystem::CreateRenderEffectCurveModels()) {}

CSceneEffectCurveModels::CSceneEffectCurveModels(IRenderItem* pRenderEffect) : m_pItem(pRenderEffect) {
    AddInterface("CSceneEffectCurveModels", static_cast<CSceneEffectCurveModels*>(this));
    if (pRenderEffect != nullptr) {
        m_pEffect = static_cast<CRenderEffectCurveModels*>(pRenderEffect->GetInterface("CRenderEffectCurveModels"));
    }
}

CSceneEffectCurveModels::~CSceneEffectCurveModels() {
    // No render effect when its allocation failed; here and below the effect then shows nothing.
    if (m_pItem == nullptr) return;
    m_pItem->ReleaseGfxItem();
    base::mem::Delete(m_pItem);
}

void CSceneEffectCurveModels::OnResourceSet() {
    if (m_pEffect != nullptr) m_pEffect->LoadResource(m_pResource);
    // Bounds are not read at load; the zero radius stands until a visible update fetches them from
    // the effect.
    m_sphere.SetRadius(0.0f);
    WriteRecordSphere();
}

int CSceneEffectCurveModels::GetPointCount() {
    return m_pEffect != nullptr ? static_cast<int>(m_pEffect->GetControlPointCount()) : 0;
}

void CSceneEffectCurveModels::SetCurveNodes(unsigned uCount, int iParam, float fValue) {
    if (m_pEffect == nullptr) return;
    // A negative iParam is raised to 0 before the cast, since -1 cast straight to uint32_t would
    // become 4294967295.
    m_pEffect->Setup(uCount, iParam > 0 ? static_cast<uint32_t>(iParam) : 0u, fValue);
}

void CSceneEffectCurveModels::GetCurveNodeMatrix(unsigned uIndex, CMatrix4x4& out) {
    if (m_pEffect != nullptr && uIndex < m_pEffect->GetControlPointCount()) m_pEffect->GetControlPoint(uIndex, out);
}

void CSceneEffectCurveModels::SetCurveNodeMatrix(unsigned uIndex, const CMatrix4x4& m) {
    // With 4 nodes the valid indices are 0 to 3. A matrix for a node that does not exist yet is
    // dropped, so SetCurveNodes has to come first.
    if (m_pEffect != nullptr && uIndex < m_pEffect->GetControlPointCount()) m_pEffect->SetControlPoint(uIndex, m);
}

void CSceneEffectCurveModels::SetColor(const engine::spatial::CColor& colour) {
    // The colour is not remembered here, so one set before the link model exists is lost and must
    // be set again.
    if (m_pEffect == nullptr || m_pEffect->GetModel() == nullptr) return;
    const float afColour[4] = {colour.r, colour.g, colour.b, colour.a};
    m_pEffect->GetModel()->SetConstantColor(0, engine::render::EffectParamNames.color, afColour);
}

void CSceneEffectCurveModels::OnTransformUpdated(float fTime) {
    if (!IsVisible()) return;
    UpdateEffect(fTime, false);
    if (m_pEffect == nullptr) return;
    m_pEffect->Update(fTime);
    engine::spatial::CSphere sphere;
    // Read after Update, so that the sphere belongs to this frame's links.
    m_pEffect->GetBoundingSphere(sphere);
    m_sphere.Set(sphere);
    WriteRecordSphere();
}

void CSceneEffectCurveModels::SetVisible(bool bVisible) {
    // IsVisible must be asked before the base call changes it. Hiding an already hidden effect
    // leaves the links alone.
    if (!bVisible && IsVisible() && m_pEffect != nullptr) m_pEffect->ClearLinks();
    CSceneItem::SetVisible(bVisible);
}

void CSceneEffectCurveModels::Deactivate() {
    if (m_pItem != nullptr) m_pItem->ReleaseGfxItem();
}

void CSceneEffectCurveModels::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pItem != nullptr) out.PushBack(m_pItem);
}

}  // namespace engine::scene::sceneItems
