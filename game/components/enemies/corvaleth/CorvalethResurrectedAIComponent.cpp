// CCorvalethResurrectedAIComponent: stages, rays, effects and script methods.
#include "game/components/enemies/corvaleth/CorvalethResurrectedAIComponent.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/math/FloatToInt.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs the boss by one number, the index of its behaviour preset, which is also the stage kept on
// the blackboard. BeginPlay turns the saved stage into a preset, the attack answers and the dodge
// counter read the index live, and ChangeToPreviousPreset lowers it and may write it back under
// the same key. Scripts come in through CallScriptMethod, which starts and ends the plasma rays,
// switches the electric effects and ends the sonic blast. BindSiblings has to run before
// BeginPlay, because without the bound effects SetElectricEffects returns without doing anything.
DEFINE_TYPE(CCorvalethResurrectedAIComponent) {}

namespace {

constexpr const char* kElectricEffects[] = {"charged_body", "charged_tail", "charged_wingL", "charged_wingR"};

// A live reference is kept, so binding again costs no lookup. A component of another type is
// dropped to null here, and this check is what lets the later code cast the references with a
// plain static_cast.
void Rebind(CAIComponent::TComponentPtr& ref, const CEntity& owner, const char* pKey, const CType* pType) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    if (!CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// The call's letters match the format (no arguments count as none).
bool Letters(const SScriptCallArgs& args, const char* pFormat) {
    // The compare is bounded by the field's size, so letters that fill the field without a closing
    // zero are not read past. It matches the whole format, not a prefix: "f" fits neither "" nor
    // "ff".
    return std::strncmp(args.m_szLetters, pFormat, SScriptCallArgs::kLetterSize) == 0;
}

CAnimationComponent* AnimationOf(CEntity& entity) {
    CComponent* pComponent = entity.GetComponentByName("ANIMATION");
    return CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())
               ? static_cast<CAnimationComponent*>(pComponent)
               : nullptr;
}

}  // namespace

// The slots hold only weak references, so dropping them would leave the rays in the world. A ray
// that is already gone reads as null and is skipped.
CCorvalethResurrectedAIComponent::~CCorvalethResurrectedAIComponent() {
    for (auto& ray : m_aRays)
        if (CEntity* pRay = ray.Get()) pRay->Destroy();
}

bool CCorvalethResurrectedAIComponent::BindSiblings() {
    // Only the base's result is returned: a boss without a model updater or effects still counts
    // as bound, and the methods that use them test for null.
    const bool bBound = CAIComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_ModelUpdater, *m_pOwner, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    Rebind(m_Effects, *m_pOwner, "FX", CFXComponent::GetStaticType());
    return bBound;
}

void CCorvalethResurrectedAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Without a saved section the stage stays 0, which keeps the preset the base's BeginPlay left
    // and shows the electric effects.
    int32_t iStage = 0;
    if (CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kStageSection)))
        pSection->GetInt(CRntString(kStageKey), iStage);
    // Stages count from 0, so a saved 2 is the third one: preset 2, the script's "OnStage3" and
    // the electric effects hidden. A saved 1 sets preset 1 and shows them. Any other value, such
    // as 3, is handled like 0.
    if (iStage == 2) {
        SetBehaviorPreset(2, false, true);
        if (CScriptComponent* pScript = GetScript())
            pScript->CallNamespaceFunction("OnStage3", "s", m_pOwner->GetName().CStr());
        SetElectricEffects(false);
    } else {
        if (iStage == 1) SetBehaviorPreset(1, false, true);
        SetElectricEffects(true);
    }
    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera()))
        pCamera->ActivateCtrlByName(CRntString("COMBAT"), false);
}

int32_t CCorvalethResurrectedAIComponent::OnMessage(SComponentMessage& message) {
    bool bAnswer = false;
    if (std::strcmp(message.m_sName.CStr(), "CanDoAttack2") == 0) {
        bAnswer = true;
    } else if (std::strcmp(message.m_sName.CStr(), "CanDoAttack3") == 0) {
        // With presets 0, 1 and 2 the answer is true, true and false.
        bAnswer = GetBehaviorPresetIndex() < 2;
    } else {
        return CAIComponent::OnMessage(message);
    }
    // The answer is written from the start of the message's own parameters, over what the sender
    // put there, so the sender has to read it back from the start as one byte.
    message.m_Parameters.Seek(0, 0);
    message.m_Parameters.WriteFormat("b", static_cast<uint8_t>(bAnswer ? 1 : 0));
    return E_MESSAGE_HANDLED;
}

