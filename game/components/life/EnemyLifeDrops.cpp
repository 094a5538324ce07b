// CEnemyLifeComponent: the energy orbs an enemy drops as its life falls and the
// experience orbs at its death, launched in a fan by the game manager.
#include <cmath>

#include "base/global/StrId.h"
#include "base/math/FloatToInt.h"
#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/flow/GameManager.h"

using base::math::CVector3D;

namespace {

constexpr float kPi = 3.14159265358979f;
// In radians, so each orb strays up to about 5.7 degrees either way from its place in the fan.
constexpr float kAngleJitter = 0.1f;
constexpr float kSmallSpeed = 600.0f;
constexpr float kSmallSpeedRange = 200.0f;
constexpr float kBigSpeed = 350.0f;
constexpr float kBigSpeedRange = 150.0f;
// Experience while energy may drop flies faster.
constexpr float kFastSmallPXSpeed = 1000.0f;
constexpr float kFastSmallPXRange = 200.0f;
constexpr float kFastBigPXSpeed = 1100.0f;
constexpr float kBlockedAttackWait = 0.1f;
// A maximum energy at or below this counts as zero, which avoids a division by zero in
// CanDropEnergy.
constexpr float kRatioEpsilon = 1.1920929e-7f;

}  // namespace

CEnemyLifeComponent::SEnergyDropConfig CEnemyLifeComponent::SplitOrbs(int32_t iAmount) {
    SEnergyDropConfig config;
    if (iAmount <= 0) return config;
    // 60 gives 2 big and 2 small. Exactly 25 gives 5 small instead of 1 big. 33 gives 1 big and 1
    // small, and the remaining 3 is lost because both divisions truncate.
    config.m_iBig = iAmount == kBigOrb ? 0 : iAmount / kBigOrb;
    config.m_iSmall = (iAmount - kBigOrb * config.m_iBig) / kSmallOrb;
    return config;
}

bool CEnemyLifeComponent::CanDropEnergy() {
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    // A target other than the player allows the drop at once, with no look at the player's magic.
    if (GetCurrentTarget() != pPlayer) return true;
    if (pPlayer == nullptr) return false;  // no player (between levels, or not made yet)
    const CMagicComponent* pMagic = CMagicComponent::Of(pPlayer);
    // Being true here implies that pMagic is not null, which the uses below rely on.
    const bool bObtained = pMagic != nullptr && (pMagic->IsPowerObtained(2) || pMagic->IsPowerObtained(1));
    if (!bObtained) return false;
    const int32_t iMode = pMagic->GetActivePower();
    // The limits below apply only while power 1 or 2 is active; in other modes an obtained power
    // is enough.
    if (iMode != 1 && iMode != 2) return true;
    const CTypedObject* pDefinition = GetDefinition();
    if (!m_bDropEnergyIfMagicActivated && (pDefinition == nullptr || !pDefinition->GetBoolByName("m_bIsBoss")))
        return false;
    float fSinceBlocked = 0.0f;
    CComponent* pAttack = GetAIAttack();
    // The drop is refused up to and including 0.1 after a blocked attack. When the attack
    // component reports no such time, this test is passed over.
    if (CAIAttackComponent::From(pAttack) != nullptr &&
        CAIAttackComponent::From(pAttack)->GetTimeSinceAttackBlocked(fSinceBlocked) &&
        !(fSinceBlocked > kBlockedAttackWait))
        return false;
    const float fMaxMagic = pMagic->GetMaxEnergy();
    const float fFraction = fMaxMagic > kRatioEpsilon ? pMagic->GetEnergy() / fMaxMagic : 0.0f;
    // The default limit of 1 accepts a full bar. With a limit of 0.5, energy 40 of 100 passes and
    // 60 of 100 does not.
    return fFraction <= m_fDropEnergyMaxMagicPct;
}

