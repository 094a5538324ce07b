// Resource, alpha and per-frame placement of CSceneEffectModel.
#include "engine/scene/effects/SceneEffectModel.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/EffectParamNames.h"
#include "engine/render/model/RenderModel.h"
#include "engine/spatial/Sphere.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderModel;
using engine::render::IRenderItem;
using engine::spatial::CColor;

namespace engine::scene::sceneItems {

// Shows a render model as an effect whose settings come partly from its material. Loading takes
// the bounds, position, life and starting alpha from the resource; afterwards each update pushes
// the item's world placement into the model and advances it. Alpha is kept in the material's
// colour parameter, which is read, changed and written back so that the other channels survive.
CSceneEffectModel::CSceneEffectModel() : CSceneEffectModel(engine::render::CRenderSystem::CreateRenderModel()) {}

CSceneEffectModel::CSceneEffectModel(IRenderItem* pRenderModel) : m_pItem(pRenderModel) {
    AddInterface("CSceneEffectModel", static_cast<CSceneEffectModel*>(this));
    if (pRenderModel != nullptr) m_pModel = static_cast<CRenderModel*>(pRenderModel->GetInterface("CRenderModel"));
}

CSceneEffectModel::~CSceneEffectModel() {
    // No render effect when its allocation failed; here and below the effect then shows nothing.
    if (m_pItem == nullptr) return;
    m_pItem->ReleaseGfxItem();
    base::mem::Delete(m_pItem);
}

CColor CSceneEffectModel::ReadColour() {
    CColor colour(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_pModel == nullptr || !m_pModel->GetMaterialColor(0, engine::render::EffectParamNames.color, colour)) {
        // Whatever a failed read left in the colour is thrown away, so callers get opaque white
        // when there is no model or no such parameter.
        colour = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return colour;
}

void CSceneEffectModel::OnResourceSet() {
    if (m_pModel == nullptr) return;
    m_pModel->LoadResource(m_pResource);
    engine::spatial::CSphere sphere;
    m_pModel->GetBoundingSphere(sphere);
    SetBoundingSphere(sphere);
    SetPosition(sphere.GetCenter());
    float fValue = 0.0f;
    // Both material parameters are optional, and fValue is used only when its read succeeds.
    // Without a life parameter the life set earlier stays.
    if (m_pModel->GetMaterialParameters(engine::render::EffectParamNames.lifeTime, 1, &fValue)) SetLife(fValue);
    // A radius given by the material replaces the one from the model's bounds, so this must come
    // after SetBoundingSphere.
    if (m_pModel->GetMaterialParameters(engine::render::EffectParamNames.bSphereRadius, 1, &fValue)) {
        m_sphere.SetRadius(fValue);
        WriteRecordSphere();
    }
    // The member is set directly, not through SetAlpha, so loading does not write the colour back
    // to the material. The white fallback makes this 1.
    m_fAlpha = ReadColour().a;
    m_pModel->SetRenderFlag1(false);
    m_pModel->SetRenderFlag2(false);
}

void CSceneEffectModel::SetAlpha(float fAlpha) {
    CSceneEffect::SetAlpha(fAlpha);
    if (m_pModel == nullptr) return;
    CColor colour = ReadColour();
    // Only the material's alpha is clamped: 1.5 becomes 1 and -0.2 becomes 0, while the base class
    // receives the value as given.
    colour.a = fAlpha < 0.0f ? 0.0f : (fAlpha > 1.0f ? 1.0f : fAlpha);
    m_pModel->SetMaterialColor(0, engine::render::EffectParamNames.color, colour);
}

void CSceneEffectModel::SetColorOverride(const CStrId& property, const CColor& colour) {
    // If the property is the same colour parameter that SetAlpha uses, the next SetAlpha keeps
    // this red, green and blue but replaces the alpha.
    if (m_pModel != nullptr) m_pModel->SetMaterialColor(0, property, colour);
}

bool CSceneEffectModel::SetMeshGroupVisible(const CStrId& group, bool bVisible) {
    return m_pModel != nullptr && m_pModel->SetMeshVisible(group, bVisible);
}

void CSceneEffectModel::OnTransformUpdated(float fTime) {
    // The effect's clock runs before the visibility test, so it goes on while hidden, and a change
    // it makes to visibility counts in this same frame.
    UpdateEffect(fTime, false);
    if (!IsVisible() || m_pModel == nullptr) return;
    CVector3D p, r;
    GetWorldPosition(p);
    m_pModel->SetPositionAndRotation(p, GetWorldRotation(r));
    // Only the centre follows the item; the radius stays as loaded and must be large enough for
    // the model's animation.
    m_sphere.SetCenter(p);
    WriteRecordSphere();
    m_pModel->SetLeaf(false);
    // The model advances on scaled time, while UpdateEffect above was given the unscaled fTime.
    m_pModel->Update(ScaleTime(fTime));
}

void CSceneEffectModel::Deactivate() {
    if (m_pItem != nullptr) m_pItem->ReleaseGfxItem();
}

bool CSceneEffectModel::GetBoundingSphere(engine::spatial::CSphere& out) {
    out.Set(m_sphere);
    return true;
}

void CSceneEffectModel::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pItem != nullptr) out.PushBack(m_pItem);
}

}  // namespace engine::scene::sceneItems
