// The scenario's collision: loading, the spatial subdivision and its upkeep.
#include "game/world/scenario/Scenario.h"

#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/NavigationPoint.h"
#include "game/world/scenario/Quad.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr float kBoundsStart = 3.4028235e38f;

// Unlinks the first node holding the value; false when none does.
template <class T>
bool RemoveFirst(base::global::CRntList<T>& list, const T& value) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == value) {
            list.RemoveNode(pNode);
            return true;
        }
    }
    return false;
}

// A polygon with a corner at infinity or NaN would touch every box and keep the
// cutting going: it stays out of the leaves.
bool HasFiniteCorners(const CScenarioPoly& polygon) {
    for (const CVector3D* p : {&polygon.GetA(), &polygon.GetB(), &polygon.GetC()}) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z)) return false;
    }
    return true;
}

}  // namespace

CScenario::CScenario(const CRntString& sLevelID, const CRntString& sScenarioID)
    : m_sLevelID(sLevelID),
      m_sScenarioID(sScenarioID),
      m_Landmarks(kNameHashBuckets, true, base::mem::E_ALLOC_RNTHASH),
      m_LogicPaths(kNameHashBuckets, true, base::mem::E_ALLOC_RNTHASH),
      m_LogicCameras(kNameHashBuckets, true, base::mem::E_ALLOC_RNTHASH) {}

CScenario::~CScenario() {
    // Components take their own polygons out while the leaves still list them.
    for (CEntity* pEntity : m_Entities) {
        CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(pEntity);
        if (pCollision != nullptr && pCollision->IsInScenario()) pCollision->RemoveFromScenario(this);
    }
    DeletePolygons();
    m_MagneticFields.Clear();
    DeleteLeaves();
    ReleaseEntities();
    for (CNavigationPoint* pPoint : m_NavigationPoints) base::mem::Delete(pPoint);
    m_NavigationPoints.Clear();
    DeleteNamedRecords();
    // The entity pools and the preloaded cutscenes.
    if (CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr()) pPools->ClearAll();
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr()) pClasses->DeleteCutsceneList();
    for (const CRntString& sBank : m_SoundBanks) GetSoundService().UnloadBank(sBank);
    m_SoundBanks.Clear();
}

void CScenario::ReleaseEntities() {
    // Every registered entity leaves; the game manager queues all but the player. Without
    // a game manager (its own shut-down, which deletes every entity) they only leave.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    CEntity* pPlayer = pManager != nullptr ? pManager->GetPlayer() : nullptr;
    const TEntityList registered = m_Entities;
    for (CEntity* pEntity : registered) {
        pEntity->SetScenario(nullptr);
        if (pManager != nullptr && pEntity != pPlayer) pManager->DestroyEntity(pEntity);
    }
    m_Entities.Clear();
    m_Pushables.Clear();
    m_GripPoints.Clear();
    m_QuickHangHolders.Clear();
    m_SmartObjects.Clear();
    m_CombatZones.Clear();
    m_Triggers.Clear();
    // An owned entity that was registered is now the game manager's to delete: deleting
    // it here as well would free it twice.
    for (CEntity* pOwned : m_OwnedEntities) {
        if (!registered.Contains(pOwned)) base::mem::Delete(pOwned);
    }
    m_OwnedEntities.Clear();
    m_ReturnedEntities.Clear();
    m_TriggerLaunchers.Clear();
}

void CScenario::DeletePolygons() {
    for (CScenarioPoly* pPolygon : m_Polygons) base::mem::Delete(pPolygon);
    m_Polygons.Clear();
    m_HangOffPolygons.Clear();
    m_MagneticPolygons.Clear();
}

void CScenario::DeleteLeaves() {
    for (CQuad* pQuad : m_Leaves) base::mem::Delete(pQuad);
    m_Leaves.Clear();
}

bool CScenario::LoadCollision(const char* szFileName) {
    // The leaves list the old polygons: they go with them.
    DeleteLeaves();
    DeletePolygons();
    PROJECT_ASSERT(szFileName != nullptr);
    if (std::strstr(szFileName, ".obj") != nullptr) return ReadObjCollisionFile(szFileName, m_Polygons);
    return ReadCollisionFile(szFileName, m_Polygons, this);
}

