// CThrowingWeaponLife: knocking a thrown weapon back.
#include "game/components/combat/enemy/ThrowingWeaponLife.h"

#include "base/global/RntString.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Turns a blocking hit into a change of flight: the hit is filtered, the weapon killed and the
// velocity of its movement component overwritten, so that component carries out the knock-back.
DEFINE_TYPE(CThrowingWeaponLife) {}

int32_t CThrowingWeaponLife::ReceiveHit(SDamageInfo& info) {
    if (!info.m_bBlockThrowing || GetLifeState() == E_LIFE_DEAD) return 0;
    CThrowingWeaponMovement* pMovement =
        CThrowingWeaponMovement::From(m_pOwner->GetComponent<CComponent>(base::global::CRntString("MOVEMENT")));
    if (pMovement == nullptr || pMovement->m_DamageInfo.m_bUnbreakable) return 0;
    Kill(false, false);
    CVector3D vAway;
    if (info.m_pAttacker != nullptr) {
        // Only x and y count, so the push has no depth. A weapon 30 right of and 40 above the
        // attacker gives length 50, factor 10 and velocity (300, 400, 0).
        const CVector3D& vWeapon = m_pOwner->GetPosition();
        const CVector3D& vAttacker = info.m_pAttacker->GetPosition();
        vAway = CVector3D(vWeapon.x - vAttacker.x, vWeapon.y - vAttacker.y, 0.0f);
        const float fLength = vAway.Length();
        vAway = fLength > 0.0f ? vAway * (kKnockBackSpeed / fLength) : CVector3D();  // on the attacker: no push
    }
    // Replaces the throw's velocity instead of adding to it; without an attacker it is zero.
    pMovement->m_vVelocity = vAway;
    return 1;
}

void CThrowingWeaponLife::ApplyHit(SDamageInfo& /*info*/, bool /*bFlag*/) {}

void CThrowingWeaponLife::OnDeath(int32_t /*iPreviousState*/, SDamageInfo* /*pInfo*/) {}
