// Targets and value of CSceneEffectCustomMaterial.
#include "engine/scene/effects/SceneEffectCustomMaterial.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/scene/models/SceneModel.h"

using engine::render::CRenderEffectCustomMaterial;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

// Lays a custom material over the render models of chosen scene models. Targets are turned into
// render models and handed straight to the render effect; the item itself keeps no list of them.
// The alpha doubles as the effect's value, so SetAlpha writes it to both places and GetAlpha reads
// it back from the effect. Updates run only while the item is visible.
CSceneEffectCustomMaterial::CSceneEffectCustomMaterial()
    : CSceneEffectCustomMaterial(engine::render::CRenderSystem::CreateRenderEffectCustomMaterial()) {}

CSceneEffectCustomMaterial::CSceneEffectCustomMaterial(IRenderItem* pRenderEffect) : m_pItem(pRenderEffect) {
    AddInterface("CSceneEffectCustomMaterial", static_cast<CSceneEffectCustomMaterial*>(this));
    if (pRenderEffect != nullptr) {
        m_pEffect =
            static_cast<CRenderEffectCustomMaterial*>(pRenderEffect->GetInterface("CRenderEffectCustomMaterial"));
    }
    // Always drawn.
    SetCullingEnabled(false);
    SetInView(true);
}

CSceneEffectCustomMaterial::~CSceneEffectCustomMaterial() {
    if (m_pItem == nullptr) return;
    m_pItem->ReleaseGfxItem();
    base::mem::Delete(m_pItem);
}

void CSceneEffectCustomMaterial::OnResourceSet() {
    if (m_pEffect != nullptr) m_pEffect->LoadResource(m_pResource);
    // The sphere gets no size from the render effect, and the update does not change it either.
    // Drawing does not depend on it, as the constructor turns culling off.
    m_sphere.SetRadius(0.0f);
    WriteRecordSphere();
}

namespace {

// The render model of a scene model, or null for any other item.
IRenderItem* RenderModelOf(ISceneItem* pTarget) {
    if (pTarget == nullptr) return nullptr;
    // The interface lookup by name is what makes the cast valid: other kinds of item do not offer
    // "CSceneModel".
    auto* pModel = static_cast<CSceneModel*>(pTarget->GetInterface("CSceneModel"));
    return pModel != nullptr ? pModel->GetRenderModel() : nullptr;
}

}  // namespace

void CSceneEffectCustomMaterial::AddTarget(ISceneItem* pTarget) {
    IRenderItem* pModel = RenderModelOf(pTarget);
    if (m_pEffect != nullptr && pModel != nullptr) m_pEffect->AddModel(pModel);
}

void CSceneEffectCustomMaterial::RemoveTarget(ISceneItem* pTarget) {
    // The render model is looked up afresh, so the target must still be alive and still hold the
    // model it had in AddTarget.
    IRenderItem* pModel = RenderModelOf(pTarget);
    if (m_pEffect != nullptr && pModel != nullptr) m_pEffect->RemoveModel(pModel);
}

void CSceneEffectCustomMaterial::SetAlpha(float fAlpha) {
    CSceneEffect::SetAlpha(fAlpha);
    if (m_pEffect != nullptr) m_pEffect->SetValue(fAlpha);
}

// The answer comes from the render effect, not from the alpha stored by the base class. Without an
// effect it is 0 even after SetAlpha(0.5).
float CSceneEffectCustomMaterial::GetAlpha() { return m_pEffect != nullptr ? m_pEffect->GetValue() : 0.0f; }

void CSceneEffectCustomMaterial::OnTransformUpdated(float fTime) {
    if (!IsVisible()) return;
    UpdateEffect(fTime, false);
    if (m_pEffect != nullptr) m_pEffect->Update(fTime);
}

void CSceneEffectCustomMaterial::Deactivate() {
    if (m_pItem != nullptr) m_pItem->ReleaseGfxItem();
}

void CSceneEffectCustomMaterial::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pItem != nullptr) out.PushBack(m_pItem);
}

}  // namespace engine::scene::sceneItems
