// IRenderEffectCurveModels: what the curve-models scene effect asks of its
// render effect: the curve's control points, how many links at which spacing,
// a material colour of the linked model, and clearing the links.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "engine/render/renderItems/IRenderEffect.h"
#include "engine/spatial/Color.h"

namespace engine::render {

class IRenderEffectCurveModels : public virtual IRenderEffect {
public:
    // Stores the link cap and spacing, then makes uPointCount identity points.
    virtual void Setup(uint32_t uPointCount, uint32_t uMaxLinks, float fLinkLength) = 0;
    virtual uint32_t GetControlPointCount() = 0;
    virtual void GetControlPoint(uint32_t uIndex, base::math::CMatrix4x4& out) = 0;
    virtual void SetControlPoint(uint32_t uIndex, const base::math::CMatrix4x4& m) = 0;
    // The constant colour of the model's material of that name.
    virtual void SetMaterialColour(const base::global::CStrId& name, const engine::spatial::CColor& colour) = 0;
    // Both instance lists of the model back to one entry.
    virtual void ClearLinks() = 0;
};

}  // namespace engine::render
