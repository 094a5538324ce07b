// Construction, binding and placement of CSceneLightSpot.
#include "engine/scene/lights/SceneLightSpot.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/lights/RenderLightSpot.h"

namespace engine::scene::sceneItems {

// Owns a render light and passes on to it what happens to the scene node: positions are set on
// both, and the bounds are refreshed after a resource is set or the visibility changes.
CSceneLightSpot::CSceneLightSpot(const base::global::CStrId& name) {
    AddInterface("CSceneLightSpot", static_cast<CSceneLightSpot*>(this));
    SetName(name);
    engine::render::IRenderItem* pItem = engine::render::CRenderSystem::CreateRenderLightSpot(name);
    PROJECT_GUARD(pItem != nullptr, "scene");
    m_pLight = static_cast<engine::render::CRenderLightSpot*>(pItem->GetInterface("CRenderLightSpot"));
    // The item came without the expected interface; deleting it here keeps it from leaking, since
    // m_pLight stays null.
    if (m_pLight == nullptr) {
        base::mem::Delete(pItem);
        return;
    }
    SetRenderLight(m_pLight);
}

CSceneLightSpot::~CSceneLightSpot() {
    // Clears the pointer held by the base, which would otherwise outlive the render light.
    SetRenderLight(nullptr);
    base::mem::Delete(m_pLight);
    m_pLight = nullptr;
}

engine::render::IRenderLightSpot* CSceneLightSpot::GetRenderLightSpot() const { return m_pLight; }

void CSceneLightSpot::OnResourceSet() {
    CSceneLight::OnResourceSet();
    RefreshBounds(true);
}

void CSceneLightSpot::SetPosition(const base::math::CVector3D& vPosition) {
    CSceneItem::SetPosition(vPosition);
    // The constructor can end without a render light, hence the test.
    if (m_pLight != nullptr) m_pLight->SetPosition(vPosition);
}

void CSceneLightSpot::SetVisible(bool bVisible) {
    if (bVisible == IsVisible()) return;
    CSceneItem::SetVisible(bVisible);
    RefreshBounds(true);
}

}  // namespace engine::scene::sceneItems
