// CReaverLife: regeneration by phase and the invulnerable "regen" actions.
#include "game/components/life/ReaverLife.h"

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

// Regeneration hangs on the action name. ApplyHit starts "regeninit", which contains "regen", so
// ReceiveHit refuses hits for as long as that action is the current one.
DEFINE_TYPE(CReaverLife) {}

namespace {

// Serves both as the test and as the floor: with a maximum of 1000, a life of 60 goes back to 100.
constexpr float kRunGrabShare = 0.1f;
constexpr int32_t kRunGrabPhase = 3;

}  // namespace

int32_t CReaverLife::GetPhase() const {
    const CAIComponent* pAI = CAIComponent::From(GetAI());
    return pAI != nullptr ? pAI->GetBehaviorPresetIndex() : 0;
}

// Phase 0, which GetPhase gives without an AI, falls into the first case and gets 0.66. From phase
// 4 on the share is 0, a threshold that no life of 0 or more lies below.
float CReaverLife::RegenerationShare(int32_t iPhase) {
    if (iPhase <= 1) return 0.66f;
    if (iPhase == 2) return 0.33f;
    if (iPhase == 3) return 0.1f;
    return 0.0f;
}

int32_t CReaverLife::ReceiveHit(SDamageInfo& info) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation != nullptr && pAnimation->CurrentActionNameContains("regen")) {
        CEntity* pToward = GetCurrentTarget();
        if (pToward == nullptr) pToward = IEntityRegistry::Get().GetPlayer();
        if (pToward == nullptr) return E_HIT_REFUSED;  // no attacker to turn toward
        const CVector3D vOwner = m_pOwner->GetPosition();
        CVector3D vDirection = pToward->GetPosition() - vOwner;
        // A target at the reaver's own position gives a zero vector, which has no direction. It
        // stays zero, and the effect then shows at the reaver itself.
        if (vDirection.Length() > 0.0f) vDirection = vDirection.GetNormalized();
        BlockFeedback(vOwner + vDirection * kRegenBlockDistance);
        return E_HIT_REFUSED;
    }
    int32_t iResult = CEnemyLifeComponent::ReceiveHit(info);
    // The enemy life handles the hit first, so this looks at the life that is left and replaces
    // the result.
    if (GetPhase() == kRunGrabPhase && pAnimation != nullptr && pAnimation->CurrentActionNameContains("rungrab") &&
        m_fCurrentLife < kRunGrabShare * m_fMaxLife) {
        SetLife(kRunGrabShare * m_fMaxLife, true);
        iResult = E_HIT_IGNORED;
    }
    return iResult;
}

void CReaverLife::ApplyHit(SDamageInfo& info, bool bForceHard) {
    CEnemyLifeComponent::ApplyHit(info, bForceHard);
    const float fThreshold = RegenerationShare(GetPhase()) * m_fMaxLife;
    // In phase 2 with a maximum of 1000 the threshold is 330: a life of 300 goes back to 330 and
    // regenerates, while exactly 330 is left alone.
    if (!(fThreshold > m_fCurrentLife)) return;
    SetLife(fThreshold, true);
    if (CAnimationComponent* pAnimation = GetAnimation())
        pAnimation->SetAction(CRntString("regeninit"), true, false, true);
}
