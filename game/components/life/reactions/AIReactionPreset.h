// SAIReactionPreset: the reaction values of a behaviour preset, as the AI reaction reads them.
#pragma once

// The defaults are those of a preset as constructed.
struct SAIReactionPreset {
    float m_fReactProbability = 0.0f;
    float m_fDodgeProbability = 0.0f;
    bool m_bDodgePathCheck = true;
    float m_fBlockProbability = 0.0f;
    float m_fAnimBlockDurationMin = 1.0f;
    float m_fAnimBlockDurationMax = 1.5f;
    float m_fHitBlockDurationMin = 2.0f;
    float m_fHitBlockDurationMax = 3.5f;
    float m_fCounterProbability = 0.7f;
    float m_fHitUpDodgeProbability = 1.0f;
    float m_fDodgeInterval = 5.0f;
    float m_fBlockCooldown = 5.0f;
};
