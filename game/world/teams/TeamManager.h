// CTeamManager: lines up the enemies of the player's combat zone on both sides
// of the player (ground and air, by distance in x), ranks them and hands out
// the zone's attack slots. It also keeps the enemy definitions made by class
// name, the enemy weaknesses and the combat-music weight.
//
// Every list holds weak references: dead entities are dropped as they are met.
// The distribution runs at most once per 0.2 s of Update time, or at once
// through DistributeAttackers. The AI components rank, take and end the
// attacks they are handed (GetAttackPriority, CanTakeAttackSlot, OnAttackFinished).
//
// A singleton: made on first use, destroyed by the game manager's shut-down;
// the next getter makes a new one. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/BinaryPredicateFunctor.h"
#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntSortedDList.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "game/world/teams/EnemyWeaknesses.h"
#include "game/world/teams/SEntityValue.h"

class CAttackDefinition;
class CComponent;
class CEntity;
class CTypedObject;

class CTeamManager : public base::global::ISingleton<CTeamManager> {
public:
    // An entity with an attack slot number and a priority.
    template <class T>
    struct SEntityValueType {
        base::global::CWeakPtr<CEntity> m_Entity;
        int32_t m_iType = 0;
        T m_value{};
        // The element order without a predicate (the ranking always has one).
        bool operator>(const SEntityValueType& other) const { return m_value > other.m_value; }
    };
    using TRanked = SEntityValueType<float>;
    using TRankingPredicate = base::global::CBinaryPredicateFunctor_Static<TRanked>;
    using TWeakList = base::global::CRntList<base::global::CWeakPtr<CEntity>>;
    using TValueList = base::global::CRntSortedDList<SEntityValue<float>>;
    using TDefinitions = base::global::CRntHash<CTypedObject*>;
    using TWeaknesses = base::global::CRntDictionary<base::global::CStrId, CEnemyWeaknesses>;

    // Side lists: index = level x 2 + side.
    enum ELine : int32_t { E_GROUND_LEFT = 0, E_GROUND_RIGHT = 1, E_AIR_LEFT = 2, E_AIR_RIGHT = 3, E_NUM_LINES = 4 };
    // Limits of a combat zone, in the order CCombatZoneComponent::GetLimit numbers them.
    enum EZoneLimit : int32_t {
        E_LIST_LIMIT_0 = 0,
        E_LIST_LIMIT_1,
        E_ATTACKER_LIMIT_0,
        E_ATTACKER_LIMIT_1,
        E_TOTAL_LIMIT
    };

    static constexpr float kDefaultMaxCombatDistance = 1200.0f;
    static constexpr float kUpdatePeriod = 0.2f;
    // Seconds after the player was damaged during which nobody is ranked.
    static constexpr float kDamageRankingPause = 2.0f;
    static constexpr float kMusicWeightPeriod = 1.0f;
    static constexpr uint32_t kDefinitionBuckets = 37;

    // The ranking order (descending priority), installed by the game manager's start-up.
    static bool RankingPredicate(const TRanked& a, const TRanked& b);
    static void InstallRankingComparator();

    // Adds dt; once the accumulator holds the period, takes it off and distributes.
    void Update(float fElapsed);
    // The whole distribution around the player's current combat zone.
    void DistributeAttackers();
    void RemoveInvalidMembers();
    void CountAttackers();
    void RebuildCandidateLists(CEntity* pZone);
    void RankCandidates();
    void AssignAttackSlots();
    void UpdateCombatFlag(CEntity* pZone);

    void AddMember(CEntity* pEntity);
    void RemoveMember(CEntity* pEntity);
    void RemoveCombatant(CEntity* pEntity);
    // Members, combatants and slots: what the game manager drops when an entity goes.
    void RemoveEntity(CEntity* pEntity);

    bool HasFreeAttackSlot(int32_t iSlot);
    bool IsBelowZoneLimit(int32_t iSlot);
    bool AssignAttack(CAttackDefinition* pAttack, CEntity* pEntity);
    // One more granted attack in the total (an AI component's own request that AssignAttack took).
    void CountGrantedAttack() { ++m_iTotalAttackers; }
    void AddToAttackSlot(int32_t iSlot, CEntity* pEntity);
    void RemoveFromAttackSlots(CEntity* pEntity);
    void ReleaseAttackSlots(CEntity* pEntity);
    void WithdrawAttack(CEntity* pEntity);

    // Line queries; -1, null or false for an entity the lists do not hold.
    int32_t FindMember(CEntity* pEntity, int32_t& iSide, int32_t& iLevel, float& fDistance) const;
    int32_t GetLinePosition(CEntity* pEntity) const;
    CEntity* GetCandidateAt(int32_t iLevel, int32_t iSide, int32_t iRank, float& fDistance) const;
    CEntity* FindTargetFor(CEntity* pEntity, float& fDistance) const;
    CEntity* FindMemberInFront(CEntity* pEntity) const;
    CEntity* GetNeighbours(CEntity* pEntity, CEntity*& pLeft, CEntity*& pRight) const;
    CEntity* FindNearestCandidate() const;
    bool IsOnPlayerFacingSide(CEntity* pEntity) const;

