// Targets and value of CSceneEffectCustomMaterial.
#include "engine/scene/effects/SceneEffectCustomMaterial.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"

using engine::render::CRenderEffectCustomMaterial;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

CSceneEffectCustomMaterial::CSceneEffectCustomMaterial()
    : CSceneEffectCustomMaterial(engine::render::CRenderSystem::CreateRenderEffectCustomMaterial()) {}

CSceneEffectCustomMaterial::CSceneEffectCustomMaterial(IRenderItem* pRenderEffect) : m_pItem(pRenderEffect) {
    AddInterface("CSceneEffectCustomMaterial", static_cast<CSceneEffectCustomMaterial*>(this));
    if (pRenderEffect != nullptr) {
        m_pEffect = static_cast<CRenderEffectCustomMaterial*>(pRenderEffect->GetInterface("CRenderEffectCustomMaterial"));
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
    m_sphere.SetRadius(0.0f);
    WriteRecordSphere();
}

// The target's render items; the render effect covers the one that is a render model.
void CSceneEffectCustomMaterial::AddTarget(ISceneItem* pTarget) {
    if (m_pEffect == nullptr || pTarget == nullptr) return;
    base::global::CRntVector<IRenderItem*> items;
    pTarget->CollectRenderItems(items);
    for (IRenderItem* pItem : items) m_pEffect->AddModel(pItem);
}

void CSceneEffectCustomMaterial::RemoveTarget(ISceneItem* pTarget) {
    if (m_pEffect == nullptr || pTarget == nullptr) return;
    base::global::CRntVector<IRenderItem*> items;
    pTarget->CollectRenderItems(items);
    for (IRenderItem* pItem : items) m_pEffect->RemoveModel(pItem);
}

void CSceneEffectCustomMaterial::SetAlpha(float fAlpha) {
    CSceneEffect::SetAlpha(fAlpha);
    if (m_pEffect != nullptr) m_pEffect->SetValue(fAlpha);
}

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
