// CHunchbackBunchReactionComponent: the hunchback bunch's reactions, which also
// raise a block by themselves every m_fTimeToCheckRandomBlock seconds while
// first in line.
#pragma once

#include "game/components/life/reactions/AIReactionComponent.h"

class CHunchbackBunchReactionComponent : public CAIReactionComponent {
    DECLARE_TYPE(CHunchbackBunchReactionComponent, CAIReactionComponent)

public:
    // The base's update, then the timed block.
    void Update(float fElapsed) override;

    float m_fTimeToCheckRandomBlock = 6.0f;
    float GetBlockTimer() const { return m_fBlockTimer; }

private:
    float m_fBlockTimer = 0.0f;
};
