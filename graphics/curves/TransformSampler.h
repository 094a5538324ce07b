// CTransformSampler: nine curve channels that yield a matrix, translation x,
// y, z, rotation x, y, z (Euler angles, radians) and scale x, y, z.
#pragma once

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "graphics/curves/KeyCurve.h"

namespace qvapi {

class CTransformSampler {
public:
    enum EChannel : uint32_t {
        TRANSLATION_X = 0,
        TRANSLATION_Y,
        TRANSLATION_Z,
        ROTATION_X,
        ROTATION_Y,
        ROTATION_Z,
        SCALE_X,
        SCALE_Y,
        SCALE_Z,
        CHANNEL_COUNT
    };

    base::math::CMatrix4x4 m_matrix;  // identity until evaluated
    TCurveChannel m_aChannels[CHANNEL_COUNT];

    // Evaluates the nine curves at fTime; the matrix becomes translation x
    // rotation (Euler) x scale.
    void Evaluate(float fTime);
    // The first three curves at fTime.
    base::math::CVector3D EvaluateTranslation(float fTime) const;
    // Decomposes the matrix into translation, Euler angles and scale; every
    // channel of key format 3 takes its component as its value.
    void BindConstants(const base::math::CMatrix4x4& matrix);
};

}  // namespace qvapi
