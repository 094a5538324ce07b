// CTeamManager: the line queries, the choice of an attacker of the player, and
// the enemy definitions, weaknesses and combat-music weight.
#include <cmath>
#include <cstring>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/types/TypeRegistry.h"
#include "game/core/types/TypedObject.h"
#include "game/world/teams/TeamManager.h"
#include "game/world/teams/TeamManagerAccess.h"

using base::global::CRntString;
using base::global::CStrId;
using base::global::CWeakPtr;

namespace {

using namespace team_access;

// Answers questions about the entities the team manager holds in lines, indexed by level * 2 +
// side. FindMember turns an entity into side, level and 1-based rank, and the neighbour and target
// queries step from that rank through AtRank; rank 1 is the inner end, where the two sides meet.
// The attacker choice instead walks m_Members and filters them through
// SatisfiesConditionsToAttackPlayer. Enemy definitions and weakness records are kept in maps by
// name, filled by one call and read by another.
const char kEnemyDefinitionClass[] = "CEnemyDefinition";

// The 1-based rank of the entity in the list and its value; 0 when absent.
int32_t RankIn(const CTeamManager::TValueList& list, const CEntity* pEntity, float& fValue) {
    int32_t iRank = 1;
    for (const SEntityValue<float>& value : list) {
        if (value.m_Entity.Get() == pEntity) {
            fValue = value.m_value;
            return iRank;
        }
        ++iRank;
    }
    return 0;
}

// The element at the 1-based rank, or null.
const SEntityValue<float>* AtRank(const CTeamManager::TValueList& list, int32_t iRank) {
    // Callers step with rank - 1, which is 0 for the first entry; that must give null, not a node
    // index of -1.
    if (iRank < 1) return nullptr;
    auto* pNode = list.GetNodeAt(iRank - 1);
    return pNode != nullptr ? &pNode->m_value : nullptr;
}

// The line value of a candidate: its AI's, or its distance without an AI component.
float LineValueOf(const SEntityValue<float>& value) {
    CComponent* pAI = AIOf(value.m_Entity.Get());
    if (pAI == nullptr) return value.m_value;  // see above
    return CAIComponent::From(pAI)->m_fAttackDistance;
}

}  // namespace

int32_t CTeamManager::FindMember(CEntity* pEntity, int32_t& iSide, int32_t& iLevel, float& fDistance) const {
    iSide = -1;
    iLevel = -1;
    PROJECT_ASSERT(pEntity != nullptr);
    for (int32_t iLine = 0; iLine < E_NUM_LINES; ++iLine) {
        const int32_t iRank = RankIn(m_aLines[iLine], pEntity, fDistance);
        if (iRank > 0) {
            iSide = iLine % 2;
            iLevel = iLine / 2;
            return iRank;
        }
    }
    // The rank is dropped here: an entity found among the candidates gets its distance filled in
    // although it has no line. If it is absent there too, fDistance keeps the caller's value.
    RankIn(m_Candidates, pEntity, fDistance);
    return -1;
}

// Numbers one level from the outer left to the outer right, starting at 1. With three entities on
// the left and two on the right, left rank 3 gives 3 - 3 + 1 = 1, left rank 1 gives 3, and right
// rank 1 gives 3 + 1 = 4. -1 means in no line.
int32_t CTeamManager::GetLinePosition(CEntity* pEntity) const {
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fDistance = 0.0f;
    const int32_t iRank = FindMember(pEntity, iSide, iLevel, fDistance);
    if (iRank < 1) return -1;
    const int32_t iLeftCount = m_aLines[iLevel * 2].GetCount();
    return iSide == 0 ? iLeftCount - iRank + 1 : iLeftCount + iRank;
}

CEntity* CTeamManager::GetCandidateAt(int32_t iLevel, int32_t iSide, int32_t iRank, float& fDistance) const {
    if (iLevel < 0 || iLevel > 1 || iSide < 0 || iSide > 1) return nullptr;
    const SEntityValue<float>* pValue = AtRank(m_aLines[iLevel * 2 + iSide], iRank);
    if (pValue == nullptr) return nullptr;  // the line is shorter
    fDistance = pValue->m_value;
    return pValue->m_Entity.Get();
}

