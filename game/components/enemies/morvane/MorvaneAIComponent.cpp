// CMorvaneAIComponent: the saved stage, the blood throw, the taunts and the hunter clone.
#include "game/components/enemies/morvane/MorvaneAIComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/varen/DarkVarenAIComponent.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/objects/hazards/MorvaneBloodMovement.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Adds a boss's own behaviour to the enemy AI: it restores a saved stage when play begins, throws
// a blood projectile, speaks a taunt about a clone and finds that clone for other code. Scripts
// reach the throw and the taunt through CallScriptMethod, which matches name and argument letters,
// reads the values and calls the method. The taunt component and the clone are weak references,
// filled in BindSiblings and on demand in FindHunterClone, so either can become null between
// calls.
DEFINE_TYPE(CMorvaneAIComponent) { TYPE_VAR(m_fBloodSpeed, 'f', 1400.0f); }

CMorvaneAIComponent::CMorvaneAIComponent() = default;

CMorvaneAIComponent::~CMorvaneAIComponent() = default;

CMorvaneAIComponent* CMorvaneAIComponent::Of(const CEntity* pEntity) {
    CAIComponent* pAI = CAIComponent::Of(pEntity);
    // The type is checked before the cast, so an entity with another kind of AI gives null.
    return CTypedObject::IsA(pAI, GetStaticType()) ? static_cast<CMorvaneAIComponent*>(pAI) : nullptr;
}

bool CMorvaneAIComponent::BindSiblings() {
    const bool bBound = CAIComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Looks the component up only when the reference is empty or its object is gone, so binding
    // again keeps a live one.
    if (m_Taunt.Get() == nullptr) {
        CTauntComponent* pTaunt = CTauntComponent::Of(m_pOwner);
        m_Taunt.Assign(pTaunt != nullptr ? pTaunt->GetWeakRefTarget() : nullptr);
    }
    return bBound;
}

CTauntComponent* CMorvaneAIComponent::GetTaunt() const { return static_cast<CTauntComponent*>(m_Taunt.Get()); }

void CMorvaneAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kStageSection));
    // Without the section the stage stays 0, which ends in the default branch.
    int32_t iStage = 0;
    if (pSection != nullptr) pSection->GetInt(CRntString(kStageKey), iStage);
    // The saved number is not the preset index: 1 selects preset 1, while 2 and 3 both select
    // preset 3 and differ only in the flag.
    switch (iStage) {
        case 1: ApplyBehaviorPreset(1, false); break;
        case 2: ApplyBehaviorPreset(3, false); break;
        case 3: ApplyBehaviorPreset(3, true); break;
        // Returns rather than breaks, so the combat camera is switched on only when a stage was
        // restored.
        default: return;
    }
    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera()))
        pCamera->ActivateCtrlByName(CRntString("COMBAT"), false);
}

void CMorvaneAIComponent::Reset() {
    CAIComponent::Reset();
    // Drops the clone so that the next FindHunterClone searches afresh.
    m_HunterClone.Reset();
}

CEntity* CMorvaneAIComponent::FindHunterClone() {
    // The search runs only while no live clone is remembered; with none in the game it is repeated
    // on each call.
    if (m_HunterClone.Get() == nullptr) {
        CEntity* pClone = CGameManager::Get().GetFirstAliveInstanceOfCharClass(CRntString(kCloneClass));
        m_HunterClone.Assign(pClone != nullptr ? pClone->GetWeakRefTarget() : nullptr);
    }
    return m_HunterClone.Get();
}

