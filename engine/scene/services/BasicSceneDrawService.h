// CBasicSceneDrawService: the draw service of the 3-D slots. With the scene's
// culling on, a frustum cull service picks the render items; otherwise the
// organizer's drawable items are drawn. Draws through the render system's 3-D
// post-process draw service, variant 0; its scenes use the scene organizer.
#pragma once

#include "engine/scene/services/BaseSceneDrawService.h"

namespace engine::scene::services {

class CFrustrumCullService;

class CBasicSceneDrawService : public CBaseSceneDrawService {
public:
    CBasicSceneDrawService();
    // The same over a given render draw service (owned).
    explicit CBasicSceneDrawService(engine::render::services::IRenderService* pRenderService);
    // Deletes the cull service.
    ~CBasicSceneDrawService() override;

    // The cull service first, then the render draw service.
    void Init() override;
    void Shutdown() override;
    int GetOrganizerKind() override { return 1; }

    CFrustrumCullService* GetCullService() const { return m_pCullService; }

protected:
    bool CullInto(engine::scene::organizer::ISceneOrganizer* pOrganizer, bool bCulling, bool bKeepCullState,
                  base::global::CRntVector<engine::render::IRenderItem*>& out) override;

private:
    CFrustrumCullService* m_pCullService = nullptr;
};

}  // namespace engine::scene::services
