// CLoadScreenStereoRenderDrawService: the render service of the loading
// slots. It draws the slot's HUD sprites and texts one at a time in list
// order: each sprite turned about Z by the loading time times its user value
// (its own matrix put back after the draw), and flagged sprites and texts
// with the loading pulse as their alpha. Other items are skipped. No state.
#pragma once

#include "engine/render/services/IRenderDrawService.h"

namespace engine::render {
class CRenderCamera;
}

namespace engine::render::services {

class CLoadScreenStereoRenderDrawService : public IRenderDrawService {
public:
    void Init() override {}
    void Shutdown() override {}
    // Device check, clear, pass on the viewport, the items, end of pass and reset.
    void Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items, const d3d9::D3DVIEWPORT9& viewport,
              bool bClearColor, bool bClearDepth, float fRed, float fGreen, float fBlue, float fDepth) override;
    void SetOption(const base::global::CStrId&, const float*) override {}

private:
    // One item alone through the renderables, blended mask, unsorted.
    static void DrawItem(CRenderCamera* pCamera, IRenderItem* pItem);
};

}  // namespace engine::render::services
