// Kind and registration of CRenderLightSpot.
#include "engine/render/lights/RenderLightSpot.h"

#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/lights/Light.h"

namespace engine::render {

CRenderLightSpot::CRenderLightSpot(const base::global::CStrId& name) : CRenderLight(name, qvapi::light::LIGHT_SPOT) {
    // The name must match the string callers pass to GetInterface exactly, since the lookup goes
    // by this text and not by type.
    AddInterface("CRenderLightSpot", this);
}

int CRenderLightSpot::GetKind() { return E_RENDER_KIND_LIGHT_SPOT; }

}  // namespace engine::render