    bool SatisfiesConditionsToAttackPlayer(CEntity* pEntity, float fMin, float fMax, bool bOnScreen,
                                           bool bPlayerOnGround) const;
    // The member (in list order, the excluded class left out) best placed to attack the player; null for none.
    CEntity* FindBestCandidateToAttackPlayer(float fMin, float fMax, bool bOnScreen, bool bPlayerOnGround,
                                             const base::global::CRntString& sExcludedClass) const;

    // Enemy definitions, weaknesses, music weight.
    bool GetEnemyDefinition(const base::global::CRntString& sClassName, const base::global::CRntString& sName);
    CTypedObject* FindEnemyDefinition(const base::global::CRntString& sName) const;
    void LoadEnemyWeaknesses(const base::global::CStrId& sEnemy, const char* szAction, const uint8_t aFlags[7]);
    const uint8_t* GetWeaknesses(const base::global::CStrId& sEnemy, const char* szAction) const;
    float GetCombatMusicWeight();
    // The script function "PrintTypes": does nothing.
    static void PrintTypes() {}

    void MarkBumpTime();
    float GetBumpTime() const { return m_fBumpTime; }
    void SetBoss(CEntity* pEntity);
    CEntity* GetBoss() const { return m_Boss.Get(); }

    void SetMaxCombatDistance(float fDistance) { m_fMaxCombatDistance = fDistance; }
    float GetMaxCombatDistance() const { return m_fMaxCombatDistance; }
    void ResetMaxCombatDistance() { m_fMaxCombatDistance = m_fDefaultMaxCombatDistance; }
    void LockAttacks(bool bLock) { m_bAttacksLocked = bLock; }
    // Two state values read by enemy code (0 until set); the fur ball's scaven steps out to the
    // left while the first is 2.
    int32_t GetStateValue(int32_t i) const { return m_aiStateValues[i == 1 ? 1 : 0]; }
    void SetStateValue(int32_t i, int32_t iValue) { m_aiStateValues[i == 1 ? 1 : 0] = iValue; }
    bool IsAttackLocked() const { return m_bAttacksLocked; }
    bool IsInCombat() const { return m_bInCombat; }

    const TWeakList& GetMembers() const { return m_Members; }
    const TWeakList& GetCombatants() const { return m_Combatants; }
    // The combatants that still live.
    int32_t GetNumInCombat() const;
    const TWeakList& GetSlotList(int32_t iSlot) const { return m_aSlots[iSlot == 1 ? 1 : 0]; }
    const TValueList& GetLine(int32_t iLine) const { return m_aLines[iLine]; }
    const TValueList& GetCandidates() const { return m_Candidates; }
    const base::global::CRntSortedDList<TRanked>& GetRanking() const { return m_Ranking; }
    int32_t GetLargeEnemyCount(int32_t iSide) const { return m_aLargeEnemies[iSide == 1 ? 1 : 0]; }
    int32_t GetAttackerCount(int32_t iSlot) const { return m_aAttackers[iSlot == 1 ? 1 : 0]; }
    int32_t GetTotalAttackers() const { return m_iTotalAttackers; }

    CTeamManager(const CTeamManager&) = delete;
    CTeamManager& operator=(const CTeamManager&) = delete;

private:
    friend class base::global::ISingleton<CTeamManager>;
    CTeamManager();
    ~CTeamManager();

    // The zone's limit, or 1 when the zone or its component is missing.
    int32_t ZoneLimit(CComponent* pZone, int32_t iLimit) const;
    // The player's zone component; null without player, scenario, zone or component.
    CComponent* CurrentZoneComponent() const;
    // Drops from both slot lists every reference to the entity and every dead one.
    void CleanSlotLists(CEntity* pEntity);

    static TRankingPredicate s_RankingPredicate;

    TWeakList m_Members;
    TWeakList m_Combatants;
    TWeakList m_aSlots[2];
    TValueList m_aLines[E_NUM_LINES];
    TValueList m_Candidates;
    int32_t m_aLargeEnemies[2] = {0, 0};
    base::global::CRntSortedDList<TRanked> m_Ranking;
    TDefinitions m_Definitions;
    float m_fMaxCombatDistance = kDefaultMaxCombatDistance;
    float m_fDefaultMaxCombatDistance = kDefaultMaxCombatDistance;
    bool m_bAttacksLocked = false;
    float m_fUpdateAccumulator = 0.0f;
    float m_fUpdatePeriod = kUpdatePeriod;
    int32_t m_aAttackers[2] = {0, 0};
    int32_t m_iTotalAttackers = 0;
    float m_fBumpTime = 0.0f;
    float m_fMusicWeightTime = 0.0f;
    float m_fMusicWeight = 0.0f;
    bool m_bInCombat = false;
    TWeaknesses m_Weaknesses;
    base::global::CWeakPtr<CEntity> m_Boss;
    int32_t m_aiStateValues[2] = {0, 0};
};
