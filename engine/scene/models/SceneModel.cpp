// Transform following, resource set-up and the by-name forwards of CSceneModel.
#include "engine/scene/models/SceneModel.h"

#include "base/mem/Memory.h"
#include "engine/render/effects/EffectParamNames.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/spatial/Sphere.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::IRenderItem;
using engine::render::IRenderModel;
using engine::spatial::CColor;
using engine::spatial::CSphere;

namespace engine::scene::sceneItems {

// Couples a scene item to the render model that draws it. The base class holds the scene-side
// state, and most setters update it first and then pass the value to the render model, if there is
// one. A render item enters through AdoptRenderItem, OnResourceSet fills it and derives sphere and
// position from it, and OnTransformUpdated then pushes the world placement and reads the sphere's
// centre back. Item and model pointers are two views of one object, so both are null-checked
// separately but only the item is deleted.
CSceneModel::CSceneModel() { AddInterface(kInterfaceName, static_cast<CSceneModel*>(this)); }

CSceneModel::~CSceneModel() {
    // No render model when its allocation failed; here and below nothing is drawn then.
    if (m_pRenderItem == nullptr) return;
    base::mem::Delete(m_pRenderItem);
    m_pRenderItem = nullptr;
    m_pRenderModel = nullptr;
}

// Overwrites the old pointer without deleting it, so it must be called only while no render item
// is held.
void CSceneModel::AdoptRenderItem(IRenderItem* pItem) {
    m_pRenderItem = pItem;
    m_pRenderModel = pItem != nullptr ? static_cast<IRenderModel*>(pItem->GetInterface("IRenderModel")) : nullptr;
}

// Releases only the graphics side; the render item itself stays owned until the destructor runs.
void CSceneModel::Deactivate() {
    if (m_pRenderItem != nullptr) m_pRenderItem->ReleaseGfxItem();
}

void CSceneModel::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pRenderItem != nullptr) out.PushBack(m_pRenderItem);
}

// The limit is strict: a radius of 0.00005 turns mesh culling off, exactly 0.0001 leaves it as it
// is.
void CSceneModel::SetBoundingSphere(const CSphere& sphere) {
    CSceneItem::SetBoundingSphere(sphere);
    if (sphere.GetRadius() < kMinBoundsRadius && m_pRenderModel != nullptr) m_pRenderModel->SetMeshCulling(false);
}

void CSceneModel::SetInView(bool bInView) {
    CSceneItem::SetInView(bInView);
    // With culling off, an item out of view stays drawable: false || !false gives true.
    if (m_pRenderModel != nullptr) m_pRenderModel->SetDrawable(bInView || !IsCullingEnabled());
}

// The render model gets the bare flag; the condition that the model is placed enters only through
// IsRenderable.
void CSceneModel::SetRenderable(bool bRenderable) {
    CSceneItem::SetRenderable(bRenderable);
    if (m_pRenderModel != nullptr) m_pRenderModel->SetRenderable(bRenderable);
}

void CSceneModel::OnResourceSet() {
    if (m_pRenderItem == nullptr) return;
    m_pRenderItem->LoadResource(m_pResource);
    CSphere sphere;
    m_pRenderItem->GetBoundingSphere(sphere);
    m_sphere.Set(sphere);
    m_pRenderItem->SetVisible(IsVisible());
    // Goes through SetPosition so the render model follows and the item counts as placed; without
    // this or another position, IsRenderable stays false.
    SetPosition(sphere.GetCenter());
    float fRadius = 0.0f;
    // A radius named in the resource replaces the computed one. It has to come before the record
    // is written, so that the record gets the final radius.
    if (GetNamedFloat(engine::render::EffectParamNames.bSphereRadius, fRadius)) m_sphere.SetRadius(fRadius);
    WriteRecordSphere();
}

void CSceneModel::SetPosition(const CVector3D& vPosition) {
    CSceneItem::SetPosition(vPosition);
    if (m_pRenderModel != nullptr) m_pRenderModel->SetPosition(vPosition);
    m_bPlaced = true;
}

void CSceneModel::SetRotation(const CVector3D& vRotation) {
    CSceneItem::SetRotation(vRotation);
    if (m_pRenderModel != nullptr) m_pRenderModel->SetRotation(vRotation);
}

void CSceneModel::SetUniformScale(float fScale) {
    CSceneItem::SetUniformScale(fScale);
    if (m_pRenderModel != nullptr) m_pRenderModel->SetScale(fScale);
}

void CSceneModel::SetVisible(bool bVisible) {
    CSceneItem::SetVisible(bVisible);
    // An item that is not updatable keeps the render item's former visibility, so a caller wanting
    // both must set visibility before turning updates off, as AddModels does.
    if (IsUpdatable() && m_pRenderItem != nullptr) m_pRenderItem->SetVisible(bVisible);
}

void CSceneModel::AddChild(engine::scene::sceneNodes::INode* pChild) {
    CSceneItem::AddChild(pChild);
    // Tested after the base call, so the flag follows the actual child count rather than the
    // request.
    if (m_iChildCount > 0) m_bLeaf = false;
}

void CSceneModel::RemoveChild(engine::scene::sceneNodes::INode* pChild) {
    CSceneItem::RemoveChild(pChild);
    if (m_iChildCount == 0) m_bLeaf = true;
}

