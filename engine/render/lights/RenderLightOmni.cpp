// Kind and registration of CRenderLightOmni.
#include "engine/render/lights/RenderLightOmni.h"

#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/lights/Light.h"

namespace engine::render {

CRenderLightOmni::CRenderLightOmni(const base::global::CStrId& name) : CRenderLight(name, qvapi::light::LIGHT_OMNI) {
    // Adds the concrete class to the interfaces of the item, so code holding only the IRenderItem
    // view can ask for it by name.
    AddInterface("CRenderLightOmni", this);
}

int CRenderLightOmni::GetKind() { return E_RENDER_KIND_LIGHT_OMNI; }

}  // namespace engine::render
