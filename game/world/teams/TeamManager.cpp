// CTeamManager: the singleton, the distribution of attack slots and the slot lists.
#include "game/world/teams/TeamManager.h"

#include <cmath>
#include <new>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypedObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManagerAccess.h"

using base::global::CRntString;
using base::global::CWeakPtr;

// Decides which enemies may attack the player, in passes that DistributeAttackers runs in a fixed
// order: purge the slot lists, count running attacks, sort the zone's members by distance, rank
// the combatants, grant slots, set the combat flag. The passes talk through member lists and
// counters, so each relies on what the one before left behind. Between distributions AI code can
// take or give up a slot directly, which changes the same slot lists; the next count brings the
// totals back in line.
CTeamManager::TRankingPredicate CTeamManager::s_RankingPredicate;

namespace {

using namespace team_access;

// The "Anim Control" flag "Is Hanging" at the current frame of the movement's animation.
bool IsAnimHanging(const CMovementComponent* pMovement) {
    const CAnimationComponent* pAnim = pMovement != nullptr ? pMovement->GetAnimation() : nullptr;
    // The event must both exist at this frame and hold true; a missing animation or event counts
    // as not hanging.
    bool bHanging = false;
    return pAnim != nullptr &&
           pAnim->GetEventBool(CRntString("Anim Control"), CRntString("Is Hanging"), pAnim->GetCurrentFrame(),
                               bHanging) &&
           bHanging;
}

// Removes every element that refers to the entity (any, when null) or whose reference is dead.
void RemoveFromWeakList(CTeamManager::TWeakList& list, const CEntity* pEntity) {
    for (auto* pNode = list.GetHead(); pNode != nullptr;) {
        // The next node is fetched first because RemoveNode takes the current one out of the list.
        auto* pNext = pNode->m_pNext;
        CEntity* pHeld = pNode->m_value.Get();
        // With a null entity only the dead references go and every living one stays, which is how
        // the slot lists are purged.
        if (pHeld == nullptr || (pEntity != nullptr && pHeld == pEntity)) list.RemoveNode(pNode);
        pNode = pNext;
    }
}

// Removes the first element holding the entity.
void RemoveFirstFrom(CTeamManager::TValueList& list, const CEntity* pEntity) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value.m_Entity.Get() == pEntity) {
            list.RemoveNode(pNode);
            // Stopping here also avoids stepping on from the removed node. One removal is enough,
            // since members are unique and a rebuild puts each at most once in a given line.
            return;
        }
    }
}

}  // namespace

bool CTeamManager::RankingPredicate(const TRanked& a, const TRanked& b) { return a.m_value > b.m_value; }

void CTeamManager::InstallRankingComparator() { TRankingPredicate::s_pfnPredicate = &CTeamManager::RankingPredicate; }

// The ranking keeps a pointer to the shared static predicate, whose function is set by
// InstallRankingComparator; that has to happen before RankCandidates inserts anything.
CTeamManager::CTeamManager()
    : m_Ranking(&s_RankingPredicate), m_Definitions(kDefinitionBuckets, true, base::mem::E_ALLOC_RNTHASH) {}

CTeamManager::~CTeamManager() {
    // The manager owns the definitions, so each object is deleted while the hash can still reach
    // it; Clear then drops the entries.
    for (auto* e = m_Definitions.GetHead(); e != nullptr; e = e->GetNext()) base::mem::Delete(e->GetValue());
    m_Definitions.Clear();
}

void CTeamManager::Update(float fElapsed) {
    m_fUpdateAccumulator += fElapsed;
    if (m_fUpdateAccumulator >= m_fUpdatePeriod) {
        // Subtracting keeps the remainder: 0.15 plus 0.1 gives 0.25, distributes and leaves 0.05.
        // One call distributes at most once, so a long step of 0.5 leaves 0.3 and the next call
        // distributes again.
        m_fUpdateAccumulator -= m_fUpdatePeriod;
        DistributeAttackers();
    }
}

// The zone is looked up once and handed to both passes that filter by it. Purging comes before
// counting so that members who left combat do not use up the total limit.
void CTeamManager::DistributeAttackers() {
    CEntity* pZone = CurrentZone();
    RemoveInvalidMembers();
    CountAttackers();
    RebuildCandidateLists(pZone);
    RankCandidates();
    AssignAttackSlots();
    UpdateCombatFlag(pZone);
}

