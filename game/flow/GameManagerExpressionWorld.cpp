// The game manager's world of the condition language.
#include "game/flow/GameManagerExpressionWorld.h"

#include "game/components/life/items/InventoryComponent.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/teams/TeamManager.h"
#include "services/scoreboards/BossRush.h"

namespace {

// Answers the condition language's questions from one static object, which holds no game state
// beyond a pointer to the installed manager. Entity, player and blackboard queries go through that
// pointer, while the statistics, boss rush and team answers come from their own singletons and
// need no manager. Whatever source is absent, the query still returns a neutral value: null, zero
// or false.
CGameManagerExpressionWorld s_World;

}  // namespace

void CGameManagerExpressionWorld::Install(CGameManager* pManager) {
    // The pointer is set before the world is published, so a condition never reaches a newly
    // installed world that has no manager yet.
    s_World.m_pManager = pManager;
    SetExpressionWorld(&s_World);
}

void CGameManagerExpressionWorld::Remove(CGameManager* pManager) {
    // A manager replaced by a later Install must not tear down its successor: after Install(A) and
    // Install(B), Remove(A) returns here and B keeps answering.
    if (s_World.m_pManager != pManager) return;
    s_World.m_pManager = nullptr;
    // If some other world has been installed since, it stays in place and just the manager pointer
    // is dropped.
    if (&GetExpressionWorld() == &s_World) SetExpressionWorld(nullptr);
}

CEntity* CGameManagerExpressionWorld::FindEntity(const base::global::CRntString& sName) {
    return m_pManager != nullptr ? m_pManager->FindEntity(sName) : nullptr;
}

CEntity* CGameManagerExpressionWorld::GetPlayer() { return m_pManager != nullptr ? m_pManager->GetPlayer() : nullptr; }

CEntity* CGameManagerExpressionWorld::GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) {
    return m_pManager != nullptr ? m_pManager->GetFirstInstanceOfCharClass(sClassName) : nullptr;
}

CBlackboard* CGameManagerExpressionWorld::GetBlackboard() {
    return m_pManager != nullptr ? &m_pManager->GetGameBlackboard() : nullptr;
}

CBlackboard* CGameManagerExpressionWorld::GetVolatileBlackboard() {
    return m_pManager != nullptr ? &m_pManager->GetVolatileBlackboard() : nullptr;
}

float CGameManagerExpressionWorld::GetLastGrabTime() {
    const CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
    return pStats != nullptr ? pStats->GetLastGrabTime() : 0.0f;
}

bool CGameManagerExpressionWorld::GetDamageTime(const base::global::CRntString& sName, float& fTime) {
    const CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
    // Without statistics the result is false and fTime keeps the caller's value, so callers must
    // test the result before reading it.
    return pStats != nullptr && pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE, sName, fTime);
}

float CGameManagerExpressionWorld::GetLastCombatTime() {
    // The statistics live from the game manager's start-up to its shut-down.
    const CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
    if (pStats == nullptr) return 0.0f;  // see above
    const float fDamage = pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE);
    const float fOther = pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE_OTHER);
    // The later of the two event times wins: damage at 12.0 and other damage at 15.5 give 15.5.
    return fDamage > fOther ? fDamage : fOther;
}

float CGameManagerExpressionWorld::GetSampleAverage(int32_t iList, int32_t iCount) {
    const CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
    // Missing statistics and an unknown list both end as a null pointer here, so either one
    // averages to 0.0.
    const CPlayerStats::TSamples* pSamples = pStats != nullptr ? pStats->GetSamplesOfList(iList) : nullptr;
    return pSamples != nullptr ? CPlayerStats::GetAverage(*pSamples, iCount) : 0.0f;
}

bool CGameManagerExpressionWorld::IsBossRushActive() {
    const CBossRush* pBossRush = CBossRush::GetInstancePtr();
    return pBossRush != nullptr && pBossRush->IsInBossRush();
}

int32_t CGameManagerExpressionWorld::GetNumInCombat() {
    const CTeamManager* pTeams = CTeamManager::GetInstancePtr();
    return pTeams != nullptr ? pTeams->GetNumInCombat() : 0;
}

float CGameManagerExpressionWorld::GetItemAmount(CComponent* pInventory, const base::global::CRntString& sItem) {
    const CInventoryComponent* pItems = CInventoryComponent::From(pInventory);
    return pItems != nullptr ? pItems->GetItemAmount(sItem) : 0.0f;
}