// Returns the summed value of the orbs the game manager refused, so that DropEnergy and DropPX can
// credit it to the player directly.
float CEnemyLifeComponent::LaunchOrbs(int32_t iSmall, int32_t iBig, const char* pNode, bool bPX) {
    if (iSmall < 0) iSmall = 0;
    if (iBig < 0) iBig = 0;
    const int32_t iCount = iSmall + iBig;
    if (iCount == 0) return 0.0f;
    const CTypedObject* pDefinition = GetDefinition();
    const CEntity* pTarget = GetCurrentTarget();
    // Mirrors the fan: 1 when the owner stands to the right of its target, otherwise -1, which is
    // also the value without a target.
    const float fSide = pTarget != nullptr && m_pOwner->GetPosition().x > pTarget->GetPosition().x ? 1.0f : -1.0f;
    const CMovementComponent* pMovement = GetMovement();
    const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
    bool bInFront = false;
    float fVelocityFactor = 1.0f;
    if (pDefinition != nullptr) {
        if (bPX) {
            bInFront = static_cast<const CEnemyDefinition*>(pDefinition)->m_bDropPXInFront;
            fVelocityFactor = static_cast<const CEnemyDefinition*>(pDefinition)->m_fDropPXVelocityFactor;
        } else {
            bInFront = pDefinition->GetBoolByName("m_bDropEnergyInFront");
            fVelocityFactor = pDefinition->GetFloatByName("m_fDropEnergyVelocityFactor", 1.0f);
        }
    }
    const bool bFastPX = bPX && CanDropEnergy();
    CVector3D vStart = m_pOwner->GetPosition();
    const CModelUpdaterComponent* pUpdater = GetModelUpdater();
    if (pUpdater != nullptr && pNode != nullptr && pNode[0] != '\0') {
        CVector3D vNode;
        // The start moves to the node only when the lookup succeeds; otherwise the orbs leave from
        // the owner's position.
        if (pUpdater->GetNodePosition(vNode, base::global::CStrId(pNode))) vStart = vNode;
    }
    CGameManager& manager = CGameManager::Get();
    const float fN = float(iCount);
    float fNotLaunched = 0.0f;
    // Small and big alternate, a small one first; the rest of the more numerous kind follows.
    const int32_t iPairs = iSmall < iBig ? iSmall : iBig;
    for (int32_t k = 0; k < iCount; ++k) {
        // With 3 small and 1 big the order is small, big, small, small. With 1 small and 3 big it
        // is small, big, big, big.
        const bool bBig = k < 2 * iPairs ? (k % 2) == 1 : iSmall <= iPairs;
        const float fK = float(k);
        float fBase = 0.0f;
        // Angles are measured from straight up, after the quarter turn taken off below. For side
        // 1, before jitter: 3 orbs in the air leave at 0, 90 and 180 degrees; 4 in front at -90,
        // -60, -30 and 0, on the target's side; 4 otherwise at -45, 0, 45 and 90, mostly away from
        // it.
        if (bInAir) {
            fBase = 3.0f * kPi / (2.0f * fN) * (fK + 1.0f) * fSide;
        } else if (bInFront) {
            fBase = (2.0f * kPi / 3.0f) / fN * fSide * fK;
        } else {
            fBase = kPi / fN * fSide * (fK + 1.0f);
        }
        const float fAngle = fBase - fSide * kPi / 2.0f + base::math::RandomRange(-kAngleJitter, kAngleJitter);
        CVector3D vDirection(std::sin(fAngle), std::cos(fAngle), 0.0f);
        vDirection.Normalize();
        // Added after the normalising, so the depth spread does not slow the orb within the x-y
        // plane.
        vDirection.z += base::math::RandomRange(-1.0f, 1.0f);
        const float fRandom = base::math::RandomRange(0.0f, 1.0f);
        float fSpeed = 0.0f;
        if (bFastPX) {
            fSpeed = bBig ? kFastBigPXSpeed : kFastSmallPXSpeed + kFastSmallPXRange * fRandom;
        } else {
            fSpeed = bBig ? kBigSpeed + kBigSpeedRange * fRandom : kSmallSpeed + kSmallSpeedRange * fRandom;
        }
        const CVector3D vVelocity = vDirection * (fSpeed * fVelocityFactor);
        const float fValue = float(bBig ? kBigOrb : kSmallOrb);
        const bool bLaunched =
            bPX ? manager.DropPX(fValue, vStart, vVelocity) : manager.DropEnergy(fValue, vStart, vVelocity);
        if (!bLaunched) fNotLaunched += fValue;
    }
    return fNotLaunched;
}

