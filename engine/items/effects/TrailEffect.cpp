// CTrailEffect.
#include "engine/items/effects/TrailEffect.h"

#include "base/mem/Memory.h"
#include "engine/scene/effects/SceneEffectTrail.h"

namespace engine::items::effect {

// Makes the trail's scene effect and hands the grid calls to it with their arguments as given. The
// grid lives in the scene effect: the handle keeps no copy of names or points, and with a null
// scene effect these calls do nothing.
CTrailEffect::CTrailEffect(uint32_t uId) : IEffectBase(uId) {
    m_pScene = base::mem::New<engine::scene::sceneItems::CSceneEffectTrail>(base::mem::E_ALLOC_GRX);
    SetSceneEffect(m_pScene);
    // The kind stays 0.
}

void CTrailEffect::InitGrid() {
    if (m_pScene != nullptr) m_pScene->InitGrid();
}

void CTrailEffect::SetNodeName(const char* pName, int iRow, int iColumn) {
    if (m_pScene != nullptr) m_pScene->SetNodeName(pName, iRow, iColumn);
}

void CTrailEffect::SetPoint(const base::math::CVector3D& p, int iRow, int iColumn) {
    if (m_pScene != nullptr) m_pScene->SetPoint(p, iRow, iColumn);
}

// Takes no column, since the anchor belongs to the row as a whole, whereas SetPoint places a
// single cell.
void CTrailEffect::SetRowPoint(const base::math::CVector3D& p, int iRow) {
    if (m_pScene != nullptr) m_pScene->SetRowPoint(p, iRow);
}

}  // namespace engine::items::effect
