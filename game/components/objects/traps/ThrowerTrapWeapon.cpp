// The thrower trap's weapon: creation by kind, the damage parameters and the base operations.
#include "game/components/objects/traps/ThrowerTrapWeapon.h"

#include "base/file/RntFile.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapProjectile.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"

// Holds what the projectile and stream weapons share: the choice of concrete class, the pointer
// back to the trap, the damage record and the active flag. CreateOfKind sets the trap pointer
// straight after construction, and Deactivate uses it without a test, so it must be set before a
// weapon is switched off. The operations with empty bodies can be called on either kind without
// asking which one it is.
DEFINE_TYPE_NO_FACTORY(CThrowerTrapWeapon) {}

CThrowerTrapWeapon* CThrowerTrapWeapon::CreateOfKind(int32_t iKind, CThrowerTrapComponent& trap) {
    CTypedObject* pMade = nullptr;
    if (iKind == E_KIND_PROJECTILE) pMade = CThrowerTrapProjectile::Create(base::mem::E_ALLOC_LOGIC);
    if (iKind == E_KIND_STREAM) pMade = CThrowerTrapStream::Create(base::mem::E_ALLOC_LOGIC);
    if (pMade == nullptr) return nullptr;  // another kind, or memory ran out
    auto* pWeapon = static_cast<CThrowerTrapWeapon*>(pMade);
    pWeapon->m_pTrap = &trap;
    return pWeapon;
}

void CThrowerTrapWeapon::SetParams(base::file::CRntFile& params) {
    float fDamage = 0.0f;
    int32_t iStrength = 0;
    uint8_t uUnbreakable = 0;
    params.ReadFormat("fib", &fDamage, &iStrength, &uUnbreakable);
    // The record is replaced whole before the three values go in, so nothing set by an earlier
    // call survives a second one.
    m_DamageInfo = CLifeComponent::SDamageInfo();
    m_DamageInfo.m_fDamage = fDamage;
    m_DamageInfo.m_iStrength = iStrength;
    m_DamageInfo.m_bUnbreakable = uUnbreakable != 0;
}

void CThrowerTrapWeapon::SetHackedParams(base::file::CRntFile& /*params*/) {}

void CThrowerTrapWeapon::PreBeginPlay() {}

void CThrowerTrapWeapon::SetModelNodeAtTrapLocation(const base::global::CRntString& /*sNode*/,
                                                    const base::global::CRntString& /*sRole*/) {}

void CThrowerTrapWeapon::Activate() { m_bActive = true; }

void CThrowerTrapWeapon::Deactivate() {
    // Cleared before the trap is told, so a trap that asks IsActive during the callback already
    // gets false.
    m_bActive = false;
    m_pTrap->OnWeaponDeactivated();
}

void CThrowerTrapWeapon::SetAlwaysActivated(bool /*bAlways*/) {}

void CThrowerTrapWeapon::SetIgnoreReaction(bool /*bIgnore*/) {}

void CThrowerTrapWeapon::DebugDraw() {}
