// CEnemyDef_ZombieCrawler: the crawler's two presets and its attack table.
#include "game/components/enemies/zombie/EnemyDef_ZombieCrawler.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"
#include "game/components/enemies/zombie/AIZombieChaseState.h"
#include "game/components/enemies/zombie/ZombieTables.h"

// Gives the crawler two behaviour presets, walking and then crawling, and two attacks that each
// carry a preset for both. The order ties them together: the first attack preset goes with the
// first behaviour preset and the second with the second, so both builders must add them in the
// same order. The walking presets are filled from a constant table, while the crawling ones are
// left unfilled because no attack is made there.
DEFINE_TYPE(CEnemyDef_ZombieCrawler) {}

namespace {

struct SCrawlerAttack {
    const char* m_pName;
    const char* m_pAnimation;
    float m_fMinNextAttackTime;
    float m_fMaxNextAttackTime;
    // Short, medium and long distance, in that order.
    float m_afProbability[3];
};

// The distances and abuse values are the same for both attacks, so they stand outside the table.
constexpr float kMinDistance = 0.0f;
constexpr float kMaxDistance = 800.0f;
constexpr float kAbuseTime = 1.75f;
constexpr float kAbuseProbability = 1.0f;

// The rows differ mainly in the wait for the next attack: 2.5 to 5 seconds after SCRATCH, at most
// half a second after BITE.
constexpr SCrawlerAttack kAttacks[] = {
    {"SCRATCH", "attackscratch1", 2.5f, 5.0f, {1.0f, 0.5f, 0.15f}},
    {"BITE", "attackbite", 0.0f, 0.5f, {1.0f, 0.6f, 0.15f}},
};

}  // namespace

bool CEnemyDef_ZombieCrawler::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    // The same shared state set and chase state as the walking zombie's.
    return zombie_tables::CreateStates(pMachine, pOwner, CAIZombieChaseState::GetStaticType());
}

void CEnemyDef_ZombieCrawler::BuildPresets() {
    // If the walking preset cannot be made, the crawling one is not tried, since it would then
    // take the first place.
    if (skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f) == nullptr) return;  // no memory
    CEnemyPreset* pCrawling = skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f);
    if (pCrawling == nullptr) return;  // allocation refused
    pCrawling->m_sIdleAction = "";
    pCrawling->m_fLifeRatio = -1.0f;
}

void CEnemyDef_ZombieCrawler::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    for (const SCrawlerAttack& row : kAttacks) {
        CAttackDefinition* pAttack = zombie_tables::AddAttack(*this, row.m_pName, row.m_pAnimation, false);
        // Leaving here keeps the rows already finished, each with both of its presets.
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        CAttackPreset_Default* pWalking = zombie_tables::AddPreset(*pAttack, CAttackPreset_Default::GetStaticType());
        if (pWalking == nullptr) return;  // allocation refused
        pWalking->m_fMinDistance = kMinDistance;
        pWalking->m_fMaxDistance = kMaxDistance;
        // Only the upper position is written; the lower one keeps the value the preset was created
        // with.
        pWalking->m_iMaxPosition = 1;
        // Taken from the row: SCRATCH gets 2.5 and 5.0, BITE gets 0.0 and 0.5.
        pWalking->m_fMinNextAttackTime = row.m_fMinNextAttackTime;
        pWalking->m_fMaxNextAttackTime = row.m_fMaxNextAttackTime;
        pWalking->m_fShortDistanceProb = row.m_afProbability[0];
        pWalking->m_fMediumDistanceProb = row.m_afProbability[1];
        pWalking->m_fLongDistanceProb = row.m_afProbability[2];
        pWalking->m_fAbuseShortDistanceProb = kAbuseProbability;
        pWalking->m_fAbuseMediumDistanceProb = kAbuseProbability;
        pWalking->m_fAbuseLongDistanceProb = kAbuseProbability;
        pWalking->m_fAbuseTime = kAbuseTime;
        // Both attacks may be given on order, so this is fixed here rather than read from the row.
        pWalking->m_bAllowOnOrder = true;
        pWalking->m_iTargetStateFlags = 1;
        // Crawling: no attack.
        if (zombie_tables::AddPreset(*pAttack, CAttackPreset_Default::GetStaticType(), false) == nullptr) return;
    }
}
