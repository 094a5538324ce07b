// Factories of the light render items.
#include "engine/render/lights/RenderLightFactory.h"

#include "base/mem/Memory.h"
#include "engine/render/lights/RenderLightAmbient.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/lights/RenderLightSpot.h"

namespace engine::render {

namespace {

// The one body behind the four public factories, so allocation and the null check are the same for
// each kind of light. The name goes straight to the constructor of TLight.
template <class TLight>
IRenderItem* Create(const base::global::CStrId& name) {
    TLight* pLight = base::mem::New<TLight>(base::mem::E_ALLOC_GRX, name);
    // The upcast may shift the address, so the result must not be reinterpreted as a TLight;
    // callers reach the concrete class by its registered name.
    return pLight != nullptr ? static_cast<IRenderItem*>(pLight) : nullptr;
}

}  // namespace

IRenderItem* CreateRenderLightAmbient(const base::global::CStrId& name) { return Create<CRenderLightAmbient>(name); }

IRenderItem* CreateRenderLightDirectional(const base::global::CStrId& name) {
    return Create<CRenderLightDirectional>(name);
}

IRenderItem* CreateRenderLightSpot(const base::global::CStrId& name) { return Create<CRenderLightSpot>(name); }

IRenderItem* CreateRenderLightOmni(const base::global::CStrId& name) { return Create<CRenderLightOmni>(name); }

}  // namespace engine::render
