// CRenderLightDirectional: a light from one direction, never culled (graphics
// kind 1, render kind 128). Registers "CRenderLightDirectional".
#pragma once

#include "engine/render/lights/IRenderLightDirectional.h"
#include "engine/render/lights/RenderLight.h"

namespace engine::render {

class CRenderLightDirectional : public CRenderLight, public virtual IRenderLightDirectional {
public:
    explicit CRenderLightDirectional(const base::global::CStrId& name);

    // 128.
    int GetKind() override;
    void SetDirection(const base::math::CVector3D& v) override { StoreDirection(v); }
    void GetDirection(base::math::CVector3D& out) override { LoadDirection(out); }
};

}  // namespace engine::render
