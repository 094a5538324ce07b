// CAIComponent: the attack orders, the history of launched attacks and the team values.
#include <algorithm>
#include <cmath>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;

namespace {

// The attack's preset for the behaviour preset when it is a default preset, else null.
CAttackPreset_Default* DefaultPresetOf(const CAttackDefinition* pAttack, int32_t iPreset) {
    // The type test comes before the cast, so a preset of another class gives null and not a
    // wrongly typed pointer. Callers must expect null for a null attack, for an index without a
    // preset and for a preset of another kind.
    CAttackPreset* pPreset = pAttack != nullptr ? pAttack->GetPreset(iPreset) : nullptr;
    return CTypedObject::IsA(pPreset, CAttackPreset_Default::GetStaticType())
               ? static_cast<CAttackPreset_Default*>(pPreset)
               : nullptr;
}

CReactionComponent* ReactionFrom(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CReactionComponent::GetStaticType())
               ? static_cast<CReactionComponent*>(pComponent)
               : nullptr;
}

// Compares by address, so two definitions with equal data still count as different attacks.
bool IsCandidate(const SAttackQuery& query, const CAttackDefinition* pAttack) {
    for (const CAttackDefinition* pCandidate : query.m_Candidates)
        if (pCandidate == pAttack) return true;
    return false;
}

}  // namespace

// FindMember fills the side, list index and distance along with the rank. Only the rank is
// returned here; RequestAttack calls FindMember itself because it needs the list index too.
int32_t CAIComponent::GetTeamLinePosition() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    int32_t iSide = -1;
    int32_t iListIndex = -1;
    float fDistance = 0.0f;
    return CTeamManager::GetInstance()->FindMember(m_pOwner, iSide, iListIndex, fDistance);
}

void CAIComponent::UpdateAttackOrder(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_pAttackOrder == nullptr) {
        // An update that finds no order puts the clock back to zero, so the next order's waiting
        // time starts from there.
        m_fOrderTime = 0.0f;
        return;
    }
    m_fOrderTime += fElapsed;
    const CAttackComponent* pAttack = CAttackComponent::From(GetAttack());
    // The flag stays set after the attack stops running. OnAttackFinished relies on it to tell an
    // order that was carried out from one that never started.
    if (pAttack != nullptr && pAttack->IsAttackRunning()) m_bOrderLaunched = true;

    // Re-selection of an order that waited past its abuse time.
    if (m_pEnemyDefinition == nullptr || m_bOrderLocked || pAttack == nullptr || pAttack->IsAttackRunning()) return;
    // A blocking or dodging entity keeps its order for this update. The clock was already advanced
    // above, so the wait still counts and the first free update can re-select.
    if (CReactionComponent* pReaction = ReactionFrom(GetReaction())) {
        if (pReaction->IsBlocking() || pReaction->IsDodging()) return;
    }
    const CAttackPreset_Default* pPreset = DefaultPresetOf(m_pAttackOrder, m_iBehaviorPreset);
    // A negative abuse time turns re-selection off. With an abuse time of 3.0, an order that has
    // waited 2.9 is kept and one that has waited 3.0 goes on to the query.
    if (pPreset == nullptr || pPreset->m_fAbuseTime < 0.0f || m_fOrderTime < pPreset->m_fAbuseTime) return;
    SAttackQuery query(&m_AttackHistory, m_pOwner);
    // Kind and range class are taken from the present order because RequestAttack swaps an order
    // only for an attack that equals it in both.
    query.m_iKind = m_pAttackOrder->m_iKind;
    query.m_iRangeClass = m_pAttackOrder->m_iRangeClass;
    const CEntity* pTarget = GetTarget();
    // Distance along x only; height and depth do not count. Without a target it is 0.
    query.m_fNearDistance = pTarget != nullptr ? std::fabs(pTarget->GetPosition().x - m_pOwner->GetPosition().x) : 0.0f;
    query.m_fFarDistance = -1.0f;
    query.m_iLinePosition = GetTeamLinePosition();
    query.m_bAbuse = true;
    // The order is known to be unlocked here, so forcing is not needed to pass the lock. Its
    // effect is on a refusal: RequestAttack then releases the owner's attack slots.
    if (CAttackDefinition* pChosen = SelectAttackForQuery(query)) RequestAttack(pChosen, true);
}

