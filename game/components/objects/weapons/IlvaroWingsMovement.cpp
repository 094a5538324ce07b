// CIlvaroWingsMovement: the wings follow the player.
#include "game/components/objects/weapons/IlvaroWingsMovement.h"

#include "base/log/Assert.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

// Copies a transform from the player to the wings on every update, so the wings keep no motion of
// their own. The source is chosen afresh each time: the player's interpolated pose normally, his
// entity pose in wolf form or when he has no interpolation component.
DEFINE_TYPE(CIlvaroWingsMovement) {}

CIlvaroWingsMovement::CIlvaroWingsMovement() = default;

CIlvaroWingsMovement::~CIlvaroWingsMovement() = default;

void CIlvaroWingsMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Goes past the direct base, CMovementComponent, whose own step is not run here.
    CComponent::Update(fStep);
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return;  // between levels there is no one to follow
    CComponent* pAttackComponent = pPlayer->GetCachedComponent(E_CACHED_ATTACK);
    const CAttackComponent* pAttack = CTypedObject::IsA(pAttackComponent, CAttackComponent::GetStaticType())
                                          ? static_cast<CAttackComponent*>(pAttackComponent)
                                          : nullptr;
    CComponent* pModel = pAttack != nullptr ? pAttack->GetModelUpdater() : nullptr;
    // The type test has to come first, as the cast is valid only for this model updater; with
    // another updater, or none, the form counts as normal.
    const bool bAlternative =
        CTypedObject::IsA(pModel, CIlvaroModelUpdater::GetStaticType()) &&
        static_cast<CIlvaroModelUpdater*>(pModel)->GetCurrentModelIndex() == CIlvaroModelUpdater::kWolfForm;
    const CInterpolationComponent* pInterpolation =
        CInterpolationComponent::From(pPlayer->GetCachedComponent(E_CACHED_INTERPOLATION));
    if (bAlternative || pInterpolation == nullptr) {
        m_pOwner->StoreTransform(pPlayer->GetPosition(), pPlayer->GetDirection());
        return;
    }
    m_pOwner->StoreTransform(pInterpolation->GetVisualPosition(), pInterpolation->GetVisualRotation());
}
