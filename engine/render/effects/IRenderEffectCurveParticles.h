// IRenderEffectCurveParticles: what the curve-particles scene effect asks of
// its render effect: the control points of the curve its particles follow
// (setting their count starts the effect, clearing the curve stops it) and a
// flag kept for the caller.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "engine/render/renderItems/IRenderEffect.h"

namespace engine::render {

class IRenderEffectCurveParticles : public virtual IRenderEffect {
public:
    virtual uint32_t GetControlPointCount() = 0;
    // n identity points, every one changed; the effect becomes active.
    virtual void SetControlPointCount(uint32_t n) = 0;
    virtual void GetControlPoint(uint32_t uIndex, base::math::CMatrix4x4& out) = 0;
    virtual void SetControlPoint(uint32_t uIndex, const base::math::CMatrix4x4& m) = 0;
    virtual bool GetUserFlag() = 0;
    virtual void SetUserFlag(bool bFlag) = 0;
    // No points; the effect becomes inactive.
    virtual void ClearCurve() = 0;
};

}  // namespace engine::render