// CollectAttacks fills the query's candidate list, ChooseAttack works on it, and the first
// acceptable entry in the resulting list order wins. The caller's query is changed on the way.
// Null means no definition, a failed collection or no acceptable candidate.
CAttackDefinition* CAIComponent::SelectAttackForQuery(SAttackQuery& query) {
    if (m_pEnemyDefinition == nullptr || !m_pEnemyDefinition->CollectAttacks(query, m_iBehaviorPreset)) return nullptr;
    m_pEnemyDefinition->ChooseAttack(query, m_iBehaviorPreset, false);
    CTeamManager& team = *CTeamManager::GetInstance();
    for (CAttackDefinition* pCandidate : query.m_Candidates) {
        // A candidate of the present order's range class skips the zone limit. With an order of
        // class 2, a class 2 candidate is taken at once, while a class 1 candidate needs
        // IsBelowZoneLimit(1) to hold. Without an order every candidate must pass the limit.
        const bool bSameClass = m_pAttackOrder != nullptr && m_pAttackOrder->m_iRangeClass == pCandidate->m_iRangeClass;
        if (bSameClass || team.IsBelowZoneLimit(pCandidate->m_iRangeClass)) return pCandidate;
    }
    return nullptr;
}

// Works in two ways. Without an order, the team manager must have a free slot of the attack's kind
// and accept the assignment. With an order, the attack replaces it directly, without asking for a
// slot, if kind and range class agree. Either success locks the order.
bool CAIComponent::RequestAttack(CAttackDefinition* pAttack, bool bForce) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    bool bResult = false;
    if (pAttack != nullptr) {
        SAttackQuery query(&m_AttackHistory, m_pOwner);
        int32_t iSide = -1;
        int32_t iListIndex = -1;
        float fDistance = 0.0f;
        const int32_t iRank = team.FindMember(m_pOwner, iSide, iListIndex, fDistance);
        // Both bounds are the values stored by ComputeAttackDistances, so the query is only as
        // fresh as that method's last run.
        query.m_fNearDistance = m_fMinAttackDistance;
        query.m_fFarDistance = m_fAttackDistance;
        query.m_iKind = iListIndex;
        query.m_iLinePosition = iRank;
        if (m_pAttackOrder == nullptr) {
            const CAttackPreset_Default* pPreset = DefaultPresetOf(pAttack, m_iBehaviorPreset);
            // The mark must be set before CollectAttacks runs, because the collection works from
            // the query as it stands at that moment.
            if (pPreset != nullptr && pPreset->m_bOnlyOnOrder) query.m_bAttackOrder = true;
            // Refusal needs a definition, a successful collection and the attack's absence from
            // it. With no definition, or when nothing could be collected, the attack goes on to
            // the team manager.
            const bool bRefused = m_pEnemyDefinition != nullptr &&
                                  m_pEnemyDefinition->CollectAttacks(query, m_iBehaviorPreset) &&
                                  !IsCandidate(query, pAttack);
            // AssignAttack stands last in the condition, so it runs only for an attack that was
            // not refused and whose kind has a free slot. This branch does not write
            // m_pAttackOrder itself.
            if (!bRefused && team.HasFreeAttackSlot(pAttack->m_iKind) && team.AssignAttack(pAttack, m_pOwner)) {
                team.CountGrantedAttack();
                bResult = true;
            }
        } else if (!m_bOrderLocked || bForce) {
            const bool bAllowed = m_pEnemyDefinition == nullptr ||
                                  !m_pEnemyDefinition->CollectAttacks(query, m_iBehaviorPreset) ||
                                  IsCandidate(query, pAttack);
            // An order of kind 0 and range class 1 can become another attack of kind 0 and class
            // 1, but not one of kind 0 and class 2.
            if (bAllowed && m_pAttackOrder->m_iKind == pAttack->m_iKind &&
                m_pAttackOrder->m_iRangeClass == pAttack->m_iRangeClass) {
                m_pAttackOrder = pAttack;
                // Cleared with the swap, so a launch or impact of the replaced attack is not
                // credited to the new one.
                m_bOrderImpacted = m_bOrderLaunched = false;
                bResult = true;
            }
        }
    }
    if (bResult) {
        // From here on unforced requests are turned down and UpdateAttackOrder stops re-selecting,
        // until OnAttackFinished clears the lock.
        m_bOrderLocked = true;
        return true;
    }
    // Only a forced request that fails costs the entity its slots. An unforced refusal leaves the
    // order and the slots as they were.
    if (m_pAttackOrder != nullptr && bForce) team.ReleaseAttackSlots(m_pOwner);
    return false;
}

