/*
 * Draws one frame of a loading slot as a single pass: the target is cleared, the pass opened, the
 * items drawn one by one, and the pass closed. Each item gets its own trip through the shared
 * renderable lists, which keeps the list order as the drawing order. The loading time and pulse
 * come from CRenderSystem, so the animation is applied to an item just before its draw and taken
 * back right after it.
 */
#include "engine/render/loading/LoadScreenStereoRenderDrawService.h"

#include "base/math/Matrix4x4.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/hud/RenderSprite.h"
#include "engine/render/hud/RenderText.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/sprites/Sprite.h"

namespace engine::render::services {

// The camera is set again for each item, then the lists collect this item alone and draw it at
// once. Callers rely on that: they restore colour and matrix as soon as this returns.
void CLoadScreenStereoRenderDrawService::DrawItem(CRenderCamera* pCamera, IRenderItem* pItem) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    pSystem->SetCamera(pCamera, nullptr);
    pLists->CollectOne(pItem);
    pLists->DrawRenderables(TRenderable::kMaskBlended, false);
}

void CLoadScreenStereoRenderDrawService::Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items,
                                              const d3d9::D3DVIEWPORT9& viewport, bool bClearColor, bool bClearDepth,
                                              float fRed, float fGreen, float fBlue, float fDepth) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (!pSystem->CheckDevice()) return;  // no device, or lost
    const SRenderViewport pass{viewport.X, viewport.Y, viewport.Width, viewport.Height, viewport.MinZ, viewport.MaxZ};
    // Flags, colour and depth have to be in place before Clear, which takes no arguments and works
    // from them.
    pSystem->SetClearFlags(bClearColor, bClearDepth);
    pSystem->SetClearColor(fRed, fGreen, fBlue);
    pSystem->SetClearDepth(fDepth);
    pSystem->Clear();
    pSystem->BeginPass(pass);

    // An empty list skips only the items; the clear and the pass still happen, so the slot shows
    // the clear colour if that clear was asked for.
    if (items.GetCount() != 0) {
        CRenderCamera* pRenderCamera =
            pCamera != nullptr ? static_cast<CRenderCamera*>(pCamera->GetInterface("CRenderCamera")) : nullptr;
        // Read once per frame, so all flagged items share the same alpha.
        const float fPulse = CRenderSystem::GetLoadingPulse();
        for (IRenderItem* pItem : items) {
            if (pItem == nullptr) continue;
            const int iCategory = pItem->GetCategory();
            if (iCategory == E_RENDER_CATEGORY_SPRITE) {
                auto* pSprite = static_cast<CRenderSprite*>(pItem->GetInterface("CRenderSprite"));
                // Without its gfx sprite there is no matrix to turn and nothing to draw.
                if (pSprite == nullptr || pSprite->GetSprite() == nullptr) continue;
                // The angle is absolute, not a step: at loading time 2 a user value of 0.5 gives
                // 1.0, and a user value of 0 leaves the sprite unturned.
                const float fAngle = CRenderSystem::GetLoadingTime() * pSprite->GetUserValue();
                // Kept as a copy because SetMatrix below replaces the sprite's matrix. Without
                // putting it back, angles of 0.1 and then 0.2 would add up to 0.3.
                const base::math::CMatrix4x4 own = pSprite->GetSprite()->GetTransform();
                base::math::CMatrix4x4 rotation;
                rotation.SetRotationZ(fAngle);
                base::math::CMatrix4x4 turned;
                // The rotation is the inner factor, so the sprite turns about its own origin
                // before its own matrix places it.
                base::math::CMatrix4x4::Multiply(turned, own, rotation);
                pSprite->SetMatrix(turned);
                if (pSprite->GetUserFlag()) {
                    const qvapi::geom::SColour4f colour = pSprite->GetSprite()->GetColour();
                    pSprite->SetColour(colour.fRed, colour.fGreen, colour.fBlue, fPulse);
                    pSprite->Update(0.0f);
                    DrawItem(pRenderCamera, pItem);
                    pSprite->SetColour(colour.fRed, colour.fGreen, colour.fBlue, colour.fAlpha);
                } else {
                    DrawItem(pRenderCamera, pItem);
                }
                pSprite->SetMatrix(own);
            } else if (iCategory == E_RENDER_CATEGORY_TEXT) {
                auto* pText = static_cast<CRenderText*>(pItem->GetInterface("CRenderText"));
                if (pText == nullptr) continue;
                if (pText->GetUserFlag()) {
                    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
                    pText->GetColour(r, g, b, a);
                    pText->SetColour(r, g, b, fPulse);
                    pText->Update(0.0f);
                    DrawItem(pRenderCamera, pItem);
                    pText->SetColour(r, g, b, a);
                } else {
                    DrawItem(pRenderCamera, pItem);
                }
            }
        }
    }
    // Outside the item test, so each BeginPass is matched even when nothing was drawn. The early
    // return above comes before the pass opens.
    pSystem->EndPass();
    pSystem->ResetAfterDraw();
}

}  // namespace engine::render::services
