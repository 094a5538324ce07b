// CRenderLightAmbient: the light that fills every surface evenly (graphics
// kind 4, render kind 32). It is lit by its second colour alone, whatever its
// intensity. Registers "CRenderLightAmbient".
#pragma once

#include "engine/render/lights/IRenderLightAmbient.h"
#include "engine/render/lights/RenderLight.h"

namespace engine::render {

class CRenderLightAmbient : public CRenderLight, public virtual IRenderLightAmbient {
public:
    explicit CRenderLightAmbient(const base::global::CStrId& name);

    // 32.
    int GetKind() override;
    // True when red + green + blue of the second colour is above 0.
    bool IsLit() override;
};

}  // namespace engine::render
