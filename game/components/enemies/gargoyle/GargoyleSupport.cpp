// The gargoyles' shared helpers.
#include "game/components/enemies/gargoyle/GargoyleSupport.h"

#include <cstring>

#include "base/log/Assert.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/magic/OfensiveSpiritComponent.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/state/BaseState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;

namespace gargoyle {

// Gives the gargoyles' definitions and states thin, null-tolerant wrappers around the engine. At
// set-up, CreateOnlyState fills a statue's machine; while running, the other helpers request
// actions and motion and look entities up. For script calls the order is MatchMethod, then
// ReadNameArgs once the match says run, then Handled to push the result.
bool CreateOnlyState(CStateMachine* pMachine, CEntity* pOwner, const CType* pType) {
    if (pMachine == nullptr) return false;                               // no machine, no states
    PROJECT_ASSERT(pType != nullptr && pType->GetFactory() != nullptr);  // the state classes are registered
    CBaseState* pState = CEnemyDefinition::MakeState(*pMachine, pOwner, pType, CBaseState::GetStaticType());
    // Still true, since false stands for a missing machine.
    if (pState == nullptr) return true;  // no memory: the machine stays empty
    pMachine->SetInitialState(pState);
    pMachine->SetDefaultState(pState);
    return true;
}

void RequestAnimation(CAnimationComponent* pAnimation, const char* pAction) {
    if (pAnimation != nullptr) pAnimation->SetAction(CRntString(pAction), false, false, true);
}

bool CurrentAnimationContains(const CAnimationComponent* pAnimation, const char* pText) {
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains(pText);
}

void Move(CMovementComponent* pMovement, const base::math::CVector3D& vMove, const base::math::CVector3D& vFacing,
          float fSpeed) {
    // The pointers refer to the caller's vectors and to this function's own copy of the speed,
    // which ends when the call returns.
    if (pMovement != nullptr) pMovement->SetLocomotion(&vMove, &vFacing, &fSpeed);
}

CEntity* FindEntity(const char* pName) { return world::FindEntity(CRntString(pName)); }

COfensiveSpiritComponent* PlayerOfensiveSpirit() {
    const CEntity* pPlayer = world::GetPlayer();
    // Without a player the component lookup is skipped and the result is null.
    const CVarenMagicComponent* pMagic =
        pPlayer != nullptr ? CVarenMagicComponent::From(pPlayer->GetComponentByName("MAGIC")) : nullptr;
    return pMagic != nullptr ? pMagic->GetOfensiveSpiritComponent() : nullptr;
}

EMethodCall MatchMethod(const CRntString& sName, const SScriptCallArgs* pArgs, const char* pName,
                        const char* pLetters) {
    if (std::strcmp(sName.CStr(), pName) != 0) return E_CALL_OTHER;
    if (pArgs == nullptr) return E_CALL_PROBE;  // a probe asks only whether the method exists
    // The letters must match as a whole: a record "sb" against "s" differs at the second character
    // and gives E_CALL_OTHER. The length limit keeps the comparison inside the letter field.
    return std::strncmp(pArgs->m_szLetters, pLetters, SScriptCallArgs::kLetterSize) == 0 ? E_CALL_RUN : E_CALL_OTHER;
}

bool ReadNameArgs(SScriptCallArgs& args, char (&acName)[base::file::CRntFile::kTextFieldSize], bool* pFlag) {
    // Emptied first, so a read that stores nothing leaves an empty text and not the buffer's old
    // content.
    acName[0] = '\0';
    if (pFlag == nullptr) return args.m_values.ReadFormatFromStart("s", acName) != 0;  // no flag wanted
    uint8_t uFlag = 0;
    // The flag is read into a local byte, and the caller's flag changes only after both values
    // were read. Any nonzero byte counts as true, so 2 sets it.
    if (args.m_values.ReadFormatFromStart("sb", acName, &uFlag) == 0) return false;
    *pFlag = uFlag != 0;
    return true;
}

// The constant true lets a script method end with a plain return of this call.
bool Handled(CScriptMethodResults& results) {
    results.PushInt(0);
    return true;
}

}  // namespace gargoyle
