// CIlvaroLifeComponent: the survived deadly blow.
#include "game/components/life/IlvaroLifeComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CRntString;

// Overrides three steps of the player life's hit handling and links them through
// m_bOverriddenDeath. ReceiveHit clears the flag, ApplyDamage sets it when the configured class
// brings life to 0, and ApplyHit swaps the usual reaction for a survival animation and clears it
// again. ApplyDamage therefore has to run before ApplyHit for the same hit.
DEFINE_TYPE(CIlvaroLifeComponent) {}

int32_t CIlvaroLifeComponent::ReceiveHit(SDamageInfo& info) {
    m_bOverriddenDeath = false;
    return CPlayerLifeComponent::ReceiveHit(info);
}

int32_t CIlvaroLifeComponent::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    const int32_t iResult = CPlayerLifeComponent::ApplyDamage(info, fMultiplier);
    const CRntString* pClass = info.m_pAttacker != nullptr ? info.m_pAttacker->GetCharClassName() : nullptr;
    // Tested after the player life has taken the damage. An empty class or floor animation name
    // switches survival off.
    if (m_fCurrentLife <= 0.0f && !m_sSurvivedClass.IsEmpty() && !m_sSurvivalFloor.IsEmpty() && pClass != nullptr &&
        *pClass == m_sSurvivedClass) {
        SetLife(1.0f, true);
        m_bOverriddenDeath = true;
    }
    return iResult;
}

void CIlvaroLifeComponent::ApplyHit(SDamageInfo& info, bool bFlag) {
    if (!m_bOverriddenDeath) {
        CPlayerLifeComponent::ApplyHit(info, bFlag);
        return;
    }
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
        const CMovementComponent* pMovement = GetMovement();
        const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
        // The floor animation also serves in the air when no air animation was given; ApplyDamage
        // has already made sure its name is not empty.
        pAnimation->SetAction(bInAir && !m_sSurvivalAir.IsEmpty() ? m_sSurvivalAir : m_sSurvivalFloor, true, false,
                              true);
    }
    m_bOverriddenDeath = false;
}

int32_t CIlvaroLifeComponent::OnMessage(SComponentMessage& message) {
    if (std::strcmp(message.m_sName.CStr(), "SetOverridenDeadBehaviorParams") != 0)
        return CPlayerLifeComponent::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    params.Seek(0, 0);
    CRntString* apTexts[] = {&m_sSurvivedClass, &m_sSurvivalFloor, &m_sSurvivalAir};
    // Texts the stream lacks become empty: a message holding only a class clears the floor
    // animation and so turns survival off.
    for (CRntString* pText : apTexts) {
        char acText[CRntFile::kTextFieldSize] = {};
        if (params.GetCursor() < params.GetSize()) params.ReadString(acText);
        *pText = acText;
    }
    return E_MESSAGE_HANDLED;
}
