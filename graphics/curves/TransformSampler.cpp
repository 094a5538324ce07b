// The transform sampler's evaluation and constant binding.
#include "graphics/curves/TransformSampler.h"

namespace qvapi {

using base::math::CMatrix4x4;
using base::math::CVector3D;

// Samples nine independent float curves into a local array in EChannel order, then composes the
// matrix from consecutive triples as translation, Euler angles and scale. BindConstants gives the
// keyless channels their values from a bind matrix, so it has to run before Evaluate for them to
// show that pose.
void CTransformSampler::Evaluate(float fTime) {
    float af[CHANNEL_COUNT];
    for (uint32_t i = 0; i < CHANNEL_COUNT; ++i) af[i] = KeyCurve::Evaluate(m_aChannels[i], fTime);
    m_matrix.Compose(CVector3D(af[0], af[1], af[2]), CVector3D(af[3], af[4], af[5]), CVector3D(af[6], af[7], af[8]));
}

CVector3D CTransformSampler::EvaluateTranslation(float fTime) const {
    return CVector3D(KeyCurve::Evaluate(m_aChannels[TRANSLATION_X], fTime),
                     KeyCurve::Evaluate(m_aChannels[TRANSLATION_Y], fTime),
                     KeyCurve::Evaluate(m_aChannels[TRANSLATION_Z], fTime));
}

void CTransformSampler::BindConstants(const CMatrix4x4& matrix) {
    // Elements 3, 7 and 11 are the last column of a matrix stored row by row.
    const CVector3D translation(matrix.m_af[3], matrix.m_af[7], matrix.m_af[11]);
    const CVector3D angles = matrix.GetEulerAngles();
    const CVector3D scale = matrix.GetScale();
    const float af[CHANNEL_COUNT] = {translation.x, translation.y, translation.z, angles.x, angles.y,
                                     angles.z,      scale.x,       scale.y,       scale.z};
    for (uint32_t i = 0; i < CHANNEL_COUNT; ++i) {
        // Keyed channels keep their own value before the first key; a format 3 channel gives this
        // constant at any time.
        if (m_aChannels[i].uKeyFormat == CURVE_KEYS_BOUND) m_aChannels[i].fValueBefore = af[i];
    }
}

}  // namespace qvapi
