// The screen-fade handle.
#include "engine/items/hud/ScreenFade.h"

#include "base/mem/Memory.h"
#include "engine/scene/hud/SceneHUDFade.h"

namespace engine::items::hud {

using engine::scene::sceneItems::CSceneHUDFade;

// Makes the scene fade and stores it in the base's m_pSceneItem, so the base handles activation,
// order, visibility and deletion. The fade's own calls go through GetSceneFade, which is null when
// there is nothing to drive.
CScreenFade::CScreenFade(uint32_t uId) : CHUDItem(uId) {
    m_pSceneItem = base::mem::New<CSceneHUDFade>(base::mem::E_ALLOC_GRX);
}

CSceneHUDFade* CScreenFade::GetSceneFade() const { return static_cast<CSceneHUDFade*>(m_pSceneItem); }

// Passes null whatever m_pResource holds, so a resource set on the handle never reaches the fade.
void CScreenFade::OnResourceSet() {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetResource(nullptr);
}

void CScreenFade::SetPosition(const base::math::CVector2D& /*vPosition*/, float fValue) {
    m_fDepth = fValue;
    OnOrderSet();
}

void CScreenFade::StartFade(const engine::spatial::CColor& from, const engine::spatial::CColor& to, float fSeconds) {
    if (CSceneHUDFade* p = GetSceneFade()) p->Start(from, to, fSeconds);
}

bool CScreenFade::IsFinished() {
    CSceneHUDFade* p = GetSceneFade();
    // A missing fade counts as finished, so code waiting for the end is not held up.
    return p == nullptr || p->IsFinished();
}

}  // namespace engine::items::hud
