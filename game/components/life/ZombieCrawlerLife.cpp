// CZombieCrawlerLife: breaking the legs, crawling and the crawl timeout.
#include "game/components/life/ZombieCrawlerLife.h"

#include <strings.h>

#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;

DEFINE_TYPE(CZombieCrawlerLife) {
    TYPE_VAR(m_fDeadTimeout, 'f', 5.0f);
    TYPE_VAR(m_fBreakLegsProb, 'f', 0.75f);
    TYPE_VAR(m_fLifeAfterLoseLegs, 'f', 10.0f);
}

namespace {

constexpr float kTimeoutDestroyDelay = 0.7f;

// Ignores case; an entity without a class name matches nothing.
bool IsClass(const CEntity& entity, const char* pName) {
    const CRntString* pClass = entity.GetCharClassName();
    return pClass != nullptr && strcasecmp(pClass->CStr(), pName) == 0;
}

// The entity's AI is in the crawling preset.
bool CrawlsNow(const CEntity& entity) {
    const CAIComponent* pAI = CAIComponent::Of(&entity);
    return pAI != nullptr && pAI->GetBehaviorPresetIndex() == CZombieCrawlerLife::kCrawlingPreset;
}

}  // namespace

bool CZombieCrawlerLife::IsCrawling() const { return CrawlsNow(*m_pOwner); }

void CZombieCrawlerLife::Reset() {
    CEnemyLifeComponent::Reset();
    m_fDeadTimeout = kCrawlTime;
    // Crawling, it walks no more.
    if (CMovementComponent* pMovement = CMovementComponent::From(m_pOwner->GetComponentByName("MOVEMENT")))
        pMovement->SetWalkingSpeedFactor(0.0f);
}

void CZombieCrawlerLife::Update(float fElapsed) {
    CEnemyLifeComponent::Update(fElapsed);
    // Once dead the countdown has done its work (the entity is on its way out).
    if (IsDead() || !IsCrawling() || IsBeingGrabbed()) return;
    // The return above comes before this subtraction, so a grab pauses the countdown and the time
    // left is kept.
    m_fDeadTimeout -= fElapsed;
    if (m_fDeadTimeout > 0.0f) return;
    Kill(false, false);
    if (CAnimationComponent* pAnimation = GetAnimation())
        pAnimation->SetAction(CRntString("timeoutdeath"), true, false, true);
    // The entity stays 0.7 s after the kill, which leaves "timeoutdeath" time to show.
    m_pOwner->DestroyIn(kTimeoutDestroyDelay);
}

bool CZombieCrawlerLife::CanGoCrazy() { return !IsCrawling() && CEnemyLifeComponent::CanGoCrazy(); }

bool CZombieCrawlerLife::ShouldGoCrazy(SDamageInfo& info, float fMultiplier) {
    CComponent* pAI = GetAI();
    // Breaking the legs needs an AI whose preset can change, and a zombie that already crawls has
    // none left to break.
    if (pAI == nullptr || info.m_iDamageType == SDamageInfo::E_DAMAGE_OFENSIVE_SPIRIT || IsCrawling()) return false;
    // The enemy life's test comes before the roll, so legs break only on a hit that would
    // otherwise have made the zombie crazy.
    if (!CEnemyLifeComponent::ShouldGoCrazy(info, fMultiplier)) return false;
    // With the default 0.75, a roll of 0.9 makes it crazy and a roll of 0.5 goes on to the count
    // of the team.
    if (base::math::RandomRange(0.0f, 1.0f) > m_fBreakLegsProb) return true;
    int32_t iWalkers = 0;
    int32_t iCrawlers = 0;
    // This zombie counts as a walker too if it is in the team, as it does not crawl yet. Together
    // with one necromancer that makes the two walkers needed below.
    for (const auto& member : CTeamManager::GetInstance()->GetMembers()) {
        const CEntity* pMember = member.Get();
        if (pMember == nullptr) continue;
        if (IsClass(*pMember, "zombiecrawler")) {
            if (CrawlsNow(*pMember)) {
                ++iCrawlers;
            } else {
                ++iWalkers;
            }
        } else if (IsClass(*pMember, "zombie") || IsClass(*pMember, "necromancer")) {
            ++iWalkers;
        }
    }
    // One crawler in the team is enough to keep this zombie's legs whole.
    if (iWalkers < 2 || iCrawlers > 0) return true;
    // The preset is what IsCrawling reads, so this change is what lets Update count down the
    // timeout that LoseLegs sets.
    if (CAIComponent* pAIComponent = CAIComponent::From(pAI))
        pAIComponent->SetBehaviorPreset(kCrawlingPreset, true, false);
    LoseLegs();
    // The hit has been spent on the legs, so the caller must not make the zombie crazy as well.
    return false;
}

void CZombieCrawlerLife::LoseLegs() {
    // This is an amount, not a share of the maximum, and it may also raise the life: with the
    // default, 4 becomes 10.
    SetLife(m_fLifeAfterLoseLegs, true);
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        pAnimation->SetAction(CRntString("impactbreak"), true, false, true);
        // Set after the "impactbreak" request, which is therefore made under the earlier prefix.
        pAnimation->m_sPrefix = "crawler";
    }
    m_fDeadTimeout = kCrawlTime;
    // Crawling, it walks no more.
    if (CMovementComponent* pMovement = CMovementComponent::From(m_pOwner->GetComponentByName("MOVEMENT")))
        pMovement->SetWalkingSpeedFactor(0.0f);
}
