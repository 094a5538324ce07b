// The full-screen fade scene item.
#include "engine/scene/hud/SceneHUDFade.h"

#include <algorithm>

#include "base/math/Matrix4x4.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/hud/RenderSprite.h"

namespace engine::scene::sceneItems {

using engine::spatial::CColor;

namespace {

// The fade quad's scale: the unit quad reaches past every screen edge.
constexpr float kCoverScale = 1.5f;

}  // namespace

CSceneHUDFade::CSceneHUDFade() {
    AddInterface("CSceneHUDFade", static_cast<CSceneHUDFade*>(this));
    // Made here and not with the resource, so later calls only need to check that it exists.
    m_pRenderItem = engine::render::CRenderSystem::CreateRenderSprite();
}

engine::render::IRenderSprite* CSceneHUDFade::GetRenderSprite() {
    // No render item when its allocation failed; here and below nothing is drawn then.
    if (m_pRenderItem == nullptr) return nullptr;
    return static_cast<engine::render::CRenderSprite*>(m_pRenderItem->GetInterface("CRenderSprite"));
}

void CSceneHUDFade::OnResourceSet() {
    if (m_pRenderItem == nullptr) return;
    // The fade loads no resource of its own; the sprite is just a coloured quad.
    m_pRenderItem->LoadResource(nullptr);
    engine::render::IRenderSprite* pSprite = GetRenderSprite();
    if (pSprite == nullptr) return;
    base::math::CMatrix4x4 scale;
    scale.SetScale(kCoverScale, kCoverScale, 1.0f);
    pSprite->SetMatrix(scale);
    // Gives the sprite a colour before the first update.
    pSprite->SetColour(m_current.r, m_current.g, m_current.b, m_current.a);
}

void CSceneHUDFade::Update(float dt) {
    // The fade's clock stands still while the item is not updatable.
    if (!IsUpdatable()) return;
    CSceneHUDItem::Update(dt);
    // Stays 1 for a duration of 0 or less, which shows the end colour at once.
    float t = 1.0f;
    if (m_fDuration > 0.0f) {
        m_fElapsed += dt;
        t = m_fElapsed / m_fDuration;
    }
    // With a duration of 2, an elapsed time of 0.5 gives 0.25, while 2.5 gives 1.25 and is held at
    // 1.
    t = std::clamp(t, 0.0f, 1.0f);
    m_current = CColor::Lerp(m_from, m_to, t);
    engine::render::IRenderSprite* pSprite = GetRenderSprite();
    if (pSprite == nullptr) return;
    pSprite->SetColour(m_current.r, m_current.g, m_current.b, m_current.a);
    m_pRenderItem->Update(0.0f);
}

// Leaves m_current and the sprite alone, so the start colour appears with the next update.
void CSceneHUDFade::Start(const CColor& from, const CColor& to, float fDuration) {
    m_from = from;
    m_to = to;
    m_fDuration = fDuration;
    m_fElapsed = 0.0f;
}

// A fade without a positive duration counts as finished right after Start, before any update has
// shown its end colour.
bool CSceneHUDFade::IsFinished() const { return !(m_fDuration > 0.0f) || m_fElapsed >= m_fDuration; }

}  // namespace engine::scene::sceneItems