void CAIComponent::RecordLaunchedAttack(CAttackDefinition* pAttack) {
    // Room is made before the push, so the history does not grow past kMaxAttackHistory. With a
    // limit of 8 and 8 entries, 8 > 7 drops the one at the back, the oldest, and the push brings
    // the count to 8 again.
    if (m_AttackHistory.GetCount() > kMaxAttackHistory - 1) m_AttackHistory.PopBack();
    SAttackInfo info;
    info.m_pAttack = pAttack;
    info.m_fLaunchTime = base::global::GetGameTime();
    // Read from the running order's flag, so the record must be made before OnAttackFinished
    // clears it.
    info.m_bImpacted = m_bOrderImpacted;
    PROJECT_GUARD(m_AttackHistory.PushFront(info) != nullptr, "ai");  // no memory: not recorded
}

void CAIComponent::OnAttackImpacted(const CRntString& sText) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Set whether or not there is a script component, since RecordLaunchedAttack copies the flag
    // into the history later.
    m_bOrderImpacted = true;
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnAttackImpacted", "ss", m_pOwner->GetName().CStr(), sText.CStr());
}

// Closes the order in a fixed sequence: record the launch, count it, clear the order state, then
// set the delay that CanTakeAttackSlot waits for.
void CAIComponent::OnAttackFinished(bool bInterrupted) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAttackDefinition* pOrder = m_pAttackOrder;
    const CAttackPreset_Default* pPreset = DefaultPresetOf(pOrder, m_iBehaviorPreset);
    // Past this line pOrder is not null, because DefaultPresetOf gives null for a null order.
    if (pPreset == nullptr) return;  // the data may name none
    if (m_bOrderLaunched) {
        RecordLaunchedAttack(pOrder);
        if (m_pEnemyDefinition != nullptr) {
            const CAnimationComponent* pAnimation = GetAnimation();
            const CRntString sPlaying = pAnimation != nullptr ? pAnimation->GetCurrentActionName() : CRntString();
            // The attack actually played, when the order turned into another one.
            CAttackDefinition* pPlayed = m_pEnemyDefinition->FindAttackByAnimation(sPlaying);
            // The ordered attack is recorded first and the played one after it, so the played one
            // ends up at the front of the history. When both are the same attack there is just one
            // record.
            if (pPlayed != nullptr && pPlayed != pOrder) RecordLaunchedAttack(pPlayed);
        }
        // Only a launched, uninterrupted attack with a limit of at least 1 is counted. The count
        // is kept in the blackboard section named after the owner, under the attack's name;
        // without that section it starts from 0, so 1 is stored.
        if (!bInterrupted && pOrder->m_iMaxCount >= 1) {
            int32_t iCount = 0;
            if (CBlackboard::CSection* pSection = m_Blackboard.GetSection(m_pOwner->GetName()))
                pSection->GetInt(pOrder->m_sName, iCount);
            m_Blackboard.SetInt(m_pOwner->GetName(), pOrder->m_sName, iCount + 1);
        }
    }
    // Cleared only now, because the records above read m_bOrderImpacted.
    m_pAttackOrder = nullptr;
    m_bOrderImpacted = m_bOrderLaunched = m_bOrderLocked = false;
    const CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack());
    // Interruption is tested first, so an interrupted attack gets its fixed delay even during
    // rage. Rage then removes the delay, and otherwise it is drawn from the preset's range.
    if (bInterrupted) m_fNextAttackDelay = kInterruptedAttackDelay;
    else if (pAttack != nullptr && pAttack->m_fRageTime > 0.0f) m_fNextAttackDelay = 0.0f;
    else m_fNextAttackDelay = base::math::RandomRange(pPreset->m_fMinNextAttackTime, pPreset->m_fMaxNextAttackTime);
    m_fLastAttackEndTime = base::global::GetGameTime();
}

