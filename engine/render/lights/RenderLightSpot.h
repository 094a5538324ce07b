// CRenderLightSpot: a cone of light with direction, attenuation radii and
// cone angles (graphics kind 2, render kind 256). Registers "CRenderLightSpot".
#pragma once

#include "engine/render/lights/IRenderLightSpot.h"
#include "engine/render/lights/RenderLight.h"

namespace engine::render {

// The spot light opens up all three groups of light data kept by CRenderLight: direction, radii
// and cone angles. Each accessor only forwards to the base storage, so the class holds no fields
// of its own.
class CRenderLightSpot : public CRenderLight, public virtual IRenderLightSpot {
public:
    explicit CRenderLightSpot(const base::global::CStrId& name);

    // 256.
    int GetKind() override;
    void SetDirection(const base::math::CVector3D& v) override { StoreDirection(v); }
    void GetDirection(base::math::CVector3D& out) override { LoadDirection(out); }
    void SetRadiusMinAttenuation(float f) override { StoreRadiusMin(f); }
    void SetRadiusMaxAttenuation(float f) override { StoreRadiusMax(f); }
    float GetRadiusMinAttenuation() override { return LoadRadiusMin(); }
    float GetRadiusMaxAttenuation() override { return LoadRadiusMax(); }
    // The two angles are stored separately and passed on unchanged: nothing at this level orders
    // them, so a caller may set either one first.
    void SetMinAttenuationAngle(float f) override { StoreAngleMin(f); }
    void SetMaxAttenuationAngle(float f) override { StoreAngleMax(f); }
    float GetMinAttenuationAngle() override { return LoadAngleMin(); }
    float GetMaxAttenuationAngle() override { return LoadAngleMax(); }
};

}  // namespace engine::render