// The index is read at each call, so stepping back from preset 2 to 1 allows the counter attack
// again with no further change.
bool CCorvalethResurrectedAIComponent::CanReceiveDodgeCounterAttack() { return GetBehaviorPresetIndex() < 2; }

void CCorvalethResurrectedAIComponent::SetElectricEffects(bool bOn) {
    auto* pFX = static_cast<CFXComponent*>(m_Effects.Get());
    if (pFX == nullptr) return;  // a boss without effects
    // Each effect is looked up by name on every call, and one that is not found is passed over
    // without stopping the others.
    for (const char* pName : kElectricEffects)
        if (engine::items::effect::IEffect* pEffect = pFX->FindEffect(pName)) pEffect->SetVisible(bOn);
}

// The slot does not keep its ray alive. If the ray was destroyed elsewhere, the slot reads as null
// and a new ray is made in its place, so callers must use the returned pointer and not one kept
// from an earlier jump.
CEntity* CCorvalethResurrectedAIComponent::PrepareRay(int32_t iIndex, const CVector3D& vNode) {
    CEntity* pRay = m_aRays[iIndex].Get();
    if (pRay == nullptr) {
        pRay = CCharClassManager::GetInstance()->CreateEntity(CRntString(kRayClass), CRntString(kRayEntity), true, true,
                                                              false, false);
        // The class may not be loaded in this level.
        if (pRay == nullptr) return nullptr;
        m_aRays[iIndex].Assign(pRay->GetWeakRefTarget());
    } else {
        // This undoes EndPlasmaRays, which leaves a reused ray with its components disabled.
        for (CComponent* pComponent : pRay->GetComponents())
            if (!pComponent->IsEnabled()) pComponent->SetEnabled(true);
    }
    // Placed on every call, new or reused, since the boss may have moved since the ray was last
    // fired.
    pRay->StoreTransform(vNode, CVector3D(0.0f, 0.0f, 0.0f));
    return pRay;
}

void CCorvalethResurrectedAIComponent::StartPlasmaRays(float fValue) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = m_pOwner->GetCurrentTarget();
    auto* pModel = static_cast<CModelUpdaterComponent*>(m_ModelUpdater.Get());
    if (pTarget == nullptr || pModel == nullptr) return;  // no target, or no model
    // Truncation goes toward zero, so 0.9 and -0.5 both give 0 and sweep, while 1.0 gives 1 and
    // fires the single ray.
    const bool bSweep = base::math::TruncToInt32(fValue) == 0;
    CVector3D vNode = m_pOwner->GetPosition();
    pModel->GetNodePosition(vNode, NodeNames.plasmaRay);
    // Starts as true, so without the blackboard section the sweep plays from its beginning.
    bool bTutorialDone = true;
    if (CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kStageSection)))
        pSection->GetBool(CRntString("tutorial_completed"), bTutorialDone);
    for (int32_t iIndex = 0; iIndex < (bSweep ? 2 : 1); ++iIndex) {
        CEntity* pRay = PrepareRay(iIndex, vNode);
        CAnimationComponent* pAnimation = pRay != nullptr ? AnimationOf(*pRay) : nullptr;
        // A ray that could not be made or has no animation is skipped alone; in a sweep the other
        // one still fires.
        if (pAnimation == nullptr) continue;  // a ray class without animation
        pAnimation->SetAction(CRntString("init"), true, false, false);
        if (bSweep) {
            pAnimation->SetAction(CRntString(iIndex == 0 ? "loopleft" : "loopright"), true, false, false);
            // This comes after SetAction because the time applies to the action being played; set
            // earlier, it would belong to "init". Both sweeping rays get it.
            if (!bTutorialDone) pAnimation->SetActionTime(kTutorialRayTime, false);
        } else {
            // The side is chosen once, at the start, by x alone. With the node at x 250, a target
            // at 100 plays "loop" and one at 400 plays "loopreverse"; an equal x also gives
            // "loopreverse".
            pAnimation->SetAction(CRntString(pTarget->GetPosition().x < vNode.x ? "loop" : "loopreverse"), true, false,
                                  false);
        }
    }
}

