// SSealRingHole, SSealRing: one band of the necromancer's seal ring and its gaps.
#pragma once

#include "base/global/RntVector.h"

namespace engine::items::model {
class CSkeletalModel;
}

// A gap of a ring: its centre (relative to the ring's angle) and half its width, radians.
struct SSealRingHole {
    float m_fAngle = 0.0f;
    float m_fHalfWidth = 0.0f;
};

// A band between two radii turning about the depth axis; struck outside its holes.
struct SSealRing {
    using THoleList = base::global::CRntVector<SSealRingHole>;

    // Radians, kept in (-pi, pi].
    float m_fAngle = 0.0f;
    // Radians a second; positive turns counter-clockwise.
    float m_fAngularSpeed = 0.0f;
    float m_fOuterRadius = 0.0f;
    float m_fInnerRadius = 0.0f;
    THoleList m_Holes;
    // Owned by the seal ring component, which destroys it.
    engine::items::model::CSkeletalModel* m_pModel = nullptr;
    // Added to m_fAngle for the model's rotation.
    float m_fModelAngleOffset = 0.0f;
    float m_fUnused0 = 0.0f;
    float m_fUnused1 = 0.0f;
    float m_fUnused2 = 0.0f;
    THoleList m_ExtraHoles;
};
