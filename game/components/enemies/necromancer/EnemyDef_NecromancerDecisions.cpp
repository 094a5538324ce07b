// CEnemyDef_Necromancer: the summoning schedule, the crowd distance and the bounds.
#include <algorithm>
#include <cmath>

#include "base/global/RntString.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/necromancer/EnemyDef_Necromancer.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "game/components/enemies/necromancer/NecromancerSealRingComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Decides when the boss summons, how far it stays from its target and how large its box is.
// CollectAttacks takes the base's candidates and then lets TryScheduled replace them with one
// summoning attack, chosen by phase, life ratio and the done flags in the blackboard.
// GetInvokedCrowdDistance measures the living creatures on the boss's side of the target and feeds
// both distance methods. GetEntityBounds starts from the base's box and only widens it.
constexpr const char* kSpawnKeys[CEnemyDef_Necromancer::kSpawnPoints] = {"spawn01", "spawn02", "spawn03", "spawn04"};

// The schedule's invocations of phase 0 in order: the key and its life-ratio limit.
struct SInvocation {
    const char* m_pKey;
    float m_fLimit;
};
constexpr SInvocation kPhase0Invocations[] = {
    {"attack_1_1", 1.0f}, {"attack_1_2", 0.9f}, {"attack_1_3", 0.8f}, {"attack_1_4", 0.7f}};

// Lies just above the 0.59 of the second phase's preset, so a boss at or below that ratio already
// meets the life condition of both phase 1 summons.
constexpr float kPhase1Limit = 0.6f;
constexpr const char* kPhase1Invocation = "attack_2_1";
constexpr const char* kWispKey = "attack_2_0";

// The bounds: the height a will-o'-the-wisp adds, and the throw's reach behind and ahead.
constexpr float kWispHeight = 1000.0f;
constexpr float kThrowBehind = 950.0f;
constexpr float kThrowAhead = 1350.0f;

// Works on each axis separately; a point inside the box changes nothing.
void Grow(base::math::CBox& box, const CVector3D& vPoint) {
    box.m_vMin =
        CVector3D(std::min(box.m_vMin.x, vPoint.x), std::min(box.m_vMin.y, vPoint.y), std::min(box.m_vMin.z, vPoint.z));
    box.m_vMax =
        CVector3D(std::max(box.m_vMax.x, vPoint.x), std::max(box.m_vMax.y, vPoint.y), std::max(box.m_vMax.z, vPoint.z));
}

}  // namespace

bool CEnemyDef_Necromancer::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    // The result is ignored because the candidate list may still be replaced below; the return
    // value is taken from the final list.
    CEnemyDef_Boss::CollectAttacks(query, iPresetIndex);
    if (iPresetIndex == 0) {
        static constexpr const char* const kSpawns[kSpawnPoints] = {"SP_NecroSkeleton", "SP_NecroSkeleton", "", ""};
        for (const SInvocation& invocation : kPhase0Invocations) {
            if (TryInvoke(query, iPresetIndex, invocation.m_pKey, invocation.m_fLimit, kSpawns)) break;
        }
    } else if (iPresetIndex == 1 && !TryWillOTheWisp(query, iPresetIndex, kPhase1Limit)) {
        // Reached only when the wisps were refused, so they take precedence over the invocation.
        // The head of the history is taken as the latest launch; a null or empty history means no
        // invocation.
        const SAttackInfo* pNewest = query.m_pHistory != nullptr && !query.m_pHistory->IsEmpty()
                                         ? &query.m_pHistory->GetHead()->m_value
                                         : nullptr;
        if (pNewest != nullptr && pNewest->m_pAttack != nullptr && pNewest->m_pAttack->m_sName == "INVOKE") {
            // The phase-1 invocation repeats while the last launch was one.
            if (CAIComponent* pAI = CAIComponent::Of(query.GetOwner()))
                pAI->GetBlackboard().SetBool(CRntString(kInvokeSection), CRntString(kPhase1Invocation), false);
            static constexpr const char* const kSpawns[kSpawnPoints] = {"SP_NecroZombieCrawler", "SP_NecroSkeleton", "",
                                                                        ""};
            // The done flag has just been lowered, since TryScheduled would otherwise refuse
            // "attack_2_1" after its first use.
            TryInvoke(query, iPresetIndex, kPhase1Invocation, kPhase1Limit, kSpawns);
        }
    }
    return !query.m_Candidates.IsEmpty();
}

