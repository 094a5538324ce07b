// CDarkVarenFXComponent: the custom-material tint, its blend and the three level effects.
#include "game/world/charfx/DarkVarenFXComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/fx/FXPoolManager.h"

using base::file::CRntFile;
using engine::items::effect::CCustomMaterialEffect;
using engine::items::effect::IEffect;

DEFINE_TYPE(CDarkVarenFXComponent) {}

namespace {

// The intensity of the tint at a level: 0.75, 0.65, 0.55, and none at the top level.
float LevelIntensity(int32_t iLevel) {
    // The formula alone would give 0.45 at level 3; the top level is set apart so that the tint
    // vanishes there.
    return iLevel == CDarkVarenFXComponent::kMaxLevel ? 0.0f : 0.75f - 0.1f * static_cast<float>(iLevel);
}

void SetEmittingIf(IEffect* pEffect, bool bOn) {
    if (pEffect != nullptr) pEffect->SetEmitting(bOn);
}

}  // namespace

CDarkVarenFXComponent::~CDarkVarenFXComponent() {
    if (m_uCustomMaterialId == 0) return;
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->DestroyItemById(m_uCustomMaterialId);
    m_uCustomMaterialId = 0;
}

IEffect* CDarkVarenFXComponent::GetCustomMaterial() const {
    // None made yet; at shut-down the engine may be gone.
    CEngine* pEngine = CEngine::GetInstancePtr();
    if (m_uCustomMaterialId == 0 || pEngine == nullptr) return nullptr;
    return static_cast<IEffect*>(pEngine->FindItem(m_uCustomMaterialId));
}

void CDarkVarenFXComponent::ForgetCache() {
    m_pBody = nullptr;
    m_pFloor = nullptr;
    m_pRagdoll = nullptr;
}

void CDarkVarenFXComponent::CheckCache() {
    // The cached pointer is only compared with the table's entry and not dereferenced, so the
    // check works even when the effect it pointed to is gone. A dropped pointer is looked up again
    // by name in Update.
    if (m_pBody != nullptr && FindEffect(kBodyName) != m_pBody) m_pBody = nullptr;
    if (m_pFloor != nullptr && FindEffect(kFloorName) != m_pFloor) m_pFloor = nullptr;
    if (m_pRagdoll != nullptr && FindEffect(kRagdollName) != m_pRagdoll) m_pRagdoll = nullptr;
}

void CDarkVarenFXComponent::SetParams(CRntFile& params) {
    CComponent::SetParams(params);
    ForgetCache();
}

void CDarkVarenFXComponent::SetScenarioParams(CRntFile& params) {
    CComponent::SetScenarioParams(params);
    ForgetCache();
}

int32_t CDarkVarenFXComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection != E_MESSAGE_SET || !(message.m_sName == kCustomMaterialMessage))
        return CFXComponent::OnMessage(message);
    // The check asks the engine for the item and does not trust the id alone, so once the engine
    // has released the first material, a new message can make another.
    if (GetCustomMaterial() != nullptr) return E_MESSAGE_FAILED;  // one material only
    char acPath[CRntFile::kTextFieldSize] = {};
    message.m_Parameters.ReadFormat("s", acPath);
    IEffect* pMaterial = CFXPoolManager::CreateEffectItem(E_FX_KIND_CUSTOM_MATERIAL, acPath);
    PROJECT_GUARD(pMaterial != nullptr, "fx", E_MESSAGE_HANDLED);  // the message's path loads nothing
    m_uCustomMaterialId = pMaterial->GetId();
    CEngine::GetInstance()->AddItemToSceneSlot(pMaterial, 0);
    CComponent* pUpdater = m_pOwner != nullptr ? m_pOwner->GetCachedComponent(E_CACHED_MODEL_UPDATER) : nullptr;
    engine::items::IPlaceableItem* pModel = CModelUpdaterComponent::GetModelOf(pUpdater);
    if (pModel != nullptr) {
        // The kind check guards the static cast: an effect of another kind gets no model, yet
        // still gets its alpha and is made visible.
        if (pMaterial->GetKind() == CCustomMaterialEffect::kKind)
            static_cast<CCustomMaterialEffect*>(pMaterial)->AddModel(pModel);
        pMaterial->SetAlpha(m_fTargetIntensity);
        pMaterial->SetVisible(true);
    }
    return E_MESSAGE_HANDLED;
}

void CDarkVarenFXComponent::SetLevel(int32_t iLevel) {
    // The component starts at level 0, so SetLevel(0) on a fresh one returns here and the target
    // intensity stays at its initial 1.0.
    if (iLevel < 0 || iLevel > kMaxLevel || iLevel == m_iLevel) return;
    CheckCache();
    m_iLevel = iLevel;
    // Each step up switches one more effect off: level 0 lets all three emit, 1 stops the ragdoll
    // effect, 2 also the floor, 3 also the body.
    SetEmittingIf(m_pBody, iLevel < 3);
    SetEmittingIf(m_pFloor, iLevel < 2);
    SetEmittingIf(m_pRagdoll, iLevel == 0);
    // The old target becomes the start of the blend, so it must be saved before the next line
    // overwrites it. Going from level 1 to 3 blends from 0.65 to 0.
    m_fSourceIntensity = m_fTargetIntensity;
    m_fTargetIntensity = LevelIntensity(iLevel);
    m_fBlendTime = kBlendTime;
}

void CDarkVarenFXComponent::Update(float fElapsed) {
    CFXComponent::Update(fElapsed);
    CheckCache();
    if (m_pBody == nullptr) m_pBody = FindEffect(kBodyName);
    if (m_pFloor == nullptr) m_pFloor = FindEffect(kFloorName);
    if (m_pRagdoll == nullptr) m_pRagdoll = FindEffect(kRagdollName);

    if (m_fBlendTime > 0.0f) {
        m_fBlendTime -= fElapsed;
        if (IEffect* pMaterial = GetCustomMaterial()) {
            // The blend time counts down from one second, so one minus it is the share already
            // done; this holds only while kBlendTime is 1. With 0.25 s left on the way from 0.65
            // to 0, t is 0.75 and the alpha 0.1625. The last step may take the time below zero,
            // which puts t above 1 and selects the exact target.
            const float t = 1.0f - m_fBlendTime;
            const float fIntensity =
                t >= 1.0f ? m_fTargetIntensity : (1.0f - t) * m_fSourceIntensity + t * m_fTargetIntensity;
            pMaterial->SetAlpha(fIntensity);
        }
    }
    // No floor effect loaded, not attached yet, or an owner that does not move.
    if (m_iLevel != 0 || m_pFloor == nullptr || m_pOwner == nullptr) return;
    CComponent* pMovement = m_pOwner->GetCachedComponent(E_CACHED_MOVEMENT);
    if (pMovement == nullptr) return;
    // A movement component of another type cannot be asked whether it is airborne and counts as
    // being on the ground.
    const bool bOnGround = !CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType()) ||
                           !static_cast<CMovementComponent*>(pMovement)->IsAirborne();
    if (m_pFloor->IsEmitting() != bOnGround) m_pFloor->SetEmitting(bOnGround);
}
