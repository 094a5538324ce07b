// IRenderEffectLightning: what the lightning scene item asks of its render
// effect: stepping and the bolt's two end points.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/render/renderItems/IRenderEffect.h"

namespace engine::render {

class IRenderEffectLightning : public virtual IRenderEffect {
public:
    // Advances the particle system by one fixed step of 1/30 s.
    virtual void Advance() = 0;
    // End point 0 (start) or 1 (end); false (out untouched) for another number.
    virtual bool GetEndPoint(int iWhich, base::math::CVector3D& out) = 0;
    // Stores end point 0 or 1 (the bounds follow at the next update); false for another number.
    virtual bool SetEndPoint(int iWhich, const base::math::CVector3D& v) = 0;
};

}  // namespace engine::render