void CCorvalethResurrectedAIComponent::EndPlasmaRays() {
    // The rays are disabled and not destroyed, so their slots stay filled and PrepareRay can bring
    // them back for the next jump. Empty slots are skipped.
    for (auto& ray : m_aRays)
        if (CEntity* pRay = ray.Get())
            for (CComponent* pComponent : pRay->GetComponents()) pComponent->SetEnabled(false);
}

void CCorvalethResurrectedAIComponent::ChangeToPreviousPreset(bool bWithoutActions) {
    // There is no stage below the first: ApplyBehaviorPreset refuses -1.
    ApplyBehaviorPreset(GetBehaviorPresetIndex() - 1, bWithoutActions);
    CGameManager& manager = CGameManager::Get();
    // The index is read again after the change, so what is saved is the stage really in force.
    // Going from 2 to 1 saves 1, which BeginPlay later restores; a refused step from 0 saves 0. On
    // higher difficulties the blackboard keeps its earlier value.
    if (manager.GetDifficulty() <= 1)
        world::GetGameBlackboard().SetInt(CRntString(kStageSection), CRntString(kStageKey), GetBehaviorPresetIndex());
}

bool CCorvalethResurrectedAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                                        CScriptMethodResults& results) {
    // The base is asked first, so a name it handles never reaches the boss's own methods.
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const char* pName = sName.CStr();
    // The method's letters; a call without arguments is handled and does nothing.
    const char* pFormat = nullptr;
    // The name is matched twice: here to learn its argument letters, and below to run it. A new
    // method needs an entry in both chains, because the last branch below takes whatever is left
    // as ChangeToPreviousPreset.
    if (std::strcmp(pName, "ActivateElectricEffects") == 0 || std::strcmp(pName, "DeactivateElectricEffects") == 0 ||
        std::strcmp(pName, "OnEndJumpBackPlasmaRay") == 0)
        pFormat = "";
    else if (std::strcmp(pName, "OnEntityDamagedByPoly") == 0 || std::strcmp(pName, "OnBackupGeneratorDead") == 0)
        pFormat = "s";
    else if (std::strcmp(pName, "OnStartJumpBackPlasmaRay") == 0) pFormat = "f";
    else if (std::strcmp(pName, "ChangeToPreviousPreset") == 0) pFormat = "b";
    else return false;
    if (pArgs == nullptr) return true;  // a probe asks only whether the method exists
    // Wrong letters give the same false as an unknown name, and nothing has been read or changed
    // by then.
    if (!Letters(*pArgs, pFormat)) return false;
    if (std::strcmp(pName, "ActivateElectricEffects") == 0) {
        SetElectricEffects(true);
    } else if (std::strcmp(pName, "DeactivateElectricEffects") == 0) {
        SetElectricEffects(false);
    } else if (std::strcmp(pName, "OnEndJumpBackPlasmaRay") == 0) {
        EndPlasmaRays();
    } else if (std::strcmp(pName, "OnEntityDamagedByPoly") == 0) {
        CAIAttackComponent* pAttack = CAIAttackComponent::Of(m_pOwner);
        const CAttackDefinition* pCurrent = pAttack != nullptr ? pAttack->GetCurrentAttackDefinition() : nullptr;
        // Only a running "SONIC_BLAST" is cut short; other attacks go on. The call is reported as
        // handled either way, and its string argument is not read.
        if (pAttack != nullptr && pAttack->IsAttackRunning() && pCurrent != nullptr &&
            pCurrent->m_sName == "SONIC_BLAST")
            pAttack->EndAttack();
    } else if (std::strcmp(pName, "OnStartJumpBackPlasmaRay") == 0) {
        float fValue = 0.0f;
        pArgs->m_values.ReadFormatFromStart("f", &fValue);
        StartPlasmaRays(fValue);
    } else if (std::strcmp(pName, "OnBackupGeneratorDead") == 0) {
        char acArgument[base::file::CRntFile::kTextFieldSize] = {};
        pArgs->m_values.ReadFormatFromStart("s", acArgument);
        // Ends the text even when the field fills the whole buffer, since the script call below
        // reads it as a C string.
        acArgument[base::file::CRntFile::kTextFieldSize - 1] = '\0';
        if (CScriptComponent* pScript = GetScript())
            pScript->CallNamespaceFunction("OnBackupGeneratorDead", "ss", m_pOwner->GetName().CStr(), acArgument);
    } else {
        uint8_t uWithoutActions = 0;
        pArgs->m_values.ReadFormatFromStart("b", &uWithoutActions);
        ChangeToPreviousPreset(uWithoutActions != 0);
    }
    return true;
}