bool CEnemyLifeComponent::DropEnergy(int32_t iSmall, int32_t iBig, const char* pNode) {
    if (!CanDropEnergy()) return false;
    // Zero is a valid override: it launches nothing, yet the function still returns true. Negative
    // values keep the caller's counts.
    if (m_iDropEnergyOverride >= 0) {
        const SEnergyDropConfig split = SplitOrbs(m_iDropEnergyOverride);
        iSmall = split.m_iSmall;
        iBig = split.m_iBig;
    }
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnBeforeDropEnergy", "s", m_pOwner->GetName().CStr());
    // Tested after the script call, so a switch changed during that call already counts for this
    // drop. The orb counts are settled before it.
    if (!m_bEnergyDropsAllowed) return false;
    const float fNotLaunched = LaunchOrbs(iSmall, iBig, pNode, false);
    if (fNotLaunched > 0.0f) {
        CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
        // Refused energy is not lost: one big and two small orbs refused add 35 to the player's
        // magic.
        if (CMagicComponent* pMagic = CMagicComponent::Of(pPlayer)) pMagic->AddEnergy(fNotLaunched);
    }
    return true;
}

bool CEnemyLifeComponent::DropPX(float fAmount, const char* pNode) {
    if (!m_bCanDropPX) return false;
    // The fraction is cut first, then the split drops what is below 5: 49.9 becomes 49, giving 1
    // big and 4 small, worth 45.
    const SEnergyDropConfig split = SplitOrbs(base::math::TruncToInt32(fAmount));
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnBeforeDropPX", "s", m_pOwner->GetName().CStr());
    const float fNotLaunched = LaunchOrbs(split.m_iSmall, split.m_iBig, pNode, true);
    if (fNotLaunched > 0.0f) {
        CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
        CPlayerAttackComponent* pAttack =
            CPlayerAttackComponent::From(pPlayer != nullptr ? pPlayer->GetComponentByName("ATTACK") : nullptr);
        if (pAttack != nullptr) pAttack->AddPX(fNotLaunched, "enemy", m_pOwner);
    }
    return true;
}

bool CEnemyLifeComponent::DropEnergyOnDamage(float fLifeBefore) {
    if (energy_pickup::IsAutoRecoverEnergy()) return false;
    if (m_iEnergyDropCount <= 0) return false;
    const int32_t iCount = m_iEnergyDropCount;
    for (int32_t i = 1; i <= iCount; ++i) {
        // With a maximum life of 200 and 4 entries the thresholds are 150, 100, 50 and 0, so the
        // last entry belongs to the hit that takes the life to zero.
        const float fThreshold = i == iCount ? 0.0f : m_fMaxLife * (1.0f - float(i) / float(iCount));
        // Landing exactly on a threshold counts, starting from it does not, so it is not paid
        // again by the next hit. A hit from 160 to 90 crosses 150 and 100 but pays only the entry
        // for 150.
        if (!(m_fCurrentLife <= fThreshold && fThreshold < fLifeBefore)) continue;
        const auto* pNode = m_EnergyDrops.GetNodeAt(i - 1);
        // An entry absent from the list means zero orbs, but DropEnergy still runs and its
        // override can supply some.
        const SEnergyDropConfig entry = pNode != nullptr ? pNode->m_value : SEnergyDropConfig();
        return DropEnergy(entry.m_iSmall, entry.m_iBig, "DC_Root");
    }
    return false;
}