void CSceneModel::OnTransformUpdated(float fTime) {
    // A hidden model skips everything below, including the cache record, so it must be made
    // visible before a direct call.
    if (!IsVisible()) return;
    // A direct call (time 0) may come before any update rebuilt the matrices.
    if (fTime == 0.0f && m_bDirty) {
        // The local matrix serves as the world matrix here, so no parent transform enters this
        // placement.
        RebuildMatrix(m_mLocal);
        m_mWorld = m_mLocal;
    }
    if (m_pRenderModel != nullptr) {
        CVector3D position;
        CVector3D rotation;
        m_pRenderModel->SetPositionAndRotation(GetWorldPosition(position), GetWorldRotation(rotation));
    }
    if (m_pRenderItem != nullptr) {
        m_pRenderItem->Update(fTime);
        CSphere sphere;
        m_pRenderItem->GetBoundingSphere(sphere);
        // Only the centre is taken, which preserves a radius that OnResourceSet read from the
        // resource.
        m_sphere.SetCenter(sphere.GetCenter());
    }
    SyncCacheRecord();
}

void CSceneModel::SetRenderGroup(uint32_t uGroup) {
    // Group 31 is kept and 32 becomes 0; a negative number cast to unsigned is huge and also ends
    // as 0.
    m_uRenderGroup = uGroup > kMaxRenderGroup ? 0 : uGroup;
    if (m_pRenderModel != nullptr) m_pRenderModel->SetLightGroup(static_cast<int>(m_uRenderGroup));
}

void CSceneModel::SetRenderFlag1(bool bFlag) {
    m_bRenderFlag1 = bFlag;
    if (m_pRenderModel != nullptr) m_pRenderModel->SetRenderFlag1(bFlag);
}

void CSceneModel::SetRenderFlag2(bool bFlag) {
    m_bRenderFlag2 = bFlag;
    if (m_pRenderModel != nullptr) m_pRenderModel->SetRenderFlag2(bFlag);
}

bool CSceneModel::SetMaterialProperty(CStrId material, CStrId property, const CColor& colour) {
    return m_pRenderModel != nullptr && m_pRenderModel->SetMaterialColorByName(material, property, colour);
}

// Without a render model the short-circuit returns false and leaves the output untouched; the
// other getters here behave the same.
bool CSceneModel::GetMaterialProperty(CStrId material, CStrId property, CColor& out) {
    return m_pRenderModel != nullptr && m_pRenderModel->GetMaterialColorByName(material, property, out);
}

bool CSceneModel::SetColorOverride(CStrId property, const CColor& colour) {
    // Index 0 addresses the first material, so no material name is needed.
    return m_pRenderModel != nullptr && m_pRenderModel->SetMaterialColor(0, property, colour);
}

bool CSceneModel::GetColorOverride(CStrId property, CColor& out) {
    return m_pRenderModel != nullptr && m_pRenderModel->GetMaterialColor(0, property, out);
}

bool CSceneModel::SetMaterialPropertyTransition(CStrId material, CStrId property, const CColor& from, const CColor& to,
                                                float fSeconds) {
    return m_pRenderModel != nullptr &&
           m_pRenderModel->StartMaterialColorFadeByName(material, property, from, to, fSeconds);
}

bool CSceneModel::SetMaterialPropertyTransitionFromCurrent(CStrId material, CStrId property, const CColor& to,
                                                           float fSeconds) {
    return m_pRenderModel != nullptr && m_pRenderModel->FadeMaterialColorByName(material, property, to, fSeconds);
}

bool CSceneModel::SetColorOverrideTransition(CStrId property, const CColor& from, const CColor& to, float fSeconds) {
    // The first material has to exist, as for the colour itself.
    CColor current;
    // The colour read is only an existence test and is then discarded; the fade starts from the
    // caller's colour.
    if (m_pRenderModel == nullptr || !m_pRenderModel->GetMaterialColor(0, property, current)) return false;
    return m_pRenderModel->StartMaterialColorFade(0, property, from, to, fSeconds);
}

bool CSceneModel::SetColorOverrideTransitionFromCurrent(CStrId property, const CColor& to, float fSeconds) {
    return m_pRenderModel != nullptr && m_pRenderModel->FadeMaterialColor(0, property, to, fSeconds);
}

bool CSceneModel::GetMeshGroupVisible(CStrId group, bool& bVisible) {
    return m_pRenderModel != nullptr && m_pRenderModel->GetMeshVisible(group, bVisible);
}

bool CSceneModel::SetMeshGroupVisible(CStrId group, bool bVisible) {
    return m_pRenderModel != nullptr && m_pRenderModel->SetMeshVisible(group, bVisible);
}

bool CSceneModel::GetNamedFloat(CStrId name, float& fOut) {
    return m_pRenderModel != nullptr && m_pRenderModel->GetMaterialParameters(name, 1, &fOut);
}

// The comparison is strict, so a vector of length 0.005 leaves the earlier one in its slot, while
// c and d are overwritten even by zero vectors.
void CSceneModel::SetTargetVectors(const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& d) {
    if (a.Length() > kMinTargetLength) m_avTarget[0] = a;
    if (b.Length() > kMinTargetLength) m_avTarget[1] = b;
    m_avTarget[2] = c;
    m_avTarget[3] = d;
}

void CSceneModel::GetTargetVectors(CVector3D& a, CVector3D& b, CVector3D& c, CVector3D& d) const {
    a = m_avTarget[0];
    b = m_avTarget[1];
    c = m_avTarget[2];
    d = m_avTarget[3];
}

}  // namespace engine::scene::sceneItems
