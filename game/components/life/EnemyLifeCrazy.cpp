// CEnemyLifeComponent: the crazy state, in which an enemy waits to be finished.
// At most one enemy is crazy: the game manager holds it as the pending finish enemy.
#include <cstring>

#include "base/math/Random.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/expression/Condition.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The floor test: 13 probes from -300 to +300 every 50, each 1000 down, on floors
// whose normal is at most this far from straight up.
constexpr float kFloorProbeHalfWidth = 300.0f;
constexpr float kFloorProbeStep = 50.0f;
constexpr float kFloorProbeDepth = 1000.0f;
// For a unit normal this allows a slope of about 5.7 degrees, since the cosine of that angle is
// 0.995.
constexpr float kPlainNormalY = 0.995f;
// An armoured enemy does not go crazy with a wall this close toward the player.
constexpr float kArmourWallDistance = 500.0f;

// The 1-based rank in the team manager's side lists; -1 when in none.
int32_t TeamRank(CEntity* pEntity) {
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fValue = 0.0f;
    // Only the returned rank is used; the side, level and value that FindMember takes by reference
    // are dropped.
    return CTeamManager::GetInstance()->FindMember(pEntity, iSide, iLevel, fValue);
}

}  // namespace

// The probes are spread along x only, at the owner's own height and z. An airborne owner is
// accepted before the scenario is even looked up.
bool CEnemyLifeComponent::IsNearbyFloorPlain() {
    const CMovementComponent* pMovement = GetMovement();
    if (pMovement != nullptr && pMovement->IsAirborne()) return true;
    const CScenario* pScenario = m_pOwner->GetScenario();
    // Without a scenario there is no floor at all.
    if (pScenario == nullptr) return false;
    const CVector3D vPosition = m_pOwner->GetPosition();
    // Multiples of 50 are exact in float, so the loop lands on +300 itself and the last probe is
    // not lost to rounding.
    for (float fOffset = -kFloorProbeHalfWidth; fOffset <= kFloorProbeHalfWidth; fOffset += kFloorProbeStep) {
        const CVector3D vFrom(vPosition.x + fOffset, vPosition.y, vPosition.z);
        const CVector3D vTo(vFrom.x, vFrom.y - kFloorProbeDepth, vFrom.z);
        CVector3D vHit;
        const CScenarioPoly* pPoly = pScenario->SegmentTestAll(vFrom, vTo, &vHit);
        // A single probe that finds no floor, or one too steep, refuses the whole stretch.
        if (pPoly == nullptr || pPoly->GetPlane().m_vNormal.y < kPlainNormalY) return false;
    }
    return true;
}

bool CEnemyLifeComponent::IsAnotherEnemyCrazy() {
    const CLifeComponent* pLife = CLifeComponent::Of(CGameManager::Get().GetPendingFinishEnemy());
    // The hold alone is not enough: EndCrazy with bRelease false makes the enemy alive without
    // clearing the hold itself, so the state is tested too.
    return pLife != nullptr && pLife->GetLifeState() == E_LIFE_CRAZY;
}

bool CEnemyLifeComponent::ShouldGoCrazy(SDamageInfo& info, float fMultiplier) {
    if (!m_bCrazyGiven) return false;
    if (CEntity* pPlayer = IEntityRegistry::Get().GetPlayer()) {
        const CRntString* pClassName = m_pOwner->GetCharClassName();
        CScenario* pScenario = m_pOwner->GetScenario();
        // The match is a case-sensitive substring of the class name. The wall test runs along x
        // toward the player: with the owner at x 1000 and the player at 700 it goes from 1000 to
        // 500. It comes first, so a wall also refuses the one-hit case below.
        if (pClassName != nullptr && std::strstr(pClassName->CStr(), "armour") != nullptr && pScenario != nullptr) {
            const CVector3D vFrom = m_pOwner->GetPosition();
            const float fSide = pPlayer->GetPosition().x >= vFrom.x ? 1.0f : -1.0f;
            const CVector3D vTo(vFrom.x + fSide * kArmourWallDistance, vFrom.y, vFrom.z);
            if (pScenario->SegmentTest(vFrom, vTo, pPlayer->GetScenarioMask(), false, nullptr, nullptr) != nullptr)
                return false;
        }
        const CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(pPlayer->GetComponentByName("ATTACK"));
        // This answer skips the life thresholds, the roll and the team conditions. It does not
        // look at the life state either; GoCrazy itself returns early for an enemy already crazy.
        if (pAttack != nullptr && pAttack->IsOneHitToCrazy()) return true;
    }
    const float fNewLife = m_fCurrentLife - info.m_fDamage * fMultiplier;
    // The three crazy values must all be above zero, so the defaults of -1, -1 and 0 keep the
    // state off until they are set.
    if (!(m_fCrazyLife > 0.0f && m_fCrazyRecoveryLife > 0.0f && m_fCrazyTime > 0.0f && m_fCurrentLife > 0.0f))
        return false;
    // With dead animations the hit must cross the crazy life: at crazy life 30, a hit from 50 to
    // 25 counts, but one from 28 to 10 does not. Without them, ending at or below 30 is enough, so
    // both count.
    if (HasDeadAnimations()) {
        if (!(m_fCurrentLife > m_fCrazyLife && fNewLife <= m_fCrazyLife)) return false;
    } else if (!(fNewLife <= m_fCrazyLife)) {
        return false;
    }
    if (m_iLifeState == E_LIFE_CRAZY || m_iLifeState == E_LIFE_RESET || IsDamageIgnored(info)) return false;
    const CTypedObject* pDefinition = GetDefinition();
    if (!m_bIgnoreCrazyProbability) {
        // The roll has 15 bits and covers 0 to 1 with both ends included. At probability 0.25 a
        // draw of 8191 passes and 8192 fails; probability 1 passes with every draw.
        const float fRoll = float(base::math::Rand() & 0x7fff) / 32767.0f;
        // Without a definition nothing limits the chance.
        const float fProbability =
            pDefinition != nullptr ? pDefinition->GetFloatByName("m_fCrazyProbability", 0.0f) : 1.0f;
        if (fRoll > fProbability) return false;
    }
    // Either flag skips the rank, the other crazy enemy, the condition text and the floor test,
    // but not the life and probability tests above.
    if (m_bIgnoreCrazyConditions || (pDefinition != nullptr && pDefinition->GetBoolByName("m_bIgnoreCrazyConditions")))
        return true;
    // Only ranks from 2 upward are refused; an enemy in none of the lists has -1 and passes like
    // the first one.
    if (TeamRank(m_pOwner) > 1) return false;
    if (IsAnotherEnemyCrazy()) return false;
    if (!m_sCrazyCondition.IsEmpty() && !EvaluateCondition(m_sCrazyCondition.CStr(), m_pOwner)) return false;
    return IsNearbyFloorPlain();
}

