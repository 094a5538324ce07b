// SLookAtTargetTrack: one node of a model turned toward a target (the player,
// a scenario point or an entity), blending in and out. Read from a character
// class's "Look At Target" range block or built by hand.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CProps;

struct SLookAtTargetTrack {
    enum EState : int32_t { E_STATE_ENDED, E_STATE_BLENDING_IN, E_STATE_FULL, E_STATE_BLENDING_OUT };

    // Fills the track from the block; the block becomes the source.
    void ReadFromProps(CProps& block);
    // Node and Target equal ignoring letter case, every offset, time, angle and axis code equal.
    bool operator==(const SLookAtTargetTrack& other) const;

    CProps* m_pSource = nullptr;  // not owned
    base::global::CRntString m_sNode;
    base::global::CRntString m_sTarget;
    float m_fOffsetX = 0.0f;
    float m_fOffsetY = 0.0f;
    float m_fOffsetZ = 0.0f;
    float m_fBlendInTime = 0.0f;
    float m_fBlendOutTime = 0.0f;
    float m_fMinAttenuationAngle = 0.0f;
    float m_fMaxAttenuationAngle = 0.0f;
    int32_t m_iAngleFront = 1;  // axis code: 0 X, 1 Y, 2 Z, 3 to 5 negated
    int32_t m_iAngleUp = 0;
    int32_t m_iState = E_STATE_ENDED;
    float m_fBlendInTimer = 0.0f;
    float m_fBlendOutTimer = 0.0f;
};