void CTeamManager::RemoveInvalidMembers() {
    for (TWeakList& slot : m_aSlots) {
        RemoveFromWeakList(slot, nullptr);
        // Collected first and removed afterwards, because RemoveFromAttackSlots edits both slot
        // lists, including the one being walked.
        TWeakList invalid;
        for (const CWeakPtr<CEntity>& held : slot) {
            CComponent* pAI = AIOf(held.Get());
            CAIState* pState = pAI != nullptr ? CAIComponent::From(pAI)->GetCurrentState() : nullptr;
            // A holder keeps its slot only while its AI is in a combat state; no AI or no current
            // state loses it.
            const bool bKeeps = pState != nullptr && pState->IsCombatState();
            if (!bKeeps) invalid.PushBack(held);
        }
        for (const CWeakPtr<CEntity>& held : invalid) {
            CEntity* pEntity = held.Get();
            if (pEntity == nullptr) continue;
            // One without an AI component would keep its slot for ever.
            if (AIOf(pEntity) == nullptr) CleanSlotLists(pEntity);
            else RemoveFromAttackSlots(pEntity);
        }
    }
}

void CTeamManager::CountAttackers() {
    // Counted afresh from the slot lists, which discards the increments made by grants since the
    // last pass. What counts is the slot of the holder's current attack, not the list it stands
    // in, so a holder without a counted attack adds nothing.
    m_aAttackers[0] = m_aAttackers[1] = 0;
    m_iTotalAttackers = 0;
    for (TWeakList& slot : m_aSlots) {
        RemoveFromWeakList(slot, nullptr);
        for (const CWeakPtr<CEntity>& held : slot) {
            const int32_t iCounted = CountedSlotOf(CurrentAttackOf(AIOf(held.Get())));
            if (iCounted == 0 || iCounted == 1) {
                ++m_aAttackers[iCounted];
                ++m_iTotalAttackers;
            }
        }
    }
}

