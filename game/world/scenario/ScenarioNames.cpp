// The scenario's named records (landmarks, logic paths, logic cameras), the
// activation of a logic camera and the direct-load check.
#include "game/world/scenario/Scenario.h"

#include "base/log/Assert.h"
#include "game/components/camera/CameraComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"

using base::global::CRntString;

namespace {

// The record filed under the name, or null.
template <class T>
T* FindIn(const base::global::CRntHash<T*>& hash, const CRntString& sName) {
    auto* pElement = hash.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

}  // namespace

bool CScenario::AddLandmark(SLandmark* pLandmark) {
    return pLandmark != nullptr && m_Landmarks.Insert(pLandmark->m_sName, pLandmark) != nullptr;
}

bool CScenario::AddLogicPath(SLogicPath* pPath) {
    return pPath != nullptr && m_LogicPaths.Insert(pPath->m_sName, pPath) != nullptr;
}

bool CScenario::AddLogicCamera(SLogicCamera* pCamera) {
    return pCamera != nullptr && m_LogicCameras.Insert(pCamera->m_sName, pCamera) != nullptr;
}

SLandmark* CScenario::FindLandmark(const CRntString& sName) const { return FindIn(m_Landmarks, sName); }

SLogicPath* CScenario::FindLogicPath(const CRntString& sName) const { return FindIn(m_LogicPaths, sName); }

SLogicCamera* CScenario::FindLogicCamera(const CRntString& sName) const { return FindIn(m_LogicCameras, sName); }

bool CScenario::RenameLogicCamera(const CRntString& sOldName, const CRntString& sNewName) {
    // False when the new name is taken or the old one names no camera.
    if (sOldName == sNewName) return true;
    if (m_LogicCameras.Find(sNewName) != nullptr) return false;
    auto* pElement = m_LogicCameras.Find(sOldName);
    if (pElement == nullptr) return false;
    SLogicCamera* pCamera = pElement->GetValue();
    // Filed again first: the record is never out of the hash when memory runs out.
    pCamera->m_sName = sNewName;
    if (m_LogicCameras.Insert(sNewName, pCamera) == nullptr) {
        pCamera->m_sName = sOldName;
        return false;
    }
    m_LogicCameras.RemoveElement(pElement);
    return true;
}

bool CScenario::DeleteLogicCamera(const CRntString& sName) {
    auto* pElement = m_LogicCameras.Find(sName);
    if (pElement == nullptr) return false;  // no camera of that name
    SLogicCamera* pCamera = pElement->GetValue();
    m_LogicCameras.RemoveElement(pElement);
    base::mem::Delete(pCamera);
    return true;
}

void CScenario::ActivateLogicCamera(const CRntString& sName, bool bFlag) {
    SLogicCamera* pCamera = FindLogicCamera(sName);
    PROJECT_GUARD(pCamera != nullptr, "world");  // a name from a script or a cutscene
    CEntity* pCameraEntity = CGameManager::Get().GetCamera();
    CComponent* pComponent = pCameraEntity != nullptr ? pCameraEntity->GetCachedComponent(E_CACHED_CAMERA) : nullptr;
    if (CTypedObject::IsA(pComponent, CCameraComponent::GetStaticType())) {
        static_cast<CCameraComponent*>(pComponent)->ActivateRailCamera(*pCamera, bFlag, true, true);
    }
}

void CScenario::DeleteNamedRecords() {
    for (auto* p = m_Landmarks.GetHead(); p != nullptr; p = p->GetNext()) base::mem::Delete(p->GetValue());
    m_Landmarks.Clear();
    for (auto* p = m_LogicPaths.GetHead(); p != nullptr; p = p->GetNext()) base::mem::Delete(p->GetValue());
    m_LogicPaths.Clear();
    for (auto* p = m_LogicCameras.GetHead(); p != nullptr; p = p->GetNext()) base::mem::Delete(p->GetValue());
    m_LogicCameras.Clear();
}

bool CanLoadScenarioDirectly(const CRntString& /*sScenarioName*/) {
    CGameManager& manager = CGameManager::Get();
    if (manager.IsRecoveryDisabledOnce()) manager.SetRecoveryDisabledOnce(false);
    return true;
}
