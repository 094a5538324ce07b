// Construction, binding and placement of CSceneLightAmbient.
#include "engine/scene/lights/SceneLightAmbient.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/lights/RenderLightAmbient.h"

namespace engine::scene::sceneItems {

// Creates the ambient render light, lends it to the base light and deletes it at the end. The base
// class works through its own pointer, so both pointers must be set and cleared together.
CSceneLightAmbient::CSceneLightAmbient(const base::global::CStrId& name) {
    AddInterface("CSceneLightAmbient", static_cast<CSceneLightAmbient*>(this));
    SetName(name);
    engine::render::IRenderItem* pItem = engine::render::CRenderSystem::CreateRenderLightAmbient(name);
    PROJECT_GUARD(pItem != nullptr, "scene");
    m_pLight = static_cast<engine::render::CRenderLightAmbient*>(pItem->GetInterface("CRenderLightAmbient"));
    // An item of another kind is deleted here, and the light goes on without a render light.
    if (m_pLight == nullptr) {
        base::mem::Delete(pItem);
        return;
    }
    SetRenderLight(m_pLight);
}

CSceneLightAmbient::~CSceneLightAmbient() {
    // Cleared first so the base does not keep a pointer to a deleted light.
    SetRenderLight(nullptr);
    base::mem::Delete(m_pLight);
    m_pLight = nullptr;
}

engine::render::IRenderLightAmbient* CSceneLightAmbient::GetRenderLightAmbient() const { return m_pLight; }

void CSceneLightAmbient::OnTransformUpdated(float fTime) { UpdateLight(fTime, true, false); }

}  // namespace engine::scene::sceneItems