void CTeamManager::RebuildCandidateLists(CEntity* pZone) {
    for (TValueList& line : m_aLines) line.Clear();
    m_Combatants.Clear();
    m_Candidates.Clear();
    CEntity* pPlayer = Player();
    if (pPlayer == nullptr) return;  // no player in play: no candidates
    const float fPlayerX = pPlayer->GetPosition().x;

    for (auto* pNode = m_Members.GetHead(); pNode != nullptr;) {
        auto* pNext = pNode->m_pNext;
        CEntity* pMember = pNode->m_value.Get();
        if (pMember == nullptr) {
            m_Members.RemoveNode(pNode);
            pNode = pNext;
            continue;
        }
        CComponent* pAI = AIOf(pMember);
        CEntity* pMemberZone = pAI != nullptr ? CAIComponent::From(pAI)->GetCombatZoneEntity() : nullptr;
        // Only members of the player's own zone go on; with no current zone nobody does, and all
        // lists stay empty.
        if (pAI == nullptr || pMemberZone != pZone || pZone == nullptr) {
            pNode = pNext;
            continue;
        }
        bool bIgnore = false;
        bool bInclude = true;
        CComponent* pAnimComponent = pMember->GetCachedComponent(E_CACHED_ANIMATION);
        const CAnimationComponent* pAnimation = CTypedObject::IsA(pAnimComponent, CAnimationComponent::GetStaticType())
                                                    ? static_cast<CAnimationComponent*>(pAnimComponent)
                                                    : nullptr;
        if (pMember->GetCharClass<CTypedObject>() != nullptr && pAnimation != nullptr &&
            pAnimation->GetCurrentAction() != nullptr) {
            const CCharClassAnim* pDefinition = pAnimation->GetCurrentAction()->m_pDefinition;
            const int32_t iFrameCount = pDefinition != nullptr ? pDefinition->m_iFrameCount : 0;
            int32_t iFrame = static_cast<int32_t>(pAnimation->GetTime() * 30.0f);
            // Keeps the frame inside the action: time 1.5 gives frame 45, which a 40-frame action
            // holds at 39.
            if (iFrame > iFrameCount - 1) iFrame = iFrameCount - 1;
            CProps* pRange = pAnimation->GetEventParams(CRntString("Ignore Team Manager"), iFrame);
            // An active "Ignore Team Manager" event keeps the member out of the side lines but not
            // out of m_Candidates. Its "IsInCombat" value, false when absent, decides whether the
            // member may still become a combatant.
            if (pRange != nullptr) {
                bIgnore = true;
                bool bInCombat = false;
                if (!pRange->GetBool(CRntString("IsInCombat"), bInCombat, false)) bInCombat = false;
                bInclude = bInCombat;
            }
        }
        const float fMemberX = pMember->GetPosition().x;
        const SEntityValue<float> value(pNode->m_value, std::fabs(fPlayerX - fMemberX));
        m_Candidates.Insert(value);
        if (!bIgnore) {
            // With the player at x 100, a flyer at 350 gets distance 250, side 1 and level 1, so
            // index 1 * 2 + 1 = 3, E_AIR_RIGHT. A member at exactly the player's x goes left.
            const int32_t iSide = fPlayerX < fMemberX ? 1 : 0;
            const int32_t iLevel = IsFlying(pMember) ? 1 : 0;
            m_aLines[iLevel * 2 + iSide].Insert(value);
        }
        if (bInclude && CAIComponent::From(pAI)->IsInCombat()) {
            m_Combatants.PushBack(pNode->m_value);
        }
        pNode = pNext;
    }

    // Runs after the lines are complete. A ground enemy marked m_bListAsFlyer is entered in the
    // air line of its side as well and stays in the ground line, so it takes up a place in both.
    for (int32_t iSide = 0; iSide < 2; ++iSide) {
        m_aLargeEnemies[iSide] = 0;
        for (const SEntityValue<float>& value : m_aLines[E_GROUND_LEFT + iSide]) {
            const CEnemyDefinition* pDefinition = CEnemyDefinition::From(DefinitionOf(AIOf(value.m_Entity.Get())));
            if (pDefinition != nullptr && pDefinition->m_bListAsFlyer) {
                m_aLines[E_AIR_LEFT + iSide].Insert(value);
                ++m_aLargeEnemies[iSide];
            }
        }
    }
}

void CTeamManager::RankCandidates() {
    m_Ranking.Clear();
    const CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
    const float fDamageTime = pStats != nullptr ? pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE) : 0.0f;
    // Leaves the ranking empty, so this distribution grants nothing. Damage at 8.5 still blocks at
    // 10.5, when exactly 2 seconds have passed, because the difference must be greater. Without
    // player stats the damage time counts as 0.
    if (!(base::global::GetGameTime() - fDamageTime > kDamageRankingPause)) return;
    for (auto* pNode = m_Combatants.GetHead(); pNode != nullptr;) {
        auto* pNext = pNode->m_pNext;
        CEntity* pMember = pNode->m_value.Get();
        if (pMember == nullptr) {
            m_Combatants.RemoveNode(pNode);
            pNode = pNext;
            continue;
        }
        CComponent* pAI = AIOf(pMember);
        if (pAI != nullptr && pAI->IsEnabled()) {
            // A combatant is entered once for each slot that is free now, so it can stand in the
            // ranking twice with the same priority and different types.
            for (int32_t iSlot = 0; iSlot < 2; ++iSlot) {
                if (!HasFreeAttackSlot(iSlot)) continue;
                TRanked ranked;
                ranked.m_Entity = pNode->m_value;
                ranked.m_iType = iSlot;
                ranked.m_value = CAIComponent::From(pAI)->GetAttackPriority();
                m_Ranking.Insert(ranked);
            }
        }
        pNode = pNext;
    }
}

