// Points and per-frame curve of CSceneEffectCurveParticles.
#include "engine/scene/effects/SceneEffectCurveParticles.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/RenderEffectCurveParticles.h"
#include "engine/scene/effects/SceneDummy.h"
#include "engine/scene/items/ItemPlacement.h"
#include "engine/spatial/Sphere.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderEffectCurveParticles;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

// Feeds a chain of points to a render effect that moves particles along the curve through them.
// SetPointCount sizes the chain on both sides: the render effect gets n control points, and
// m_points gets n - 1 dummies, because the item itself serves as point 0. On each update the item
// and its dummies are brought up to date, their matrices are handed over, and only then does the
// render effect advance. Scene changes are passed on to the dummies, which live and die with this
// item.
CSceneEffectCurveParticles::CSceneEffectCurveParticles()
    : CSceneEffectCurveParticles(engine::render::CRenderSystem::CreateRenderEffectCurveParticles()) {}

CSceneEffectCurveParticles::CSceneEffectCurveParticles(IRenderItem* pRenderItem) : m_pItem(pRenderItem) {
    AddInterface("CSceneEffectCurveParticles", static_cast<CSceneEffectCurveParticles*>(this));
    if (pRenderItem != nullptr) {
        m_pRenderItem =
            static_cast<CRenderEffectCurveParticles*>(pRenderItem->GetInterface("CRenderEffectCurveParticles"));
    }
}

CSceneEffectCurveParticles::~CSceneEffectCurveParticles() {
    FreeDummies();
    if (m_pItem == nullptr) return;
    m_pItem->ReleaseGfxItem();
    base::mem::Delete(m_pItem);
}

void CSceneEffectCurveParticles::FreeDummies() {
    for (CSceneDummy* pDummy : m_points) {
        if (pDummy == nullptr) continue;
        // Both directions are cut before the delete; a parent or child outside this effect would
        // otherwise keep a pointer to a freed dummy.
        engine::items::DetachSceneNode(pDummy);
        engine::items::DetachSceneChildren(pDummy);
        pDummy->Deactivate();
        base::mem::Delete(pDummy);
    }
    // Emptying the list keeps later updates and GetPoint from touching the deleted dummies.
    m_points.Resize(0);
}

void CSceneEffectCurveParticles::OnResourceSet() {
    if (m_pItem != nullptr) m_pItem->LoadResource(m_pResource);
}

void CSceneEffectCurveParticles::SetEmitting(bool bEmitting) {
    CSceneEffect::SetEmitting(bEmitting);
    if (m_pRenderItem != nullptr) m_pRenderItem->SetUserFlag(bEmitting);
}

int CSceneEffectCurveParticles::GetPointCount() {
    return m_pRenderItem != nullptr ? static_cast<int>(m_pRenderItem->GetControlPointCount()) : 0;
}

// The chain is rebuilt even when n is unchanged, so pointers from an earlier GetPoint become
// invalid and the points must be placed again. For n = 4 the render effect has points 0 to 3 and
// three dummies are made; n = 1 and n = 0 both make none.
void CSceneEffectCurveParticles::SetPointCount(int n) {
    // A negative count is no points.
    if (n < 0) n = 0;
    if (m_pRenderItem != nullptr) m_pRenderItem->SetControlPointCount(static_cast<uint32_t>(n));
    FreeDummies();
    const uint32_t uDummies = n > 0 ? static_cast<uint32_t>(n - 1) : 0u;
    for (uint32_t i = 0; i < uDummies; ++i) {
        auto* pDummy = base::mem::New<CSceneDummy>(base::mem::E_ALLOC_GRX);
        // If an allocation fails, the chain stays shorter than the render effect's count, and
        // GetPoint returns null for the remaining points.
        if (pDummy == nullptr) break;
        pDummy->Activate();
        // The dummies are new, so they take the scene the effect is in now; later changes reach
        // them through SetScene and ClearScene.
        pDummy->SetScene(GetScene());
        m_points.PushBack(pDummy);
    }
}

void CSceneEffectCurveParticles::Signal() {
    if (m_pRenderItem != nullptr) m_pRenderItem->ClearCurve();
}

ISceneItem* CSceneEffectCurveParticles::GetPoint(int i) {
    if (i < 0 || static_cast<uint32_t>(i) >= m_points.GetCount()) return nullptr;
    return m_points[static_cast<uint32_t>(i)];
}

// Only the translation is used; rotation and scale in the matrix are ignored. Index 3 goes to
// GetPoint(2), the third dummy, while a negative index or one past the chain finds null and does
// nothing.
void CSceneEffectCurveParticles::SetPointPosition(int i, const CMatrix4x4& matrix) {
    const CVector3D p = matrix.GetTranslation();
    if (i == 0) {
        SetPosition(p);
        return;
    }
    if (ISceneItem* pPoint = GetPoint(i - 1)) pPoint->SetPosition(p);
}

// There is no visibility test, so the points and particles keep moving while the effect is hidden.
void CSceneEffectCurveParticles::OnTransformUpdated(float fTime) {
    const float dt = ScaleTime(fTime);
    UpdateEffect(dt, true);
    if (m_pRenderItem == nullptr) return;
    CMatrix4x4 world;
    m_pRenderItem->SetControlPoint(0, GetMatrix(world, false));
    CVector3D p;
    // The sphere restarts each frame as a bare point at the item and grows to take in each dummy.
    // It bounds the points, not the particles around them.
    m_sphere = engine::spatial::CSphere(GetWorldPosition(p), 0.0f);
    for (uint32_t i = 0; i < m_points.GetCount(); ++i) {
        CSceneDummy* pDummy = m_points[i];
        // The dummy is updated first so that the position and matrix read below belong to this
        // frame.
        pDummy->Update(dt);
        m_sphere.Enclose(pDummy->GetWorldPosition(p));
        m_pRenderItem->SetControlPoint(i + 1, pDummy->GetMatrix(world, false));
    }
    WriteRecordSphere();
    m_pRenderItem->Update(dt);
}

void CSceneEffectCurveParticles::SetVisible(bool bVisible) { CSceneItem::SetVisible(bVisible); }

void CSceneEffectCurveParticles::Activate() {}

void CSceneEffectCurveParticles::Deactivate() {
    if (m_pItem != nullptr) m_pItem->ReleaseGfxItem();
}

void CSceneEffectCurveParticles::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pItem != nullptr) out.PushBack(m_pItem);
}

void CSceneEffectCurveParticles::SetScene(engine::scene::CScene* pScene) {
    CSceneItem::SetScene(pScene);
    for (CSceneDummy* pDummy : m_points) pDummy->SetScene(pScene);
}

void CSceneEffectCurveParticles::ClearScene() {
    CSceneItem::ClearScene();
    for (CSceneDummy* pDummy : m_points) pDummy->ClearScene();
}

}  // namespace engine::scene::sceneItems
