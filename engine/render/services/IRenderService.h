// IRenderService: the draw service of one scene slot. The slot hands it,
// once per frame, its camera scene item, the render items that survived
// culling, its viewport and its clear settings; the service decides how the
// items become pixels. Created by CRenderSystem::CreateDrawService, initialised
// once, drawn every frame the slot draws, shut down before it is destroyed.
#pragma once

#include "base/global/RntVector.h"
#include "base/global/StrId.h"
#include "platform/d3d9/D3D9Types.h"

namespace engine::utils {
class IMultiInterface;
}

namespace engine::render {
class IRenderItem;
}

namespace engine::render::services {

// The render items a slot hands to its service.
using TRenderItemList = base::global::CRntVector<IRenderItem*>;

class IRenderService {
public:
    virtual ~IRenderService() = default;
    // Creates what the service needs (filters, sub-services, lights).
    virtual void Init() = 0;
    // Releases what Init created.
    virtual void Shutdown() = 0;
    // Draws the items seen by the camera scene item into the viewport. The
    // clear flags and values are those of the slot.
    virtual void Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items,
                      const d3d9::D3DVIEWPORT9& viewport, bool bClearColor, bool bClearDepth, float fRed, float fGreen,
                      float fBlue, float fDepth) = 0;
    // A named option of up to four floats; services without options ignore it.
    virtual void SetOption(const base::global::CStrId& key, const float* pValues) = 0;
    // True when a draw with the colour clear on, given items, clears the frame
    // itself over the viewport, so that nothing drawn into it before shows.
    virtual bool ClearsFrame() const { return false; }
};

}  // namespace engine::render::services