bool CEnemyDef_Necromancer::TryInvoke(SAttackQuery& query, int32_t iPresetIndex, const char* pKey, float fLimit,
                                      const char* const (&apSpawnPoints)[kSpawnPoints]) {
    // The array reference guarantees four entries; TryScheduled receives a plain pointer and reads
    // kSpawnPoints of them.
    return TryScheduled(query, iPresetIndex, kInvokeSection, "INVOKE", pKey, fLimit, apSpawnPoints);
}

bool CEnemyDef_Necromancer::TryWillOTheWisp(SAttackQuery& query, int32_t iPresetIndex, float fLimit) {
    return TryScheduled(query, iPresetIndex, kWispSection, "WILLOTHEWISP", kWispKey, fLimit, nullptr);
}

// Every refusal returns before the candidates and the blackboard are written, so a failed try
// leaves the base's choice intact and the caller can go on to another key.
bool CEnemyDef_Necromancer::TryScheduled(SAttackQuery& query, int32_t iPresetIndex, const char* pSection,
                                         const char* pAttackName, const char* pKey, float fLimit,
                                         const char* const* apSpawnPoints) {
    CEntity* pOwner = query.GetOwner();
    const CLifeComponent* pLife = CLifeComponent::Of(pOwner);
    CAIComponent* pAI = CAIComponent::Of(pOwner);
    if (pLife == nullptr || pAI == nullptr) return false;  // the class may not give the entity this component
    // The limit itself passes, which lets "attack_1_1" with its 1.0 be chosen at full life.
    if (pLife->GetLifeRatio() > fLimit) return false;
    CBlackboard& blackboard = pAI->GetBlackboard();
    const CRntString sSection(pSection);
    // Starts false, so a section that does not exist yet counts as "not made". This method reads
    // the flag but does not raise it, and the key stays eligible until the flag is true.
    bool bDone = false;
    if (auto* pElement = blackboard.GetSections().Find(sSection))
        pElement->GetValue()->GetBool(CRntString(pKey), bDone);
    if (bDone) return false;  // that invocation was made
    CAttackDefinition* pAttack = FindAttack(CRntString(pAttackName));
    if (pAttack == nullptr) return false;  // the class may not give the entity this component
    // The scheduled attacks' presets are off: only the schedule launches them.
    query.m_bIgnoreEnabled = true;
    const bool bCan = pAttack->CanPerform(query, iPresetIndex);
    // Lowered before the answer is examined, so both outcomes leave the query respecting the
    // enabled flags again.
    query.m_bIgnoreEnabled = false;
    if (!bCan) return false;
    // Emptied first so that nothing the base collected can compete with the scheduled attack.
    query.m_Candidates.Clear();
    query.m_Candidates.PushBack(pAttack);
    // Stores the schedule's key, for example "attack_1_2", not the name of the attack definition.
    blackboard.SetString(sSection, CRntString(kAttackNameKey), pKey);
    if (apSpawnPoints != nullptr) {
        // All four keys are written, the unused ones too, so no spawn point of an earlier
        // invocation stays behind in the section.
        for (int32_t i = 0; i < kSpawnPoints; ++i)
            blackboard.SetString(sSection, CRntString(kSpawnKeys[i]), apSpawnPoints[i]);
    }
    return true;
}

