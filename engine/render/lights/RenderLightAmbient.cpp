// Kind, registration and lit test of CRenderLightAmbient.
#include "engine/render/lights/RenderLightAmbient.h"

#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/lights/Light.h"

namespace engine::render {

CRenderLightAmbient::CRenderLightAmbient(const base::global::CStrId& name)
    : CRenderLight(name, qvapi::light::LIGHT_AMBIENT) {
    // The concrete light adds its own name in the constructor body, once the CRenderLight base has
    // been built.
    AddInterface("CRenderLightAmbient", this);
}

int CRenderLightAmbient::GetKind() { return E_RENDER_KIND_LIGHT_AMBIENT; }

bool CRenderLightAmbient::IsLit() {
    engine::spatial::CColor colour;
    GetSecondColor(colour);
    // Alpha is not read. Black sums to 0 and is unlit, while (0.1, 0, 0) is enough to be lit.
    return colour.r + colour.g + colour.b > 0.0f;
}

}  // namespace engine::render
