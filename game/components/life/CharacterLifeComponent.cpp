// CCharacterLifeComponent: impact and death names, revival and the turn to the attacker.
#include "game/components/life/CharacterLifeComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

using base::global::CRntString;
using base::math::CVector3D;

// Supplies what player and enemy lives share beyond plain life: animation names received by
// message, a turn towards the attacker, and revival. Two messages fill the name arrays, which
// other code reads through the getters by enum index, so the order of texts in a message is part
// of the contract. KillAndReviveAt stores a place that the next Revive uses up. Siblings are held
// weakly and looked up in BindSiblings, so the methods here check movement, animation and input
// before using them.
DEFINE_TYPE_NO_FACTORY(CCharacterLifeComponent) {}

namespace {

// A reference that is still alive is kept, so binding may run repeatedly; a dead one is looked up
// again, and cleared when the owner has no component of that name.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// Six texts of the stream into the names; a missing text leaves its name empty.
void ReadSixTexts(base::file::CRntFile& params, CRntString* pNames) {
    // Rewinds first, so the result does not depend on how far the stream was read before.
    params.Seek(0, 0);
    for (int32_t i = 0; i < 6; ++i) {
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        // All six names are written each time: a message with two texts sets names 0 and 1 and
        // empties 2 to 5, so nothing survives from an earlier message.
        if (params.GetCursor() < params.GetSize()) params.ReadString(acText);
        pNames[i] = acText;
    }
}

}  // namespace

bool CCharacterLifeComponent::BindSiblings() {
    const bool bResult = CLifeComponent::BindSiblings();
    Rebind(m_Reaction, *m_pOwner, "REACTION");
    Rebind(m_Movement, *m_pOwner, "MOVEMENT");
    Rebind(m_Magic, *m_pOwner, "MAGIC");
    return bResult;
}

CMovementComponent* CCharacterLifeComponent::GetMovement() const {
    CTypedObject* pMovement = m_Movement.Get();
    return CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType())
               ? static_cast<CMovementComponent*>(pMovement)
               : nullptr;
}

CEntity* CCharacterLifeComponent::GetRevivePoint() const { return m_RevivePoint.Get(); }

int32_t CCharacterLifeComponent::OnMessage(SComponentMessage& message) {
    if (std::strcmp(message.m_sName.CStr(), "SetImpactParams") == 0) {
        ReadSixTexts(message.m_Parameters, m_asImpactAnimations);
        return E_MESSAGE_HANDLED;
    }
    if (std::strcmp(message.m_sName.CStr(), "SetDeadParams") == 0) {
        ReadSixTexts(message.m_Parameters, m_asDeadAnimations);
        // Set even when the texts are empty. CEnemyLifeComponent::ResetLifeState reads it through
        // HasDeadAnimations to choose between crazy and the saved state.
        m_bDeadAnimationsGiven = true;
        return E_MESSAGE_HANDLED;
    }
    return CLifeComponent::OnMessage(message);
}

// Healing is only one part of the work: at full life, or with a fraction of 0, the result is
// false, yet movement and input are still reset and the move to the revive point still happens.
bool CCharacterLifeComponent::Revive(float fFraction, bool bPlayDefaultAction) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The fraction is of the maximum, not of the missing life: 0.5 with a maximum of 100 asks
    // AddLife for 50, whatever the current life.
    const float fAmount = fFraction * m_fMaxLife;
    bool bHealed = false;
    if (fAmount > 0.0f && m_fCurrentLife < m_fMaxLife) {
        AddLife(fAmount);
        bHealed = true;
    }
    if (CPlayerMovement* pPlayerMovement = CPlayerMovement::From(GetMovement())) pPlayerMovement->ResetState(false);
    // Only the player has an input to reset.
    if (CInputComponent* pInput = CInputComponent::Of(m_pOwner)) pInput->ResetInputState();
    if (bPlayDefaultAction && bHealed) {
        if (CAnimationComponent* pAnimation = GetAnimation())
            pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    }
    if (CEntity* pPoint = GetRevivePoint()) {
        m_pOwner->SetPosition(true, pPoint->GetPosition());
        // The point serves one revival; without this a later Revive would move the character there
        // again.
        m_RevivePoint.Reset();
    }
    return bHealed;
}

void CCharacterLifeComponent::KillAndReviveAt(CEntity* pEntity, bool bPlayDeathAnimation) {
    // Stored before Kill, so code running inside the kill already finds the point. A null entity
    // clears an earlier one.
    m_RevivePoint.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    Kill(bPlayDeathAnimation, false);
}

void CCharacterLifeComponent::RotateToAttacker(CEntity* pAttacker) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CMovementComponent* pMovement = GetMovement();
    // Environment damage has no attacker; an entity that does not move does not turn.
    if (pMovement == nullptr || pAttacker == nullptr) return;
    const CAnimationComponent* pAnimation = GetAnimation();
    const bool bIgnoreRotation =
        pAnimation != nullptr && pAnimation->HasEventAt(CRntString("Ignore Rotation"), pAnimation->GetCurrentFrame());
    // Only x decides the side; an attacker at exactly the same x counts as being on the left.
    const bool bAttackerRight = pAttacker->GetPosition().x > m_pOwner->GetPosition().x;
    if (bIgnoreRotation) {
        const CVector3D& vFacing = pMovement->GetFacingDirection();
        // During an "Ignore Rotation" event the entity's direction stays as it is, and only a
        // facing that points away is reversed. With the attacker at x 5, the owner at x 2 and a
        // facing of (-1, 0, 0), the facing becomes (1, 0, 0); a facing with x 0 is left alone.
        if ((bAttackerRight && vFacing.x < 0.0f) || (!bAttackerRight && vFacing.x > 0.0f))
            pMovement->SetFacingDirection(CVector3D(-vFacing.x, -vFacing.y, -vFacing.z));
        return;
    }
    m_pOwner->SetDirection(CVector3D(0.0f, bAttackerRight ? kFacingRight : -kFacingRight, 0.0f));
}

bool CCharacterLifeComponent::ExceedsNoReactionStrength(int32_t iMaximum, int32_t iStrength) {
    // With a maximum of 1, strengths 0 and 1 give false and 2 gives true. A maximum outside 0 to 2
    // gives true for every strength, 0 included.
    switch (iMaximum) {
        case 0: return iStrength != 0;
        case 1: return iStrength != 0 && iStrength != 1;
        case 2: return iStrength != 0 && iStrength != 1 && iStrength != 2;
        default: return true;
    }
}
