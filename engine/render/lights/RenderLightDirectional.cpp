// Kind and registration of CRenderLightDirectional.
#include "engine/render/lights/RenderLightDirectional.h"

#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/lights/Light.h"

namespace engine::render {

CRenderLightDirectional::CRenderLightDirectional(const base::global::CStrId& name)
    : CRenderLight(name, qvapi::light::LIGHT_DIRECTIONAL) {
    // The body runs after CRenderLight has been built with LIGHT_DIRECTIONAL, so the base is
    // complete when the light adds its own name to it.
    AddInterface("CRenderLightDirectional", this);
}

int CRenderLightDirectional::GetKind() { return E_RENDER_KIND_LIGHT_DIRECTIONAL; }

}  // namespace engine::render