void CTeamManager::AssignAttackSlots() {
    for (const TRanked& ranked : m_Ranking) {
        // Priorities descend, so the first one at or below zero ends the whole pass.
        if (ranked.m_value <= 0.0f) break;
        // Asked again although RankCandidates checked it: grants earlier in this loop may have
        // filled the slot or reached the total limit.
        if (!HasFreeAttackSlot(ranked.m_iType)) continue;
        CEntity* pEntity = ranked.m_Entity.Get();
        CComponent* pAI = AIOf(pEntity);
        if (pAI == nullptr) continue;
        if (!CAIComponent::From(pAI)->CanTakeAttackSlot(ranked.m_iType)) continue;
        CAIState* pState = CAIComponent::From(pAI)->GetCurrentState();
        CAttackDefinition* pAttack = pState != nullptr ? pState->ChooseAttackForSlot(ranked.m_iType) : nullptr;
        if (pAttack == nullptr) continue;
        // The order is given before AddToAttackSlot, which looks up the entity's current attack
        // and lists nothing when there is none.
        CAIComponent::From(pAI)->SetAttackOrder(pAttack);
        AddToAttackSlot(ranked.m_iType, pEntity);
        // Raises the total at once, so the next HasFreeAttackSlot in this loop sees the grant.
        ++m_iTotalAttackers;
    }
}

void CTeamManager::UpdateCombatFlag(CEntity* pZone) {
    CEntity* pPlayer = Player();
    CComponent* pPlayerMovement = MovementOf(pPlayer);
    // No zone or a hanging player ends combat at once, before the forced camera is considered.
    if (pZone == nullptr || IsAnimHanging(AsMovement(pPlayerMovement))) {
        m_bInCombat = false;
        return;
    }
    for (const SEntityValue<float>& value : m_Candidates) {
        // Strictly nearer: at the default limit of 1200, a candidate 1200 away does not count. The
        // distance is the one in x stored by RebuildCandidateLists.
        if (!(value.m_value < m_fMaxCombatDistance)) continue;
        CEntity* pEntity = value.m_Entity.Get();
        if (pEntity == nullptr) continue;
        bool bCombatant = false;
        for (const CWeakPtr<CEntity>& held : m_Combatants) bCombatant = bCombatant || held.Get() == pEntity;
        CComponent* pAI = AIOf(pEntity);
        if (bCombatant && pAI != nullptr && CAIComponent::From(pAI)->GetCombatZoneEntity() == pZone) {
            m_bInCombat = true;
            return;
        }
    }
    CGameManager* pManager = CGameManager::GetInstancePtr();
    CEntity* pCamera = pManager != nullptr ? pManager->GetCamera() : nullptr;
    // With no combatant near enough, a forced combat camera entity alone still keeps the flag on.
    m_bInCombat = pCamera != nullptr && CCombatCameraCtrl::HasForcedCombatCameraEntity(pCamera);
}

void CTeamManager::AddMember(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    for (const CWeakPtr<CEntity>& held : m_Members) {
        // Keeps members unique, so a rebuild lists nobody twice in the candidates.
        if (held.Get() == pEntity) return;
    }
    m_Members.PushBack(CWeakPtr<CEntity>(pEntity->GetWeakRefTarget()));
}

void CTeamManager::RemoveMember(CEntity* pEntity) { RemoveFromWeakList(m_Members, pEntity); }

void CTeamManager::RemoveCombatant(CEntity* pEntity) { RemoveFromWeakList(m_Combatants, pEntity); }

// Leaves m_Candidates and m_Ranking alone; their weak references stay until the next distribution
// rebuilds them.
void CTeamManager::RemoveEntity(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    RemoveMember(pEntity);
    RemoveCombatant(pEntity);
    RemoveFromAttackSlots(pEntity);
}

// Takes an EZoneLimit number, and the component must be a combat zone's; callers deal with a
// missing zone first.
int32_t CTeamManager::ZoneLimit(CComponent* pZone, int32_t iLimit) const {
    const CCombatZoneComponent* pCombatZone = CCombatZoneComponent::From(pZone);
    PROJECT_ASSERT(pCombatZone != nullptr);
    return pCombatZone->GetLimit(iLimit);
}

CComponent* CTeamManager::CurrentZoneComponent() const { return ZoneComponentOf(CurrentZone()); }

// Two limits must both leave room. With a list limit of 2 and a total limit of 3, a slot list
// holding 1 is still refused once 3 attacks run in all.
bool CTeamManager::HasFreeAttackSlot(int32_t iSlot) {
    CComponent* pZone = CurrentZoneComponent();
    if (pZone == nullptr) return true;  // outside a combat zone every slot is free
    if (iSlot != 0 && iSlot != 1) return false;
    if (m_aSlots[iSlot].GetCount() >= ZoneLimit(pZone, iSlot == 0 ? E_LIST_LIMIT_0 : E_LIST_LIMIT_1)) return false;
    return m_iTotalAttackers < ZoneLimit(pZone, E_TOTAL_LIMIT);
}