// vDirection is passed on as given, without normalising it, both as the entity's angles and as the
// flight direction.
void CMorvaneAIComponent::ThrowBlood(const CVector3D& vDirection) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(CRntString(kBloodClass));
    // A level without the blood's class throws nothing.
    if (pClass == nullptr) return;
    CEntity* pBlood = pClasses->CreateEntityFromClass(true, CRntString(kBloodClass), pClass, true, true, false);
    if (pBlood == nullptr) return;  // an exhausted pool
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) pScenario->AddEntity(pBlood);
    pBlood->SetPosition(false, m_pOwner->GetPosition());
    pBlood->SetDirection(base::math::DirectionToEulerAngles(vDirection));
    CMorvaneBloodMovement* pMovement = CMorvaneBloodMovement::From(pBlood->GetComponentByName("MOVEMENT"));
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    pMovement->SetEnabled(true);
    pMovement->m_uTargetFactions = kBloodFactions;
    pMovement->SetOwner(m_pOwner);
    pMovement->m_fLifeTime = kBloodLifeTime;
    pMovement->SetSpeed(m_fBloodSpeed);
    pMovement->m_fBloodValue = kBloodValue;
    pMovement->m_vFlightDirection = vDirection;
    pMovement->m_vSpin = CVector3D(0.0f, 0.0f, 0.0f);
    pMovement->m_bContinuousHits = true;
    pMovement->SetInstigator(m_pOwner);
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    // With no current target the blood is aimed at the player.
    pMovement->SetTarget(pTarget != nullptr ? pTarget : world::GetPlayer());
}

// The taunt is spoken by this component's own entity, while the conditions are read from the named
// one: it must not be in an enabled grab or in kCloneBusyAttack, and its preset timer must be past
// kTauntWait.
void CMorvaneAIComponent::PlayDarkVarenTaunt(const CRntString& sEntity, const CRntString& sTaunt) {
    CTauntComponent* pTaunt = GetTaunt();
    if (pTaunt == nullptr) return;  // the script may name an unknown taunt
    CEntity* pClone = world::FindEntity(sEntity);
    if (pClone == nullptr) return;  // the script may name an unknown entity
    if (const CComponent* pGrab = pClone->GetCachedComponent(E_CACHED_GRAB); pGrab != nullptr && pGrab->IsEnabled())
        return;
    if (const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pClone)) {
        const CAttackDefinition* pCurrent = pAttack->GetCurrentAttackDefinition();
        if (pCurrent != nullptr && pCurrent->m_sName == CRntString(kCloneBusyAttack)) return;
    }
    const CDarkVarenAIComponent* pCloneAI = CDarkVarenAIComponent::Of(pClone);
    if (pCloneAI != nullptr && pCloneAI->GetPresetTimer() > kTauntWait) pTaunt->PlayTauntByName(sTaunt);
}

bool CMorvaneAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                           CScriptMethodResults& results) {
    // The base goes first, so a method name it handles never reaches the ones below.
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    const auto is = [&](const char* pName, const char* pLetters) {
        if (std::strcmp(sName.CStr(), pName) != 0) return false;
        // Null arguments are a probe and match by name alone. A real call must carry the right
        // letters too: ThrowBlood with "ss" is not taken here and the method ends up returning
        // false.
        return pArgs == nullptr || std::strncmp(pArgs->m_szLetters, pLetters, SScriptCallArgs::kLetterSize) == 0;
    };
    if (is("ThrowBlood", "fff")) {
        if (pArgs == nullptr) return true;  // a probe asks only whether the method exists
        CVector3D vDirection;
        pArgs->m_values.ReadFormatFromStart("fff", &vDirection.x, &vDirection.y, &vDirection.z);
        ThrowBlood(vDirection);
        return true;
    }
    if (is("PlayDarkVarenTaunt", "ss")) {
        if (pArgs == nullptr) return true;  // a probe asks only whether the method exists
        // Zero-filled, so text that is not read stays an empty string.
        char acEntity[CRntFile::kTextFieldSize] = {};
        char acTaunt[CRntFile::kTextFieldSize] = {};
        pArgs->m_values.ReadFormatFromStart("ss", acEntity, acTaunt);
        PlayDarkVarenTaunt(CRntString(acEntity), CRntString(acTaunt));
        return true;
    }
    return false;
}
