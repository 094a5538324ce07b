// CRenderSystem's render item factories. Each makes its item under the
// render items' memory tag and answers its IRenderItem, or null when memory
// is exhausted. Kinds whose items this build does not make yet answer null.
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/render/effects/RenderEffectCurveParticles.h"
#include "engine/render/effects/RenderEffectCustomMaterial.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "engine/render/effects/RenderEffectRagdoll.h"
#include "engine/render/facade/FacadeAlloc.h"
#include "engine/render/hud/HudItemFactories.h"
#include "engine/render/lights/RenderLightFactory.h"
#include "engine/render/model/RenderAnimationFactories.h"
#include "engine/render/model/RenderModelFactory.h"

namespace engine::render {

// The namespace in front of the call is needed: inside the member function the bare name would
// find the member itself and call it without end. The same holds for the other forwarding
// factories below.
IRenderItem* CRenderSystem::CreateRenderModel() { return render::CreateRenderModel(); }
IRenderItem* CRenderSystem::CreateRenderAnimationSkeletal() { return render::CreateRenderAnimationSkeletal(); }
IRenderItem* CRenderSystem::CreateRenderAnimationSkeletalSecondary() {
    return render::CreateRenderAnimationSkeletalSecondary();
}

// The two cameras have no free factory function and are built here by NewRenderObject. When a
// constructor throws, that template frees the memory and passes the exception on, so the caller
// sees the exception and not a null.
IRenderItem* CRenderSystem::CreateRenderAnimationCamera() { return facade::NewRenderObject<CRenderAnimationCamera>(); }

IRenderItem* CRenderSystem::CreateRenderCamera() { return facade::NewRenderObject<CRenderCamera>(); }

// The four light factories take a name, which is handed on by reference and unchanged; this layer
// neither checks it nor keeps it.
IRenderItem* CRenderSystem::CreateRenderLightAmbient(const base::global::CStrId& name) {
    return render::CreateRenderLightAmbient(name);
}
IRenderItem* CRenderSystem::CreateRenderLightDirectional(const base::global::CStrId& name) {
    return render::CreateRenderLightDirectional(name);
}
IRenderItem* CRenderSystem::CreateRenderLightSpot(const base::global::CStrId& name) {
    return render::CreateRenderLightSpot(name);
}
IRenderItem* CRenderSystem::CreateRenderLightOmni(const base::global::CStrId& name) {
    return render::CreateRenderLightOmni(name);
}
// The new item has no particle system yet. Until LoadResource succeeds it answers with default
// values and drops requests to emit or to change the step time.
IRenderItem* CRenderSystem::CreateRenderEffectParticleSystem() { return render::CreateRenderEffectParticleSystem(); }
// A ragdoll effect needs a successful LoadResource before bodies are added, as AddBodyEmitter
// answers 0 and adds nothing without a particle system.
IRenderItem* CRenderSystem::CreateRenderEffectRagdoll() { return render::CreateRenderEffectRagdoll(); }
IRenderItem* CRenderSystem::CreateRenderEffectCurveModels() { return render::CreateRenderEffectCurveModels(); }
IRenderItem* CRenderSystem::CreateRenderEffectCurveParticles() { return render::CreateRenderEffectCurveParticles(); }
IRenderItem* CRenderSystem::CreateRenderEffectCustomMaterial() { return render::CreateRenderEffectCustomMaterial(); }
IRenderItem* CRenderSystem::CreateRenderEffectLightning() { return render::CreateRenderEffectLightning(); }
// This and the three factories after it end in one shared template, which allocates the item and
// answers null when there is no memory.
IRenderItem* CRenderSystem::CreateRenderSprite() { return render::CreateRenderSprite(); }
IRenderItem* CRenderSystem::CreateRenderSpriteGrid() { return render::CreateRenderSpriteGrid(); }
IRenderItem* CRenderSystem::CreateRenderText() { return render::CreateRenderText(); }
IRenderItem* CRenderSystem::CreateRenderFont() { return render::CreateRenderFont(); }

}  // namespace engine::render
