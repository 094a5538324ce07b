// CAttackDef_Meteor: a dive onto the floor below the owner that ends in an
// explosion where it lands.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_Meteor : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_Meteor, CAttackDefinition)

public:
    // How far the floor below is searched.
    static constexpr float kFloorReach = 1000.0f;
    // The end starts once the owner is less than this above the floor.
    static constexpr float kEndHeight = 50.0f;
    static constexpr const char* kExplosionEffect = "actors/characters/gargoyle/fx/explosion.bcptl";

    // The base marking, the floor height ("METEOR"/"DestY") and "EndAnimLaunched" false.
    void OnLaunched(CEntity* pOwner) override;
    // During the loop: near the floor or stopped, the end animation (forced) and the explosion.
    void Update(float fElapsed, CEntity* pOwner) override;
    // While still the current attack and without its end: ends it and goes back to the default
    // action (called by the attack component after it cleared its attack, so it does not act).
    void OnFinished(CEntity* pOwner) override;

    base::global::CRntString m_sEndAnimation;

    // The shared ending of the meteor and the scissor: while the attack is still the owner's
    // current one and the section's "EndAnimLaunched" is false, ends it and, while its
    // animation plays, requests the default action (forced).
    static void FinishUnlessEnded(CAttackDefinition& attack, CEntity* pOwner, const char* szSection);
};
