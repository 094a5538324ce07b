// IRenderLightSpot: direction, attenuation radii and cone angles of a spot light.
#pragma once

#include "engine/render/lights/IRenderLight.h"

namespace engine::render {

class IRenderLightSpot : public virtual IRenderLight {
public:
    // Stores the normalised direction (a zero vector stays zero).
    virtual void SetDirection(const base::math::CVector3D& v) = 0;
    virtual void GetDirection(base::math::CVector3D& out) = 0;
    // The radius where attenuation starts.
    virtual void SetRadiusMinAttenuation(float f) = 0;
    // The radius where the light ends; the bounds follow.
    virtual void SetRadiusMaxAttenuation(float f) = 0;
    // The smaller and the larger of the two radii.
    virtual float GetRadiusMinAttenuation() = 0;
    virtual float GetRadiusMaxAttenuation() = 0;
    // The cone angles where attenuation starts and ends.
    virtual void SetMinAttenuationAngle(float f) = 0;
    virtual void SetMaxAttenuationAngle(float f) = 0;
    // The smaller and the larger of the two angles.
    virtual float GetMinAttenuationAngle() = 0;
    virtual float GetMaxAttenuationAngle() = 0;
};

}  // namespace engine::render
