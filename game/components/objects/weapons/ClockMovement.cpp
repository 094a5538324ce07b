// CClockMovement: holding, the flight and the activation of the clock.
#include "game/components/objects/weapons/ClockMovement.h"

#include "base/log/Assert.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/weapons/HeldWeaponPlacement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CClockMovement) {}

CClockMovement::CClockMovement() {
    m_fLifeTime = 0.0f;
    m_iMaxFloorBounces = 0;
    m_bCheckWater = true;
}

CClockMovement::~CClockMovement() = default;

void CClockMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    if (m_sNodeName.IsEmpty()) {
        CThrowingWeaponMovement::Update(fStep);
        return;
    }
    m_bFlying = false;
    Bookkeep(0.0f);
    // Without the player's model or the node the clock stays where it is.
    if (PlaceAtHolderNode(entity, IEntityRegistry::Get().GetPlayer(), m_sNodeName, CVector3D(8.0f, 0.0f, 0.0f)))
        entity.StorePosition(entity.GetPosition() + CVector3D(0.0f, kHeldRaise, 0.0f));
}

void CClockMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    (void)bRaiseEvent;
    m_pOwner->StorePosition(vPoint + vNormal * kContactDistance);
    Activate();
}

void CClockMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)pLife;
    (void)vOutPoint;
    (void)vOutNormal;
    Activate();
}

void CClockMovement::Expire() { Activate(); }

void CClockMovement::Activate() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Once: the ended life time would otherwise restart the freeze on every later frame.
    if (!m_bFlying) return;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    CComponent* pAttack = pPlayer != nullptr ? pPlayer->GetCachedComponent(E_CACHED_ATTACK) : nullptr;
    // A clock thrown without the vampire player freezes nothing.
    if (CTypedObject::IsA(pAttack, CIlvaroAttackComponent::GetStaticType()))
        static_cast<CIlvaroAttackComponent*>(pAttack)->StartFreezeClockFromThrow(m_bCharged);
    m_bFlying = false;
    if (CAnimationComponent* pAnim = CAnimationComponent::Of(m_pOwner))
        pAnim->SetAction(CRntString("destroy"), true, false, true);
}
