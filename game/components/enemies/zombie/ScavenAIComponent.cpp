// CScavenAIComponent: the reaver's grab run knocks the scaven over.
#include "game/components/enemies/zombie/ScavenAIComponent.h"

#include <strings.h>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

// Reacts to bodies that touch the scaven. A contact with a reaver in its grab run turns the owner
// along x towards the reaver and requests the knock-over action. Any other contact raises the
// collision flag on the attack component, if there is one.
DEFINE_TYPE(CScavenAIComponent) {}

namespace {

// The class name matches in any letter case, the action by substring, so longer action names
// holding the text count too.
bool IsGrabRunningReaver(const CEntity* pEntity) {
    if (pEntity == nullptr) return false;  // no entity given
    const CRntString* pClass = pEntity->GetCharClassName();
    if (pClass == nullptr || strcasecmp(pClass->CStr(), CScavenAIComponent::kReaverClass) != 0) return false;
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains(CScavenAIComponent::kGrabRunAction);
}

}  // namespace

void CScavenAIComponent::OnEntityCollision(CEntity* pOther) {
    if (IsGrabRunningReaver(pOther)) {
        PROJECT_ASSERT(m_pOwner != nullptr);
        // A scaven at x 100 with the reaver at x 300 gets 1.57; with equal x the comparison fails
        // and it gets -1.57.
        const float fYaw = m_pOwner->GetPosition().x < pOther->GetPosition().x ? kFacingYaw : -kFacingYaw;
        m_pOwner->SetDirection(CVector3D(0.0f, fYaw, 0.0f));
        if (CAnimationComponent* pAnimation = GetAnimation())
            pAnimation->SetAction(CRntString(kHitByReaverAction), true, false, true);
        return;
    }
    if (CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack())) pAttack->m_bEntityCollision = true;
}