// Takes the next entry outwards, rank + 1, in the entity's own line. For a level 0 entity that
// also stands in the air line of its side, the next one there competes and the smaller stored
// value wins: 6.0 on its own line against 4.5 in the air gives the air entry. A tie keeps the own
// line, and fDistance is written only when someone is found.
CEntity* CTeamManager::FindTargetFor(CEntity* pEntity, float& fDistance) const {
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fOwn = 0.0f;
    const int32_t iRank = FindMember(pEntity, iSide, iLevel, fOwn);
    if (iRank < 1) return nullptr;
    const SEntityValue<float>* pBest = AtRank(m_aLines[iLevel * 2 + iSide], iRank + 1);
    if (iLevel == 0) {
        float fAir = 0.0f;
        const int32_t iAirRank = RankIn(m_aLines[E_AIR_LEFT + iSide], pEntity, fAir);
        const SEntityValue<float>* pAir = iAirRank > 0 ? AtRank(m_aLines[E_AIR_LEFT + iSide], iAirRank + 1) : nullptr;
        if (pAir != nullptr && (pBest == nullptr || pAir->m_value < pBest->m_value)) pBest = pAir;
    }
    if (pBest == nullptr) return nullptr;  // nobody behind it
    fDistance = pBest->m_value;
    return pBest->m_Entity.Get();
}

// Steps towards rank 1 instead, where the larger value is the closer one in front and so wins. The
// values compared are the attack distances of the AIs where there is an AI, not the stored ones.
CEntity* CTeamManager::FindMemberInFront(CEntity* pEntity) const {
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fOwn = 0.0f;
    const int32_t iRank = FindMember(pEntity, iSide, iLevel, fOwn);
    if (iRank < 1) return nullptr;
    const SEntityValue<float>* pBest = AtRank(m_aLines[iLevel * 2 + iSide], iRank - 1);
    if (iLevel == 0) {
        float fAir = 0.0f;
        const int32_t iAirRank = RankIn(m_aLines[E_AIR_LEFT + iSide], pEntity, fAir);
        const SEntityValue<float>* pAir = iAirRank > 0 ? AtRank(m_aLines[E_AIR_LEFT + iSide], iAirRank - 1) : nullptr;
        if (pAir != nullptr && (pBest == nullptr || LineValueOf(*pAir) > LineValueOf(*pBest))) pBest = pAir;
    }
    return pBest != nullptr ? pBest->m_Entity.Get() : nullptr;
}

CEntity* CTeamManager::GetNeighbours(CEntity* pEntity, CEntity*& pLeft, CEntity*& pRight) const {
    pLeft = nullptr;
    pRight = nullptr;
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fDistance = 0.0f;
    const int32_t iRank = FindMember(pEntity, iSide, iLevel, fDistance);
    if (iRank < 1) return nullptr;
    const TValueList& left = m_aLines[iLevel * 2];
    const TValueList& right = m_aLines[iLevel * 2 + 1];
    const SEntityValue<float>* pL = nullptr;
    const SEntityValue<float>* pR = nullptr;
    if (iSide == 0) {
        pL = AtRank(left, iRank + 1);
        // Left ranks grow to the left, so the right neighbour of rank 1 is across the middle, at
        // rank 1 of the right line. With A and B on the left and C on the right, A lies between B
        // and C.
        pR = iRank == 1 ? AtRank(right, 1) : AtRank(left, iRank - 1);
    } else {
        pL = iRank == 1 ? AtRank(left, 1) : AtRank(right, iRank - 1);
        pR = AtRank(right, iRank + 1);
    }
    pLeft = pL != nullptr ? pL->m_Entity.Get() : nullptr;
    pRight = pR != nullptr ? pR->m_Entity.Get() : nullptr;
    return pRight;
}

CEntity* CTeamManager::FindNearestCandidate() const {
    const SEntityValue<float>* pBest = nullptr;
    for (const TValueList& line : m_aLines) {
        for (const SEntityValue<float>& value : line) {
            if (pBest == nullptr || value.m_value < pBest->m_value) pBest = &value;
        }
    }
    return pBest != nullptr ? pBest->m_Entity.Get() : nullptr;
}

