// CZombieCrawlerLife: the zombie crawler's life. A hit that would make it crazy
// may break its legs instead while enough other zombies walk: it then crawls
// (behaviour preset 1) with a little life and dies by itself after a timeout.
#pragma once

#include "game/components/life/EnemyLifeComponent.h"

class CZombieCrawlerLife : public CEnemyLifeComponent {
    DECLARE_TYPE(CZombieCrawlerLife, CEnemyLifeComponent)

public:
    // The behaviour preset of a crawling zombie, and the seconds it crawls.
    static constexpr int32_t kCrawlingPreset = 1;
    static constexpr float kCrawlTime = 5.0f;

    // The enemy life's reset; the timeout back to 5 s.
    void Reset() override;
    // The enemy life's update; a crawling zombie not being grabbed counts down and dies.
    void Update(float fElapsed) override;
    // Never while crawling.
    bool CanGoCrazy() override;
    // The enemy life's test; a yes may break the legs instead (then no).
    bool ShouldGoCrazy(SDamageInfo& info, float fMultiplier) override;

    // The AI's behaviour preset is the crawling one.
    bool IsCrawling() const;
    // Life, "impactbreak", the "crawler" prefix and the timeout of a crawling zombie.
    void LoseLegs();

    float m_fDeadTimeout = 5.0f;
    float m_fBreakLegsProb = 0.75f;
    float m_fLifeAfterLoseLegs = 10.0f;
};
