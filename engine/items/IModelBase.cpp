// IModelBase: forwards to the scene model.
#include "engine/items/IModelBase.h"

#include "engine/items/IAnimation.h"
#include "engine/render/model/IRenderModelSkeletal.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/models/SceneModel.h"
#include "engine/spatial/Sphere.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::scene::sceneItems::CSceneModel;
using engine::spatial::CColor;

namespace engine::items {

// Looked up afresh on each call, so the result follows m_pSceneItem. The cast is right only while
// the object registers a CSceneModel under kInterfaceName. Callers must test for null, which means
// either no scene item or one without that interface.
CSceneModel* IModelBase::GetSceneModel() {
    if (m_pSceneItem == nullptr) return nullptr;
    return static_cast<CSceneModel*>(m_pSceneItem->GetInterface(CSceneModel::kInterfaceName));
}

// The scene item is read again after the placeable release, so Deactivate runs only if that step
// left the pointer set. The pointer is not cleared here.
void IModelBase::Release() {
    IPlaceableItem::Release();
    if (m_pSceneItem != nullptr) m_pSceneItem->Deactivate();
}

// Runs from IItem::SetResource after m_pResource is stored, so the scene item gets the new
// resource, or null when it was set to null. Without a scene item the resource stays in the handle
// only.
void IModelBase::OnResourceSet() {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetResource(m_pResource);
}

// Reached through IItem::SetOrder: SetOrder(5) first stores 5 in m_iOrder, then this passes that 5
// on.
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

// False has two meanings here: the item is in view, or there is no scene item at all. Plain
// negation of IsInView would not cover the second case.
bool IModelBase::IsCulled() { return m_pSceneItem != nullptr && !m_pSceneItem->IsInView(); }

void IModelBase::SetBoundingSphere(const engine::spatial::CSphere& sphere) {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetBoundingSphere(sphere);
}

bool IModelBase::GetBoundingSphere(engine::spatial::CSphere& out) {
    return m_pSceneItem != nullptr && m_pSceneItem->GetBoundingSphere(out);
}

// The operations from here on, unlike those above, go through GetSceneModel, so they also do
// nothing when a scene item exists but offers no CSceneModel interface.
void IModelBase::SetRenderFlag1(bool bFlag) {
    if (CSceneModel* p = GetSceneModel()) p->SetRenderFlag1(bFlag);
}

bool IModelBase::GetRenderFlag1() {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->GetRenderFlag1();
}

void IModelBase::SetRenderFlag2(bool bFlag) {
    if (CSceneModel* p = GetSceneModel()) p->SetRenderFlag2(bFlag);
}

bool IModelBase::GetRenderFlag2() {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->GetRenderFlag2();
}

void IModelBase::SetRenderGroup(uint32_t uGroup) {
    if (CSceneModel* p = GetSceneModel()) p->SetRenderGroup(uGroup);
}

// An answer of 0 can be group 0 or a missing scene model; callers cannot tell them apart.
uint32_t IModelBase::GetRenderGroup() {
    CSceneModel* p = GetSceneModel();
    return p != nullptr ? p->GetRenderGroup() : 0u;
}

// The animation receives the render item, not this handle. All three pointers are needed at the
// time of the call: a binding asked for before the render item exists is dropped, not remembered
// for later.
void IModelBase::BindAnimation(IAnimation* pAnimation) {
    CSceneModel* p = GetSceneModel();
    if (pAnimation == nullptr || p == nullptr || p->GetRenderItem() == nullptr) return;
    pAnimation->BindRenderModel(p->GetRenderItem());
}

bool IModelBase::SetMaterialProperty(CStrId material, CStrId property, const CColor& colour) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->SetMaterialProperty(material, property, colour);
}

// False can mean no scene model or a refusal by the scene model itself. In the first case the call
// is never made and out keeps the caller's value.
bool IModelBase::GetMaterialProperty(CStrId material, CStrId property, CColor& out) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->GetMaterialProperty(material, property, out);
}

bool IModelBase::SetColorOverride(CStrId property, const CColor& colour) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->SetColorOverride(property, colour);
}

bool IModelBase::GetColorOverride(CStrId property, CColor& out) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->GetColorOverride(property, out);
}

