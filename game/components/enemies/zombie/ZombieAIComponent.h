// CZombieAIComponent: the zombies' "AI". A reset puts the head (and the
// crawler's legs) back on and plays the current action without a prefix; a
// zombie off the main depth lane rages. Enabling it sets it walking. Its
// attack distance grows with its rank in the line, two radii a rank.
#pragma once

#include <cstdint>

#include "game/components/ai/component/AIComponent.h"

class CZombieAIComponent : public CAIComponent {
    DECLARE_TYPE(CZombieAIComponent, CAIComponent)

public:
    // The mesh groups a reset shows, and the class that has legs to lose.
    static constexpr const char* kHeadGroup = "CH_Zombie_Head";
    static constexpr const char* kLegsGroup = "CH_Zombie_Legs";
    static constexpr const char* kCrawlerClass = "zombiecrawler";
    // The rage of a zombie off the main lane (seconds).
    static constexpr float kLaneRageTime = 10000.0f;

    // The base's reset; then, for an owner of a character class: the head shown (and the legs
    // for a crawler), the action prefix cleared with the current action requested again, and
    // the rage off the main lane.
    void Reset() override;
    // The base's; "walk" requested when it switched the component on.
    void SetEnabled(bool bEnabled) override;
    // zombie_tables::ComputeAttackDistances.
    bool ComputeAttackDistances(int32_t iRank, int32_t iSide, int32_t iListIndex) override;
};
