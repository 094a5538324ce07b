// CSlimeMovement: the slime's contacts and its hit on the player.
#include "game/components/objects/weapons/SlimeMovement.h"

#include "base/log/Assert.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

// Specialises the thrown weapon for a slime that may seize its target. Flight and sweep stay with
// the base; the two callbacks decide the outcome. A scenario contact moves the slime to the
// contact point and starts its smash action, while an entity contact ends in a hit, a grab or
// plain destruction. The current action name doubles as the grab state, so the action set at the
// end of OnEntityImpact is what later makes OnCollision ignore contacts.
DEFINE_TYPE(CSlimeMovement) {}

CSlimeMovement::CSlimeMovement() { m_bCheckWater = false; }

CSlimeMovement::~CSlimeMovement() = default;

void CSlimeMovement::Update(float fStep) {
    if (!IsEnabled()) return;
    CThrowingWeaponMovement::Update(fStep);
}

bool CSlimeMovement::IsGrabbing() const {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    // Matches names such as "grabslimevaren", built in OnEntityImpact; an action renamed without
    // "grab" in it would no longer count as grabbing.
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains("grab");
}

void CSlimeMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (IsGrabbing()) return;
    CThrowingWeaponMovement::OnCollision(vPoint, vNormal, bRaiseEvent);
    CEntity& entity = *m_pOwner;
    // Set after the base's contact handling so that this position is the one that stays: a radius
    // of 40 lifts the slime 10 above the contact.
    entity.StorePosition(vPoint + CVector3D(0.0f, 0.25f * entity.GetRadius(), 0.0f));
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity))
        pAnimation->SetAction(CRntString("smash"), true, false, true);
}

bool CSlimeMovement::IsOutOfGrabReach(CEntity& target) {
    CPlayerMovement* pMovement = CPlayerMovement::From(target.GetCachedComponent(E_CACHED_MOVEMENT));
    // Only a player's movement knows these states.
    if (pMovement == nullptr) return false;
    return pMovement->GetImpulseVelocity().y > 0.0f || pMovement->IsSwingingUp() || pMovement->IsSwimming() ||
           pMovement->IsHanging() || pMovement->IsOnRope() || pMovement->IsAnimInMagneticField() ||
           pMovement->IsAnimDucking() || pMovement->IsDiving();
}

void CSlimeMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)vOutPoint;
    (void)vOutNormal;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    entity.StoreTransform(entity.GetPosition(), CVector3D());
    CEntity* pHit = pLife != nullptr ? pLife->GetOwner() : nullptr;
    CEntity* pTarget = GetTarget();
    CGrabComponent* pGrab = CGrabComponent::Of(pTarget);
    // Past this test pTarget cannot be null, since it equals a non-null pHit; the code below
    // relies on that.
    if (pHit == nullptr || pHit != pTarget || (pGrab != nullptr && pGrab->IsEnabled())) {
        entity.Destroy();
        return;
    }
    const CRntString* pClass = pTarget->GetCharClassName();
    const CMagicComponent* pMagic = CMagicComponent::Of(pTarget);
    const bool bLightHunter = pClass != nullptr && *pClass == CRntString("varen") && pMagic != nullptr &&
                              pMagic->GetActivePower() == E_MAGIC_POWER_LIGHT;
    // Left false for the light hunter, so he takes the plain damage of 20 whatever he is doing.
    // The others out of reach get the same record marked as unbreakable and without damage.
    const bool bOutOfReach = !bLightHunter && IsOutOfGrabReach(*pTarget);
    if (bLightHunter || bOutOfReach) {
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = kDamage;
        info.m_iStrength = 1;
        info.m_pAttacker = &entity;
        if (bOutOfReach) info.m_bUnbreakable = info.m_bNoDamage = true;
        pLife->ReceiveHit(info);
        entity.Destroy();
        return;
    }
    // A target that cannot grab lets the slime lie where it touched him.
    if (IsGrabbing() || pGrab == nullptr) return;
    // Target and slime get the same action name, "grabslime" plus the class, so class "varen"
    // plays "grabslimevaren" on both. Without a class name it is just "grabslime".
    const CRntString sAction = CRntString("grabslime") + (pClass != nullptr ? *pClass : CRntString());
    pGrab->Grab(&entity, sAction);
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity))
        pAnimation->SetAction(sAction, true, false, true);
}
