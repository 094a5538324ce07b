// SProceduralMoveNode: a node of a model pulled from its animated position to
// a world point over InitTime, held there for Time and released over EndTime.
#pragma once

#include "base/global/StrId.h"

class CProps;

struct SProceduralMoveNode {
    // Takes "PosX" to "EndTime" (floats) and "Node" (text) when present with their letters.
    void ReadFromProps(CProps& block);
    // The pull weight at the elapsed time, given the elapsed time of the frame before.
    float GetWeight(float fPreviousElapsed) const;
    // The three phases together.
    float GetDuration() const { return m_fInitTime + m_fTime + m_fEndTime; }

    float m_fPosX = 0.0f;
    float m_fPosY = 0.0f;
    float m_fPosZ = 0.0f;
    float m_fInitTime = 0.0f;
    float m_fTime = 0.0f;
    float m_fEndTime = 0.0f;
    base::global::CStrId m_idNode;
    float m_fElapsed = 0.0f;
};
