// IRenderLightDirectional: the direction of a directional light.
#pragma once

#include "engine/render/lights/IRenderLight.h"

namespace engine::render {

class IRenderLightDirectional : public virtual IRenderLight {
public:
    // Stores the normalised direction (a zero vector stays zero).
    virtual void SetDirection(const base::math::CVector3D& v) = 0;
    // The stored direction.
    virtual void GetDirection(base::math::CVector3D& out) = 0;
};

}  // namespace engine::render