// Returns true only for an entity with a place in a line, that is a rank of 1 or more. In the
// other case both distances stay at -1 unless the animation event below sets them.
bool CAIComponent::ComputeAttackDistances(int32_t iRank, int32_t iSide, int32_t iListIndex) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = GetTarget();
    // Both start at -1, as the team manager's own answers do for an entity of no line.
    m_fMinAttackDistance = m_fAttackDistance = -1.0f;
    if (iRank < 1) {
        const CAnimationComponent* pAnimation = GetAnimation();
        if (pTarget != nullptr && pAnimation != nullptr &&
            pAnimation->HasEventAt(CRntString("Ignore Team Manager"), pAnimation->GetCurrentFrame())) {
            // Near and far both become the present gap along x, so the entity counts as standing
            // at its attack distance already.
            m_fMinAttackDistance = m_fAttackDistance = std::fabs(pTarget->GetPosition().x - m_pOwner->GetPosition().x);
        }
        return false;
    }
    // The target's radius is the base only until a matched entity with an AI component is found;
    // that one's attack distance then takes its place, so distances build on one another. With a
    // matched distance of 500, rank 2, a default distance of 150 and an own radius of 40,
    // CEnemyDefinition gives 500 + 150 + 80 = 730, and the near distance is 500.
    float fBase = pTarget != nullptr ? pTarget->GetRadius() : 0.0f;
    float fValue = 0.0f;
    if (const CAIComponent* pMatched = Of(CTeamManager::GetInstance()->FindTargetFor(m_pOwner, fValue)))
        fBase = pMatched->m_fAttackDistance;
    m_fMinAttackDistance = fBase;
    m_fAttackDistance = m_pEnemyDefinition != nullptr
                            ? m_pEnemyDefinition->GetAttackDistance(iRank, iSide, iListIndex, fBase, m_pOwner)
                            : fBase;
    return true;
}

float CAIComponent::GetAttackPriority() const {
    const int32_t iPlace = GetTeamLinePosition();
    // Falls by one step for each place further back and stops at zero. If there were 4 places and
    // a step of 10, place 1 would give 30, place 3 would give 10, and place 4 and beyond 0.
    float fPriority = static_cast<float>(std::max(kPriorityPlaces - iPlace, 0)) * kPriorityStep;
    // The factor counts only while its time is above zero; both are set by the script method
    // "SetValuavilityFactorFor".
    if (m_fValuabilityTime > 0.0f) fPriority *= m_fValuabilityFactor;
    return fPriority;
}

bool CAIComponent::CanTakeAttackSlot(int32_t iSlotKind) const {
    // The comparison is strict. With a delay of 2.0 and an attack that ended at 10.0, the entity
    // is not ready at 12.0 but is just after it. An entity that still has an order is not ready
    // either.
    const bool bReady =
        m_pAttackOrder == nullptr && m_fNextAttackDelay < base::global::GetGameTime() - m_fLastAttackEndTime;
    const CMovementComponent* pMovement = GetMovement();
    if (pMovement == nullptr) return bReady;  // the class may not give the entity this component
    // Slot kind 0 is refused while the entity is flying and kind 1 while it is not. Other kinds
    // depend on readiness alone.
    if (iSlotKind == 0) return bReady && !pMovement->IsAnimFlying();
    if (iSlotKind == 1) return bReady && pMovement->IsAnimFlying();
    return bReady;
}
