// CScavenAIComponent: the scaven's "AI". A reaver running to grab knocks it
// over: the scaven turns to the reaver and plays "hitbyreaver". Any other
// contact only tells the attack component; the scaven keeps its target.
#pragma once

#include "game/components/ai/component/AIComponent.h"

class CScavenAIComponent : public CAIComponent {
    DECLARE_TYPE(CScavenAIComponent, CAIComponent)

public:
    // The class of the reaver and the part of its action that marks the grab run.
    static constexpr const char* kReaverClass = "reaver";
    static constexpr const char* kGrabRunAction = "rungrab";
    static constexpr const char* kHitByReaverAction = "hitbyreaver";
    // The yaw that faces +x (its negative faces -x).
    static constexpr float kFacingYaw = 1.57f;

    // A grab-running reaver: the turn and "hitbyreaver", forced; otherwise the attack
    // component's collision flag alone.
    void OnEntityCollision(CEntity* pOther) override;
};
