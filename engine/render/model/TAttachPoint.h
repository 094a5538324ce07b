// TAttachPoint: a named attachment point of a render model, made from a
// locator of a skeleton node: its local matrix (translation, rotation,
// scale), two floats, the node and the world matrix of the last update.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"

namespace engine::render {

struct TAttachPoint {
    base::global::CStrId name;
    float afValues[2] = {};
    int iNode = -1;
    base::math::CMatrix4x4 local;
    base::math::CMatrix4x4 world;
};

}  // namespace engine::render