bool CTeamManager::IsBelowZoneLimit(int32_t iSlot) {
    if (iSlot != 0 && iSlot != 1) return true;
    CComponent* pZone = CurrentZoneComponent();
    if (pZone == nullptr) return true;  // outside a combat zone there is no limit
    // Compares the attackers found by the last CountAttackers; grants made since then raise only
    // the total, not this count.
    return m_aAttackers[iSlot] < ZoneLimit(pZone, iSlot == 0 ? E_ATTACKER_LIMIT_0 : E_ATTACKER_LIMIT_1);
}

// Checks no limit and leaves the total as it is, so the caller asks about free slots beforehand
// and reports the grant through CountGrantedAttack. True means the order was given, even if the
// attack uses no slot and AddToAttackSlot listed nothing.
bool CTeamManager::AssignAttack(CAttackDefinition* pAttack, CEntity* pEntity) {
    // An entity whose data gives no AI takes no attack; an AI may choose none.
    CComponent* pAI = AIOf(pEntity);
    if (pAI == nullptr || pAttack == nullptr) return false;
    CAIComponent::From(pAI)->SetAttackOrder(pAttack);
    AddToAttackSlot(SlotOf(pAttack), pEntity);
    return true;
}

void CTeamManager::AddToAttackSlot(int32_t iSlot, CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    if (iSlot != 0 && iSlot != 1) return;
    CAttackDefinition* pAttack = CurrentAttackOf(AIOf(pEntity));
    if (pAttack == nullptr || !UsesSlot(pAttack)) return;
    m_aSlots[iSlot].PushBack(CWeakPtr<CEntity>(pEntity->GetWeakRefTarget()));
}

void CTeamManager::CleanSlotLists(CEntity* pEntity) {
    for (TWeakList& slot : m_aSlots) RemoveFromWeakList(slot, pEntity);
}

// Also takes the entity out of the side lines, and tells the AI its attack finished only if it has
// one.
void CTeamManager::RemoveFromAttackSlots(CEntity* pEntity) {
    CComponent* pAI = AIOf(pEntity);
    if (pAI == nullptr) return;  // only entities with an AI hold attack slots
    CleanSlotLists(pEntity);
    for (TValueList& line : m_aLines) RemoveFirstFrom(line, pEntity);
    if (CurrentAttackOf(pAI) != nullptr) CAIComponent::From(pAI)->OnAttackFinished(true);
}

// Unlike RemoveFromAttackSlots, keeps the entity in its side lines, cleans the slots even without
// an AI, and notifies the AI whether or not it has a current attack.
void CTeamManager::ReleaseAttackSlots(CEntity* pEntity) {
    CleanSlotLists(pEntity);
    CComponent* pAI = AIOf(pEntity);
    if (pAI != nullptr) CAIComponent::From(pAI)->OnAttackFinished(true);
}

// Same steps as ReleaseAttackSlots, but OnAttackFinished gets false, which lets the AI tell the
// two endings apart.
void CTeamManager::WithdrawAttack(CEntity* pEntity) {
    CleanSlotLists(pEntity);
    CComponent* pAI = AIOf(pEntity);
    if (pAI != nullptr) CAIComponent::From(pAI)->OnAttackFinished(false);
}

void CTeamManager::MarkBumpTime() { m_fBumpTime = base::global::GetGameTime(); }

void CTeamManager::SetBoss(CEntity* pEntity) {
    // Null clears the boss. The reference is weak, so GetBoss must be expected to answer null once
    // the entity is gone.
    m_Boss.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
}

int32_t CTeamManager::GetNumInCombat() const {
    int32_t iCount = 0;
    // Tests each reference instead of taking the list's count, because combatants that died since
    // the last rebuild may still be listed.
    for (const CWeakPtr<CEntity>& held : m_Combatants) iCount += held.Get() != nullptr ? 1 : 0;
    return iCount;
}
