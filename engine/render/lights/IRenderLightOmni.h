// IRenderLightOmni: the attenuation radii of a point light.
#pragma once

#include "engine/render/lights/IRenderLight.h"

namespace engine::render {

class IRenderLightOmni : public virtual IRenderLight {
public:
    // The radius where attenuation starts.
    virtual void SetRadiusMinAttenuation(float f) = 0;
    // The radius where the light ends; the bounds follow.
    virtual void SetRadiusMaxAttenuation(float f) = 0;
    // The smaller of the two radii.
    virtual float GetRadiusMinAttenuation() = 0;
    // The larger of the two radii.
    virtual float GetRadiusMaxAttenuation() = 0;
};

}  // namespace engine::render
