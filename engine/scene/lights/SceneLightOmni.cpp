// Construction, binding and placement of CSceneLightOmni.
#include "engine/scene/lights/SceneLightOmni.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/lights/RenderLightOmni.h"

namespace engine::scene::sceneItems {

// Holds a named render light and keeps it in step with the scene node: a move goes to both, while
// a newly set resource or a changed visibility makes the bounds be taken anew.
CSceneLightOmni::CSceneLightOmni(const base::global::CStrId& name) {
    AddInterface("CSceneLightOmni", static_cast<CSceneLightOmni*>(this));
    SetName(name);
    engine::render::IRenderItem* pItem = engine::render::CRenderSystem::CreateRenderLightOmni(name);
    PROJECT_GUARD(pItem != nullptr, "scene");
    m_pLight = static_cast<engine::render::CRenderLightOmni*>(pItem->GetInterface("CRenderLightOmni"));
    if (m_pLight == nullptr) {
        base::mem::Delete(pItem);
        return;
    }
    SetRenderLight(m_pLight);
}

CSceneLightOmni::~CSceneLightOmni() {
    // The base still points at the render light, so it has to let go before the delete.
    SetRenderLight(nullptr);
    base::mem::Delete(m_pLight);
    m_pLight = nullptr;
}

engine::render::IRenderLightOmni* CSceneLightOmni::GetRenderLightOmni() const { return m_pLight; }

void CSceneLightOmni::OnResourceSet() {
    CSceneLight::OnResourceSet();
    RefreshBounds(true);
}

void CSceneLightOmni::SetPosition(const base::math::CVector3D& vPosition) {
    CSceneItem::SetPosition(vPosition);
    // Without a render light the node still moves on its own.
    if (m_pLight != nullptr) m_pLight->SetPosition(vPosition);
}

void CSceneLightOmni::SetVisible(bool bVisible) {
    // An unchanged state returns early and costs no refresh.
    if (bVisible == IsVisible()) return;
    CSceneItem::SetVisible(bVisible);
    RefreshBounds(true);
}

}  // namespace engine::scene::sceneItems
