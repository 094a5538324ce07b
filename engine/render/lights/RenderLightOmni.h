// CRenderLightOmni: a point light with attenuation radii (graphics kind 3,
// render kind 512). Registers "CRenderLightOmni".
#pragma once

#include "engine/render/lights/IRenderLightOmni.h"
#include "engine/render/lights/RenderLight.h"

namespace engine::render {

class CRenderLightOmni : public CRenderLight, public virtual IRenderLightOmni {
public:
    explicit CRenderLightOmni(const base::global::CStrId& name);

    // 512.
    int GetKind() override;
    void SetRadiusMinAttenuation(float f) override { StoreRadiusMin(f); }
    void SetRadiusMaxAttenuation(float f) override { StoreRadiusMax(f); }
    float GetRadiusMinAttenuation() override { return LoadRadiusMin(); }
    float GetRadiusMaxAttenuation() override { return LoadRadiusMax(); }
};

}  // namespace engine::render