float CEnemyDef_Necromancer::GetInvokedCrowdDistance(CEntity* pEntity) {
    CEntity* pTarget = pEntity != nullptr ? pEntity->GetCurrentTarget() : nullptr;
    CNecromancerAIComponent* pAI = CNecromancerAIComponent::Of(pEntity);
    if (pAI == nullptr || pAI->GetReaction() == nullptr || pTarget == nullptr)
        return 0.0f;  // a component the class does not give, or no target
    const float fTargetX = pTarget->GetPosition().x;
    int32_t iRight = 0;
    int32_t iLeft = 0;
    pAI->CountInvokedBySide(fTargetX, iRight, iLeft);
    // GetInvokedExtremes fills these only when a creature counts as alive. They are read below
    // only with more than one on a side, which by the same test means they were filled.
    CVector3D vRightmost;
    CVector3D vLeftmost;
    pAI->GetInvokedExtremes(vRightmost, vLeftmost);
    float fDistance = 0.0f;
    const bool bLeftOfTarget = pEntity->GetPosition().x < fTargetX;
    // With the boss at x 0, the target at 500 and creatures at 100 and 300, two are on the left
    // and the result is 400. With only the one at 100 it is 0.
    if (bLeftOfTarget && iLeft > 1) {
        fDistance = std::fabs(vLeftmost.x - fTargetX);
    } else if (!bLeftOfTarget && iRight > 1) {
        fDistance = std::fabs(vRightmost.x - fTargetX);
    }
    return std::min(fDistance, kMaxCrowdDistance);
}

float CEnemyDef_Necromancer::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                               CEntity* pEntity) {
    const float fDistance = CEnemyDef_Boss::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity);
    // The factor applies after the larger distance is picked: base 400 and crowd 600 give 780, and
    // a crowd at the 1000 cap gives 1300.
    return std::max(fDistance, GetInvokedCrowdDistance(pEntity)) * kAttackDistanceFactor;
}

void CEnemyDef_Necromancer::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                             CEntity* pEntity, float& fNear, float& fFar) {
    CEnemyDef_Boss::GetDistanceRange(iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
    // Needs the near end the base has just set. A band of 300 to 700 with a crowd distance of 450
    // moves by 150 to 450 to 850, keeping its width; a crowd nearer than the near end moves
    // nothing.
    const float fShift = GetInvokedCrowdDistance(pEntity) - fNear;
    if (fShift > 0.0f) {
        fNear += fShift;
        fFar += fShift;
    }
}

void CEnemyDef_Necromancer::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    CEnemyDef_Boss::GetEntityBounds(pEntity, box);
    if (pEntity == nullptr) return;  // no entity given: an empty box
    // While a "sealring" action plays the seal ring's bounds join the box.
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    if (pAnimation != nullptr && pAnimation->CurrentActionNameContains("sealring")) {
        CComponent* pSealRing = pEntity->GetComponentByName("SEAL_RING");
        // The component is found by name only, so its type is tested before the cast.
        if (CTypedObject::IsA(pSealRing, CNecromancerSealRingComponent::GetStaticType())) {
            const base::math::CBox rings = static_cast<CNecromancerSealRingComponent*>(pSealRing)->GetBounds();
            // Adding two opposite corners takes in the whole box.
            Grow(box, rings.m_vMin);
            Grow(box, rings.m_vMax);
        }
    }
    if (CNecromancerAIComponent* pAI = CNecromancerAIComponent::Of(pEntity)) {
        if (pAI->CountAliveWisps() > 0) Grow(box, pEntity->GetPosition() + CVector3D(0.0f, kWispHeight, 0.0f));
    }
    const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pEntity);
    const CAttackDefinition* pCurrent = pAttack != nullptr ? pAttack->GetCurrentAttackDefinition() : nullptr;
    if (pAttack != nullptr && pAttack->IsAttackRunning() && pCurrent != nullptr && pCurrent->m_sName == "THROW") {
        // The scythe flies 950 behind and 1350 ahead of the thrower.
        const CVector3D& vPosition = pEntity->GetPosition();
        // Only the sign of the direction's y counts. With the boss at x 0 the box reaches from
        // -950 to 1350 when y is positive, and from -1350 to 950 otherwise.
        const float fAhead = pEntity->GetDirection().y > 0.0f ? 1.0f : -1.0f;
        Grow(box, CVector3D(vPosition.x - fAhead * kThrowBehind, vPosition.y, vPosition.z));
        Grow(box, CVector3D(vPosition.x + fAhead * kThrowAhead, vPosition.y, vPosition.z));
    }
}