bool CTeamManager::IsOnPlayerFacingSide(CEntity* pEntity) const {
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fDistance = 0.0f;
    if (FindMember(pEntity, iSide, iLevel, fDistance) < 1) return false;
    CEntity* pPlayer = Player();
    if (pPlayer == nullptr) return false;  // no player in play
    const float fYaw = pPlayer->GetDirection().y;
    // Positive yaw goes with side 0, zero or negative yaw with side 1, so a yaw of exactly 0
    // accepts the right line alone.
    if (iSide == 1 && fYaw > 0.0f) return false;
    if (iSide == 0 && fYaw <= 0.0f) return false;
    return true;
}

bool CTeamManager::SatisfiesConditionsToAttackPlayer(CEntity* pEntity, float fMin, float fMax, bool bOnScreen,
                                                     bool bPlayerOnGround) const {
    CEntity* pPlayer = Player();
    CComponent* pPlayerMovement = PlayerMovementOf(pPlayer);
    PROJECT_ASSERT(pEntity != nullptr);
    if (pPlayerMovement == nullptr) return false;  // no player in play, or one that does not move
    if (bPlayerOnGround && AsMovement(pPlayerMovement) != nullptr && AsMovement(pPlayerMovement)->IsAirborne())
        return false;
    const CLifeComponent* pLife = CLifeComponent::Of(pEntity);
    if (pLife != nullptr && pLife->GetLifeState() != CLifeComponent::E_LIFE_ALIVE) return false;
    const float fDx = pEntity->GetPosition().x - pPlayer->GetPosition().x;
    const float fDy = pEntity->GetPosition().y - pPlayer->GetPosition().y;
    const float fDistance = std::sqrt(fDx * fDx + fDy * fDy);
    // Both limits are included: offsets of 3 and 4 give 5, which passes a range of 2 to 5. Written
    // as a negation, the test also rejects a distance that is not a number.
    if (!(fMin <= fDistance && fDistance <= fMax)) return false;
    if (bOnScreen && !IsPointOnScreen(*pEntity)) return false;
    if (AsMovement(pPlayerMovement) == nullptr || !AsMovement(pPlayerMovement)->FacesOppositeTo(pEntity->GetName())) {
        return false;
    }
    return IsPathClearOfEntities(*pEntity, pEntity->GetPosition(), pPlayer, pPlayer->GetPosition());
}

CEntity* CTeamManager::FindBestCandidateToAttackPlayer(float fMin, float fMax, bool bOnScreen, bool bPlayerOnGround,
                                                       const CRntString& sClassName) const {
    CEntity* pPlayer = Player();
    CComponent* pPlayerMovement = PlayerMovementOf(pPlayer);
    if (pPlayerMovement == nullptr) return nullptr;  // no player in play, or one that does not move
    if (bPlayerOnGround && AsMovement(pPlayerMovement) != nullptr && AsMovement(pPlayerMovement)->IsAirborne())
        return nullptr;
    // The members in order; the excluded class compares without letter case.
    int32_t iBase = m_Members.GetCount();
    // Below any real score: accepted members start no lower than 1 and lose at most 1, so the
    // first one accepted is taken.
    int32_t iBest = -1000;
    CEntity* pBest = nullptr;
    const CRntString sExcluded = CRntString::ToLower(sClassName.CStr());
    for (const CWeakPtr<CEntity>& held : m_Members) {
        CEntity* pEntity = held.Get();
        if (pEntity == nullptr || pEntity->GetCharClass<CTypedObject>() == nullptr) continue;
        const CRntString* pClassName = pEntity->GetCharClassName();
        if (pClassName == nullptr || CRntString::ToLower(pClassName->CStr()) == sExcluded) continue;
        if (!SatisfiesConditionsToAttackPlayer(pEntity, fMin, fMax, bOnScreen, bPlayerOnGround)) continue;
        if (ActionNameContains(pEntity, "impact")) continue;
        // The base falls by one per accepted member, so earlier members lead; rejected ones do not
        // use up a step. With five members, a first one attacking scores 5 - 1 = 4 and a second
        // one running 4 + 2 = 6, which wins if nothing else applies. On a tie the earlier member
        // stays.
        int32_t iScore = iBase--;
        if (ActionNameContains(pEntity, "attack")) iScore -= 1;
        if (ActionNameContains(pEntity, "run") || ActionNameContains(pEntity, "walk") ||
            ActionNameContains(pEntity, "relax")) {
            iScore += 2;
        }
        if (pEntity->GetCurrentTarget() == pPlayer) iScore += 1;
        if (IsPointOnScreen(*pEntity)) iScore += 1;
        if (iScore > iBest) {
            iBest = iScore;
            pBest = pEntity;
        }
    }
    return pBest;
}

