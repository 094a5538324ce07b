// Construction, binding and placement of CSceneLightDirectional.
#include "engine/scene/lights/SceneLightDirectional.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/lights/RenderLightDirectional.h"

namespace engine::scene::sceneItems {

// Pairs a scene light with a render light that the render system makes under the same name: the
// constructor hands it to the base light, and the destructor takes it back before deleting it.
CSceneLightDirectional::CSceneLightDirectional(const base::global::CStrId& name) {
    AddInterface("CSceneLightDirectional", static_cast<CSceneLightDirectional*>(this));
    SetName(name);
    engine::render::IRenderItem* pItem = engine::render::CRenderSystem::CreateRenderLightDirectional(name);
    PROJECT_GUARD(pItem != nullptr, "scene");
    m_pLight = static_cast<engine::render::CRenderLightDirectional*>(pItem->GetInterface("CRenderLightDirectional"));
    // An item without that interface cannot be kept in m_pLight, so it is deleted here and the
    // scene light goes on without one.
    if (m_pLight == nullptr) {
        base::mem::Delete(pItem);
        return;
    }
    SetRenderLight(m_pLight);
}

CSceneLightDirectional::~CSceneLightDirectional() {
    SetRenderLight(nullptr);
    base::mem::Delete(m_pLight);
    m_pLight = nullptr;
}

engine::render::IRenderLightDirectional* CSceneLightDirectional::GetRenderLightDirectional() const { return m_pLight; }

}  // namespace engine::scene::sceneItems