void CScenario::BuildSpatialNodes() {
    DeleteLeaves();
    CVector3D vMin(kBoundsStart, kBoundsStart, kBoundsStart);
    CVector3D vMax(0.0f, 0.0f, 0.0f);
    for (const CScenarioPoly* pPolygon : m_Polygons) {
        if (!HasFiniteCorners(*pPolygon)) {
            LOG_DEBUG("world", "scenario '%s': a polygon with a corner not finite stays out of the leaves",
                      m_sScenarioID.CStr());
            continue;
        }
        for (const CVector3D* pCorner : {&pPolygon->GetA(), &pPolygon->GetB(), &pPolygon->GetC()}) {
            vMin = CVector3D::Min(vMin, *pCorner);
            vMax = CVector3D::Max(vMax, *pCorner);
        }
    }
    CQuad* pRoot = base::mem::New<CQuad>(base::mem::E_ALLOC_LOGIC, vMin, vMax);
    PROJECT_GUARD(pRoot != nullptr, "world");  // no memory
    TQuadList interior;
    int32_t iBoxes = 1;
    BuildNode(pRoot, 0, interior, iBoxes);
    for (CQuad* pQuad : interior) base::mem::Delete(pQuad);
}

void CScenario::BuildNode(CQuad* pQuad, int32_t iDepth, TQuadList& interior, int32_t& iBoxes) {
    TPolyList& polygons = pQuad->GetPolygons();
    for (CScenarioPoly* pPolygon : m_Polygons) {
        if (pPolygon->IsInLeaves() && HasFiniteCorners(*pPolygon) && pQuad->IntersectsPolygon(*pPolygon))
            polygons.PushBack(pPolygon);
    }
    const CVector3D& vMin = pQuad->GetMinimum();
    const CVector3D& vMax = pQuad->GetMaximum();
    const CVector3D& vCentre = pQuad->GetCentre();
    const CVector3D& vSize = pQuad->GetSize();
    const bool bCutAcrossX = vSize.y < vSize.x;
    // A box too thin to cut (no size left, or a centre that rounds onto a side)
    // would give two copies of itself: it stays a leaf.
    const bool bCuttable =
        bCutAcrossX ? (vMin.x < vCentre.x && vCentre.x < vMax.x) : (vMin.y < vCentre.y && vCentre.y < vMax.y);
    if (polygons.GetCount() <= kMaxLeafPolygons || iDepth >= kMaxBuildDepth || !bCuttable ||
        iBoxes + 2 > kMaxBuildBoxes) {
        if (polygons.GetCount() > kMaxLeafPolygons) {
            LOG_DEBUG("world", "scenario '%s': a leaf of %d polygons that is cut no further", m_sScenarioID.CStr(),
                      polygons.GetCount());
        }
        m_Leaves.PushBack(pQuad);
        return;
    }
    CQuad* pLower = nullptr;
    CQuad* pUpper = nullptr;
    if (bCutAcrossX) {
        pLower = base::mem::New<CQuad>(base::mem::E_ALLOC_LOGIC, vMin, CVector3D(vCentre.x, vMax.y, vMax.z));
        pUpper = base::mem::New<CQuad>(base::mem::E_ALLOC_LOGIC, CVector3D(vCentre.x, vMin.y, vMin.z), vMax);
    } else {
        pLower = base::mem::New<CQuad>(base::mem::E_ALLOC_LOGIC, vMin, CVector3D(vMax.x, vCentre.y, vMax.z));
        pUpper = base::mem::New<CQuad>(base::mem::E_ALLOC_LOGIC, CVector3D(vMin.x, vCentre.y, vMin.z), vMax);
    }
    if (pLower == nullptr || pUpper == nullptr) {
        // Out of memory: keep the box whole.
        if (pLower != nullptr) base::mem::Delete(pLower);
        if (pUpper != nullptr) base::mem::Delete(pUpper);
        m_Leaves.PushBack(pQuad);
        return;
    }
    iBoxes += 2;
    // An interior box's list is not needed once it is cut.
    polygons.Clear();
    interior.PushBack(pQuad);
    BuildNode(pLower, iDepth + 1, interior, iBoxes);
    BuildNode(pUpper, iDepth + 1, interior, iBoxes);
}

void CScenario::AddPolygon(CScenarioPoly* pPolygon) {
    PROJECT_ASSERT(pPolygon != nullptr);
    m_Polygons.PushBack(pPolygon);
    for (CQuad* pQuad : m_Leaves) {
        if (pQuad->IntersectsPolygon(*pPolygon)) pQuad->GetPolygons().PushBack(pPolygon);
    }
}

void CScenario::RemovePolygons(const TPolyList& polygons) {
    for (CScenarioPoly* pPolygon : polygons) {
        RemoveFirst(m_MagneticPolygons, pPolygon);
        RemoveFirst(m_HangOffPolygons, pPolygon);
        RemoveFirst(m_Polygons, pPolygon);
        for (CQuad* pQuad : m_Leaves) RemoveFirst(pQuad->GetPolygons(), pPolygon);
    }
}

void CScenario::EnableCollisionID(const CRntString& sCollisionID, bool bEnabled) {
    for (CScenarioPoly* pPolygon : m_Polygons) {
        if (pPolygon->GetCollisionID() == sCollisionID) pPolygon->SetEnabled(bEnabled);
    }
}
