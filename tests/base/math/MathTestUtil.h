// Comparison helpers shared by the math tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

namespace mathtest {

using base::math::CMatrix4x4;
using base::math::CVector3D;

// Compares vectors and matrices element by element against an absolute tolerance and returns a
// gtest result that carries the differing values, so EXPECT_TRUE prints more than false. The
// tolerance is inclusive, so an eps of 0 demands equal values.
inline ::testing::AssertionResult VecNear(const CVector3D& got, const CVector3D& want, float eps = 1e-5f) {
    if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps && std::fabs(got.z - want.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

inline ::testing::AssertionResult MatNear(const CMatrix4x4& got, const CMatrix4x4& want, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        // The negated <= makes a NaN fail, since a comparison with NaN is false; a plain > would
        // let it pass.
        if (!(std::fabs(got.m_af[i] - want.m_af[i]) <= eps))
            return ::testing::AssertionFailure()
                   << "element " << i << ": got " << got.m_af[i] << " want " << want.m_af[i];
    }
    return ::testing::AssertionSuccess();
}

}  // namespace mathtest
