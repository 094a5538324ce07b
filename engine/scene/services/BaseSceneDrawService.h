// CBaseSceneDrawService: what the draw services of the scene slots share: the
// camera item, the owned render draw service of the render system, the
// variant and the lists reused from frame to frame. Without culling the items
// come from the organizer (CollectDrawable) and each hands its render items.
#pragma once

#include "base/global/RntVector.h"
#include "engine/scene/registry/ISceneDrawService.h"

namespace engine::render {
class IRenderItem;
}

namespace engine::render::services {
class IRenderService;
}

namespace engine::scene::services {

class CBaseSceneDrawService : public ISceneDrawService {
public:
    // Takes ownership of the render draw service (null: draws nothing).
    CBaseSceneDrawService(engine::render::services::IRenderService* pRenderService, int iVariant);
    // Deletes the render draw service.
    ~CBaseSceneDrawService() override;

    CBaseSceneDrawService(const CBaseSceneDrawService&) = delete;
    CBaseSceneDrawService& operator=(const CBaseSceneDrawService&) = delete;

    void Init() override;
    void Shutdown() override;
    void SetCamera(engine::scene::sceneItems::ISceneItem* pCamera) override { m_pCamera = pCamera; }
    void Draw(engine::scene::organizer::ISceneOrganizer* pOrganizer, const d3d9::D3DVIEWPORT9& viewport, bool bCulling,
              bool bKeepCullState, bool bClearColor, bool bClearDepth, const engine::spatial::CColor& color) override;
    void SetOption(base::global::CStrId key, const float value[4]) override;
    // A colour clear by a render draw service that clears the frame itself,
    // with at least one render item to draw (a draw without items clears
    // nothing). Never for a culled draw.
    bool HidesEarlierDraws(engine::scene::organizer::ISceneOrganizer* pOrganizer, const d3d9::D3DVIEWPORT9& viewport,
                           bool bCulling, bool bClearColor) override;
    int GetOrganizerKind() override { return 0; }
    int GetVariant() override { return m_iVariant; }

    engine::scene::sceneItems::ISceneItem* GetCamera() const { return m_pCamera; }
    engine::render::services::IRenderService* GetRenderService() const { return m_pRenderService; }

protected:
    // The organizer's drawable items and their render items into the list.
    void CollectOrganizerItems(engine::scene::organizer::ISceneOrganizer* pOrganizer,
                               base::global::CRntVector<engine::render::IRenderItem*>& out);
    // Fills the render-item list; true when done (the culling services), false to
    // collect the organizer's drawable items instead.
    virtual bool CullInto(engine::scene::organizer::ISceneOrganizer* pOrganizer, bool bCulling, bool bKeepCullState,
                          base::global::CRntVector<engine::render::IRenderItem*>& out);

    engine::scene::sceneItems::ISceneItem* m_pCamera = nullptr;
    engine::render::services::IRenderService* m_pRenderService = nullptr;
    int m_iVariant = 0;
    base::global::CRntVector<engine::scene::sceneItems::ISceneItem*> m_sceneItems;
    base::global::CRntVector<engine::render::IRenderItem*> m_renderItems;
    base::global::CRntVector<engine::render::IRenderItem*> m_tempItems;
    base::global::CRntVector<engine::render::IRenderItem*> m_probeItems;
};

}  // namespace engine::scene::services
