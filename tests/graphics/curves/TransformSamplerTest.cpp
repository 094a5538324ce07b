// The transform sampler: composed matrix, translation only, bound constants.
#include "graphics/curves/TransformSampler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qvapi;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

TEST(TransformSamplerTest, EvaluateComposesTranslationRotationScale) {
    CTransformSampler sampler;
    // Each channel gets a known constant first, so the channels that are not set below add nothing
    // of their own. Scale would then be 0, hence the loop that sets it to 2.
    for (auto& c : sampler.m_aChannels) c = KeyCurve::MakeConstant(0.0f);
    for (uint32_t i = CTransformSampler::SCALE_X; i <= CTransformSampler::SCALE_Z; ++i)
        sampler.m_aChannels[i] = KeyCurve::MakeConstant(2.0f);
    sampler.m_aChannels[CTransformSampler::ROTATION_Z] = KeyCurve::MakeConstant(0.5f);
    const std::vector<float> keys = {0, 0, 1, 10};
    TCurveChannel& x = sampler.m_aChannels[CTransformSampler::TRANSLATION_X];
    // The constant channel becomes a keyed one by filling in count, format, stride and pointer.
    // Its keys run from 0 to 10 over one second, so the flat-sloped midpoint at 0.5 is 5. The keys
    // vector must outlive the sampler's use of it.
    x.uKeyCount = 2;
    x.uKeyFormat = CURVE_KEYS_LINEAR;
    x.uKeyStride = 8;
    x.pKeys = reinterpret_cast<const uint8_t*>(keys.data());

    sampler.Evaluate(0.5f);
    CMatrix4x4 expected;
    // The expected matrix comes from the same Compose, so this test covers which channel feeds
    // which argument, not the matrix arithmetic itself.
    expected.Compose(CVector3D(5, 0, 0), CVector3D(0, 0, 0.5f), CVector3D(2, 2, 2));
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(sampler.m_matrix.m_af[i], expected.m_af[i]) << i;
    const CVector3D t = sampler.EvaluateTranslation(0.5f);
    EXPECT_FLOAT_EQ(t.x, 5.0f);
    EXPECT_FLOAT_EQ(t.y, 0.0f);
}

TEST(TransformSamplerTest, BindConstantsSetsOnlyBoundChannels) {
    CTransformSampler sampler;
    const std::vector<float> keys = {0, 1, 1, 1};
    for (uint32_t i = 0; i < CTransformSampler::CHANNEL_COUNT; ++i) {
        TCurveChannel& c = sampler.m_aChannels[i];
        // No component of the bind matrix is -9, so a channel that still holds it was not written.
        c.fValueBefore = -9.0f;
        if (i % 2 == 1) {  // odd channels have keys of their own
            c.uKeyFormat = CURVE_KEYS_LINEAR;
            c.uKeyCount = 2;
            c.uKeyStride = 8;
            c.pKeys = reinterpret_cast<const uint8_t*>(keys.data());
        }
    }
    CMatrix4x4 bind;
    bind.Compose(CVector3D(1, 2, 3), CVector3D(0.1f, 0.2f, 0.3f), CVector3D(4, 5, 6));
    sampler.BindConstants(bind);
    // Channel order is translation, rotation, scale, each as x, y, z. The values are taken back
    // out of a composed matrix, so they are compared with a tolerance of 1e-4 and not exactly.
    const float expected[9] = {1, 2, 3, 0.1f, 0.2f, 0.3f, 4, 5, 6};
    for (uint32_t i = 0; i < CTransformSampler::CHANNEL_COUNT; ++i) {
        if (i % 2 == 1) {
            EXPECT_FLOAT_EQ(sampler.m_aChannels[i].fValueBefore, -9.0f) << i;
        } else {
            EXPECT_NEAR(sampler.m_aChannels[i].fValueBefore, expected[i], 1e-4f) << i;
        }
    }
}

}  // namespace