bool IModelBase::SetMaterialPropertyTransition(CStrId material, CStrId property, const CColor& from, const CColor& to,
                                               float fSeconds) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->SetMaterialPropertyTransition(material, property, from, to, fSeconds);
}

bool IModelBase::SetMaterialPropertyTransitionFromCurrent(CStrId material, CStrId property, const CColor& to,
                                                          float fSeconds) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->SetMaterialPropertyTransitionFromCurrent(material, property, to, fSeconds);
}

// Chooses between an immediate set and a timed fade. The negated comparison also catches NaN, for
// which any ordering test is false: 0, -1 and NaN all set the colour at once, while 0.5 starts a
// half-second fade.
bool IModelBase::BlendMaterialProperty(CStrId material, CStrId property, const CColor& colour, float fSeconds) {
    CSceneModel* p = GetSceneModel();
    if (p == nullptr) return false;
    // The render model never ends a fade of no time.
    if (!(fSeconds > 0.0f)) return p->SetMaterialProperty(material, property, colour);
    return p->SetMaterialPropertyTransitionFromCurrent(material, property, colour, fSeconds);
}

void IModelBase::ResetRenderState() {
    CSceneModel* p = GetSceneModel();
    if (p != nullptr && p->GetRenderItem() != nullptr) p->GetRenderItem()->Refresh();
}

// The switch lives in the render model and no copy is kept in the handle, so a call made while
// there is no render model has no later effect.
void IModelBase::SetCompositeLightEnabled(bool bEnabled) {
    CSceneModel* p = GetSceneModel();
    if (p != nullptr && p->GetRenderModel() != nullptr) p->GetRenderModel()->SetUsesLightRig(bEnabled);
}

bool IModelBase::IsCompositeLightEnabled() {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->GetRenderModel() != nullptr && p->GetRenderModel()->UsesLightRig();
}

// Only a render item that answers to the skeletal interface takes the name; for others it is
// dropped silently. The string and the cast type must stay in step, since the cast itself checks
// nothing.
void IModelBase::SetCompositeLightName(CStrId name) {
    CSceneModel* p = GetSceneModel();
    if (p == nullptr || p->GetRenderItem() == nullptr) return;
    auto* pSkeletal =
        static_cast<engine::render::IRenderModelSkeletal*>(p->GetRenderItem()->GetInterface("IRenderModelSkeletal"));
    if (pSkeletal != nullptr) pSkeletal->SetReferenceNode(name);
}

bool IModelBase::SetColorOverrideTransition(CStrId property, const CColor& from, const CColor& to, float fSeconds) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->SetColorOverrideTransition(property, from, to, fSeconds);
}

bool IModelBase::SetColorOverrideTransitionFromCurrent(CStrId property, const CColor& to, float fSeconds) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->SetColorOverrideTransitionFromCurrent(property, to, fSeconds);
}

// The return value tells whether the flag could be read, not whether the group is visible. Check
// it before using bVisible, which stays as it was when there is no scene model.
bool IModelBase::GetMeshGroupVisible(CStrId group, bool& bVisible) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->GetMeshGroupVisible(group, bVisible);
}

bool IModelBase::SetMeshGroupVisible(CStrId group, bool bVisible) {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->SetMeshGroupVisible(group, bVisible);
}

bool IModelBase::GetTargetFlag() {
    CSceneModel* p = GetSceneModel();
    return p != nullptr && p->GetTargetFlag();
}

void IModelBase::SetTargetFlag(bool bFlag) {
    if (CSceneModel* p = GetSceneModel()) p->SetTargetFlag(bFlag);
}

void IModelBase::SetTargetVectors(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& d) {
    if (CSceneModel* p = GetSceneModel()) p->SetTargetVectors(a, b, c, d);
}

// There is no return value to signal a missing scene model, and the four outputs are then left
// untouched, so callers should initialise them first.
void IModelBase::GetTargetVectors(CVector3D& a, CVector3D& b, CVector3D& c, CVector3D& d) {
    if (CSceneModel* p = GetSceneModel()) p->GetTargetVectors(a, b, c, d);
}

}  // namespace engine::items