bool CEnemyLifeComponent::CanGoCrazy() {
    // These refusals come before the definition's flag, so ignoring the conditions cannot let in
    // an enemy that is already crazy or resetting.
    if (!m_bCrazyGiven || m_iLifeState == E_LIFE_CRAZY || m_iLifeState == E_LIFE_RESET) return false;
    const CTypedObject* pDefinition = GetDefinition();
    if (pDefinition != nullptr && pDefinition->GetBoolByName("m_bIgnoreCrazyConditions")) return true;
    if (TeamRank(m_pOwner) > 1) return false;
    if (!m_sCrazyCondition.IsEmpty() && !EvaluateCondition(m_sCrazyCondition.CStr(), m_pOwner)) return false;
    return IsNearbyFloorPlain();
}

void CEnemyLifeComponent::GoCrazy(float fCrazyTime, bool bPlayAnimation, bool bNoRecoveryHeal) {
    if (m_iLifeState == E_LIFE_CRAZY) return;
    if (bPlayAnimation) {
        if (CAnimationComponent* pAnimation = GetAnimation()) {
            const CMovementComponent* pMovement = GetMovement();
            const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
            pAnimation->SetAction(CRntString(bInAir ? "aircrazyinit" : "crazyinit"), true, false, true);
        }
    }
    m_bNoRecoveryHeal = bNoRecoveryHeal;
    SetLifeState(E_LIFE_CRAZY, nullptr);
    // Both values are written after SetLifeState, so they stand whatever that call did to them.
    // The given time replaces the configured one, and ShouldGoCrazy later needs it above zero.
    m_fCrazyElapsed = 0.0f;
    m_fCrazyTime = fCrazyTime;
}

void CEnemyLifeComponent::EndCrazy(bool bRecover, bool bRelease) {
    // Releasing the game manager's hold calls back here for this enemy: that call does nothing,
    // so the recovery plays once.
    if (m_iLifeState != E_LIFE_CRAZY || m_bEndingCrazy) return;
    // Must be set before the release: the state is still crazy at that point, so the state test
    // alone would let the nested call through.
    m_bEndingCrazy = true;
    if (bRelease) CGameManager::Get().SetPendingFinishEnemy(nullptr, bRecover);
    SetLifeState(E_LIFE_ALIVE, nullptr);
    if (bRecover) {
        if (CAnimationComponent* pAnimation = GetAnimation()) {
            // The default loop is set first, so it is what remains when no end animation was
            // given.
            pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
            if (!m_asCrazy[E_CRAZY_END].IsEmpty()) pAnimation->SetAction(m_asCrazy[E_CRAZY_END], true, false, true);
        }
    }
    // The request is the gap to the recovery life: recovery 60 at life 25 asks for 35. It does not
    // depend on bRecover, which governs the animation and the value passed to the game manager.
    if (m_fCrazyRecoveryLife > 0.0f && !m_bNoRecoveryHeal) TryHeal(m_fCrazyRecoveryLife - m_fCurrentLife);
    m_bNoRecoveryHeal = false;
    m_bEndingCrazy = false;
}
