// CRenderSystem's render item factories. Each makes its item under the
// render items' memory tag and answers its IRenderItem, or null when memory
// is exhausted. Kinds whose items this build does not make yet answer null.
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/facade/FacadeAlloc.h"

namespace engine::render {

IRenderItem* CRenderSystem::CreateRenderModel() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderAnimationSkeletal() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderAnimationSkeletalSecondary() { return nullptr; }

IRenderItem* CRenderSystem::CreateRenderAnimationCamera() {
    return facade::NewRenderObject<CRenderAnimationCamera>();
}

IRenderItem* CRenderSystem::CreateRenderCamera() { return facade::NewRenderObject<CRenderCamera>(); }

IRenderItem* CRenderSystem::CreateRenderLightAmbient(const base::global::CStrId&) { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderLightDirectional(const base::global::CStrId&) { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderLightSpot(const base::global::CStrId&) { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderLightOmni(const base::global::CStrId&) { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderEffectParticleSystem() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderEffectRagdoll() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderEffectCurveModels() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderEffectCurveParticles() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderEffectCustomMaterial() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderEffectLightning() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderSprite() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderSpriteGrid() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderText() { return nullptr; }
IRenderItem* CRenderSystem::CreateRenderFont() { return nullptr; }

}  // namespace engine::render
