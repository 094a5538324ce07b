// CGameManager: the logic effect presets (slow motion and camera shake), the
// pooled camera shakes and the pooled preset.
#include "base/log/Assert.h"
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/effects/CameraFX.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/core/types/SVariable.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/presets/LogicFXPreset.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The pooled shakes' classes, in ECameraShake order.
constexpr const char* kCameraShakeClasses[CGameManager::E_NUM_CAMERA_SHAKES] = {
    "CCameraFX_RandShake", "CCameraFX_RotationShake", "CCameraFX_MotionShake", "CCameraFX_CrossShake"};

}  // namespace

void CGameManager::CreateLogicFXObjects() {
    for (int32_t i = 0; i < E_NUM_CAMERA_SHAKES; ++i) {
        if (m_pCameraShakes[i] != nullptr) continue;
        // Only a camera effect can run on the camera: another class is not kept.
        m_pCameraShakes[i] =
            CreateTypedObjectByName<CCameraFX>(CRntString(kCameraShakeClasses[i]), base::mem::E_ALLOC_LOGIC);
    }
    if (m_pPooledLogicFX == nullptr) {
        m_pPooledLogicFX = CreateTypedObject<CLogicFXPreset>(CLogicFXPreset::GetStaticType(), base::mem::E_ALLOC_LOGIC);
        if (m_pPooledLogicFX != nullptr) m_pPooledLogicFX->m_sID = kPooledPresetID;
    }
}

void CGameManager::DeleteLogicFXPresets() {
    for (auto* pElement = m_LogicFXPresets.GetHead(); pElement != nullptr; pElement = pElement->GetNext())
        base::mem::Delete(pElement->GetValue());
    m_LogicFXPresets.Clear();
}

void CGameManager::DeleteLogicFXObjects() {
    m_wpRunningShake.Reset();
    for (CTypedObject*& pShake : m_pCameraShakes) {
        base::mem::Delete(pShake);
        pShake = nullptr;
    }
    base::mem::Delete(m_pPooledLogicFX);
    m_pPooledLogicFX = nullptr;
}

bool CGameManager::LoadDamagePreset(CProps* pTable) {
    PROJECT_ASSERT(pTable != nullptr);
    CLogicFXPreset* pPreset =
        CreateTypedObject<CLogicFXPreset>(CLogicFXPreset::GetStaticType(), base::mem::E_ALLOC_LOGIC);
    if (pPreset == nullptr) return false;  // out of memory
    pPreset->SetVariablesFromProps(*pTable);
    // The hash finds the newest of equal keys, so a later preset of an ID wins.
    if (m_LogicFXPresets.Insert(pPreset->m_sID, pPreset) == nullptr) {
        base::mem::Delete(pPreset);
        return false;
    }
    return true;
}

CLogicFXPreset* CGameManager::FindLogicFXPreset(const CRntString& sID) const {
    auto* pElement = m_LogicFXPresets.FindByName(sID.CStr());
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

bool CGameManager::PlayLogicFXPreset(const CRntString& sID, const CVector3D& vDirection) {
    CLogicFXPreset* pPreset = FindLogicFXPreset(sID);
    if (pPreset == nullptr) return false;  // scripts may name a preset never loaded
    return ApplyLogicFXPreset(pPreset, vDirection);
}

bool CGameManager::ApplyLogicFXPreset(CLogicFXPreset* pPreset, const CVector3D& vDirection) {
    PROJECT_ASSERT(pPreset != nullptr);
    if (!pPreset->m_bForce && !m_sRunningLogicFX.IsEmpty()) return false;

    // A slow motion the replaced preset started ends at once.
    if (m_bLogicFXSlomo) SetSlomo(1.0f, 0.0f);
    m_sRunningLogicFX = pPreset->m_sID.IsEmpty() ? CRntString(kNullPresetID) : pPreset->m_sID;
    m_wpRunningShake.Reset();
    m_bLogicFXSlomo = false;
    m_fLogicFXElapsed = 0.0f;

    if (pPreset->m_fSlomoTime > 0.0f) {
        SetSlomo(1.0f, 0.0f);
        m_TimeScaleBlend.Start(m_fTimeScale, pPreset->m_fSlomo, pPreset->m_fSlomoTime,
                               pPreset->m_sSlomoFunction.CStr());
        m_fTimeScale = m_TimeScaleBlend.Update(0.0f);
        m_fSlomoTimeLeft = pPreset->m_fSlomoTime;
        m_bLogicFXSlomo = true;
    }

    // Without a game camera (front end, tests) a preset has no shake to run.
    CCameraComponent* pCamera = CCameraComponent::Of(GetCamera());
    if (pCamera == nullptr) return true;  // see above
    pCamera->RemoveShakes();
    if (pPreset->m_fShakeTime <= 0.0f) return true;

    // The shake class comes from the preset's data.
    const CType* pShakeType = FindType(pPreset->m_sClass);
    PROJECT_GUARD(pShakeType != nullptr, "game", true);
    CTypedObject* pShake = nullptr;
    for (CTypedObject* pPooled : m_pCameraShakes) {
        if (pPooled != nullptr && pPooled->GetType() == pShakeType) pShake = pPooled;
    }
    PROJECT_GUARD(pShake != nullptr, "game", true);  // a class that is no pooled shake
    m_wpRunningShake.Assign(pShake->GetWeakRefTarget());

    CVector3D vShake(pPreset->m_fShakeDirectionX, pPreset->m_fShakeDirectionY, pPreset->m_fShakeDirectionZ);
    if (vShake.SquaredLength() == 0.0f) vShake = vDirection;
    // Both zero: the shake keeps a zero direction.
    vShake.Normalize();

    if (const CType* pPresetType = pPreset->GetType();
        pPresetType != nullptr && pPresetType->GetVariables() != nullptr) {
        for (auto* pElement = pPresetType->GetVariables()->GetHead(); pElement != nullptr;
             pElement = pElement->GetNext()) {
            const SVariable* pVariable = pElement->GetValue();
            // Variables the shake does not have are skipped.
            if (pShake->FindVariable(pVariable->m_sName.CStr()) != nullptr)
                CTypedObject::CopyVariable(pVariable, pShake, pPreset);
        }
    }
    pShake->SetFloatVariable("fShakeDirectionX", vShake.x);
    pShake->SetFloatVariable("fShakeDirectionY", vShake.y);
    pShake->SetFloatVariable("fShakeDirectionZ", vShake.z);
    // The manager keeps owning the pooled shake.
    pCamera->AddEffect(pShake, false);
    return true;
}

void CGameManager::StopLogicFXPreset() {
    if (m_sRunningLogicFX.IsEmpty()) return;
    if (m_bLogicFXSlomo) SetSlomo(1.0f, 0.0f);
    if (m_wpRunningShake.Get() != nullptr) {
        if (CCameraComponent* pCamera = CCameraComponent::Of(GetCamera())) pCamera->RemoveShakes();
    }
    m_sRunningLogicFX = "";
    m_wpRunningShake.Reset();
    m_bLogicFXSlomo = false;
    m_fLogicFXElapsed = 0.0f;
}

void CGameManager::UpdateLogicFXTimer(float fElapsed) {
    if (m_sRunningLogicFX.IsEmpty()) return;
    m_fLogicFXElapsed += fElapsed;
    if (!m_bLogicFXSlomo && m_wpRunningShake.Get() == nullptr) {
        m_sRunningLogicFX = "";
        m_fLogicFXElapsed = 0.0f;
    }
}
