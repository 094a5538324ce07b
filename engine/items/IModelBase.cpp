// IModelBase: forwards to the scene model.
#include "engine/items/IModelBase.h"

#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/spatial/Sphere.h"

namespace engine::items {

void IModelBase::Release() {
    IPlaceableItem::Release();
    if (m_pSceneItem != nullptr) m_pSceneItem->Deactivate();
}

void IModelBase::OnResourceSet() {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetResource(m_pResource);
}

void IModelBase::OnOrderSet() {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetOrder(m_iOrder);
}

void IModelBase::SetRenderable(bool bRenderable) {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetRenderable(bRenderable);
}

bool IModelBase::IsRenderable() { return m_pSceneItem != nullptr && m_pSceneItem->IsRenderable(); }

void IModelBase::SetRenderOption(bool bOption) {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetRenderOption(bOption);
}

bool IModelBase::GetRenderOption() { return m_pSceneItem != nullptr && m_pSceneItem->GetRenderOption(); }

bool IModelBase::IsCulled() { return m_pSceneItem != nullptr && !m_pSceneItem->IsInView(); }

void IModelBase::SetBoundingSphere(const engine::spatial::CSphere& sphere) {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetBoundingSphere(sphere);
}

bool IModelBase::GetBoundingSphere(engine::spatial::CSphere& out) {
    return m_pSceneItem != nullptr && m_pSceneItem->GetBoundingSphere(out);
}

}  // namespace engine::items