// Makes the definition on the first request and keeps it under sName; later requests only compare
// its type and never replace it. True means a definition of exactly the asked type is stored.
bool CTeamManager::GetEnemyDefinition(const CRntString& sClassName, const CRntString& sName) {
    // Names from script data: an unknown or unfit class gives no definition.
    const CRntString sSource = CRntString("enemy definition \"") + sName + "\"";
    const CType* pType = FindDataType(sClassName, sSource.CStr());
    if (pType == nullptr) return false;
    if (auto* pElement = m_Definitions.Find(sName)) {
        const CTypedObject* pExisting = pElement->GetValue();
        return pExisting != nullptr && pExisting->GetType() == pType;
    }
    const CType* pBaseType = FindType(CRntString(kEnemyDefinitionClass));
    PROJECT_GUARD(pBaseType != nullptr && pType->GetFactory() != nullptr, "world", false);
    CTypedObject* pDefinition = pType->GetFactory()(base::mem::E_ALLOC_AI);
    PROJECT_GUARD(pDefinition != nullptr, "world", false);  // no memory
    // The static_cast below is valid only for this base class, and the class name came from data,
    // so the type is tested first.
    if (!pDefinition->IsA(pBaseType)) {
        base::mem::Delete(pDefinition);
        return false;
    }
    auto* pEnemy = static_cast<CEnemyDefinition*>(pDefinition);
    pEnemy->BuildPresets();
    pEnemy->BuildAttackTable();
    pEnemy->SetName(sName);
    // Until the insert succeeds nothing else here holds the object, so a failure has to free it.
    if (m_Definitions.Insert(sName, pDefinition) == nullptr) {
        base::mem::Delete(pDefinition);
        return false;
    }
    return true;
}

CTypedObject* CTeamManager::FindEnemyDefinition(const CRntString& sName) const {
    auto* pElement = m_Definitions.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

void CTeamManager::LoadEnemyWeaknesses(const CStrId& sEnemy, const char* szAction, const uint8_t aFlags[7]) {
    auto* pElement = m_Weaknesses.Find(sEnemy);
    if (pElement == nullptr) pElement = m_Weaknesses.Add(sEnemy, CEnemyWeaknesses());
    PROJECT_ASSERT(aFlags != nullptr);
    PROJECT_GUARD(pElement != nullptr, "world");  // no memory
    uint8_t* pBlock = pElement->GetValue().GetFlags(CEnemyWeaknesses::GetActionIndex(szAction));
    // Copies kNumFlags bytes, which aFlags must provide. Without a block for the action no flags
    // change, though a record just added for the enemy stays.
    if (pBlock != nullptr) std::memcpy(pBlock, aFlags, CEnemyWeaknesses::kNumFlags);
}

const uint8_t* CTeamManager::GetWeaknesses(const CStrId& sEnemy, const char* szAction) const {
    const auto* pElement = m_Weaknesses.Find(sEnemy);
    return pElement != nullptr ? pElement->GetValue().GetFlags(CEnemyWeaknesses::GetActionIndex(szAction)) : nullptr;
}

float CTeamManager::GetCombatMusicWeight() {
    const float fNow = base::global::GetGameTime();
    // Within the period the last sum is returned, so a combatant who joins or leaves counts only
    // at the next refresh.
    if (fNow - m_fMusicWeightTime < kMusicWeightPeriod) return m_fMusicWeight;
    float fSum = 0.0f;
    for (const CWeakPtr<CEntity>& held : m_Combatants) {
        CComponent* pAI = AIOf(held.Get());
        const CTypedObject* pDefinition = DefinitionOf(pAI);
        if (pDefinition != nullptr) fSum += pDefinition->GetFloatByName("m_fCombatMusicWeight", 0.0f);
    }
    m_fMusicWeight = fSum;
    m_fMusicWeightTime = fNow;
    return fSum;
}
