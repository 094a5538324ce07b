// CBasicRenderDrawService: draws a slot's items straight into whatever render
// target is current: camera, clear, then the opaque renderables (mask 1) and
// the first blended ones (mask 2) in collection order. Other masks are
// collected but not drawn here.
#pragma once

#include <cstdint>

#include "engine/render/services/IBasicRenderDrawService.h"

namespace engine::render::services {

class CBasicRenderDrawService : public IBasicRenderDrawService {
public:
    // Which facade branch asked for the service (the services of the
    // post-process chains and the loading screen are built on this one).
    enum EBranch : uint8_t { E_BRANCH_BASIC = 0, E_BRANCH_3D = 1, E_BRANCH_2D = 2, E_BRANCH_LOAD_SCREEN = 3 };

    // The two values are kept for the services built on this one; the
    // drawing reads neither.
    CBasicRenderDrawService(uint8_t uSecond, uint32_t uOption, EBranch eBranch = E_BRANCH_BASIC);

    void Init() override {}
    void Shutdown() override {}
    void Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items, const d3d9::D3DVIEWPORT9& viewport,
              bool bClearColor, bool bClearDepth, float fRed, float fGreen, float fBlue, float fDepth) override;
    void SetOption(const base::global::CStrId&, const float*) override {}

    // When set (the default), Draw ends with the render system's state reset.
    void SetResetAfterDraw(bool bReset) { m_bResetAfterDraw = bReset; }
    bool GetResetAfterDraw() const { return m_bResetAfterDraw; }
    uint8_t GetSecond() const { return m_uSecond; }
    uint32_t GetOption() const { return m_uOption; }
    EBranch GetBranch() const { return m_eBranch; }

private:
    uint32_t m_uOption = 0;
    uint8_t m_uSecond = 0;
    EBranch m_eBranch = E_BRANCH_BASIC;
    bool m_bResetAfterDraw = true;
};

}  // namespace engine::render::services
