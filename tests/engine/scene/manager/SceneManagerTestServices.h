// A scene manager over logging render services, for the scene manager and
// engine tests: every draw, init and shut-down is logged with its slot.
#pragma once

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "engine/render/services/IRenderService.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/services/BasicHUDDrawService.h"
#include "engine/scene/services/BasicSceneDrawService.h"
#include "engine/scene/services/LoadScreenDrawService.h"

namespace managertest {

struct SServiceLog {
    std::vector<int> draws;
    std::vector<int> inits;
    std::vector<int> shutdowns;
    std::vector<std::string> options;
    std::vector<int> itemCounts;
    std::vector<bool> clearColors;
    // Told of every option with its slot and four values, when set.
    void (*pfnOnOption)(int iSlot, const char* szKey, const float* pValues) = nullptr;
    // The slots whose render service clears the frame itself.
    std::vector<int> clearsFrame;
};

class CLogRenderService : public engine::render::services::IRenderService {
public:
    CLogRenderService(int iSlot, SServiceLog* pLog) : m_iSlot(iSlot), m_pLog(pLog) {}
    void Init() override { m_pLog->inits.push_back(m_iSlot); }
    void Shutdown() override { m_pLog->shutdowns.push_back(m_iSlot); }
    void Draw(engine::utils::IMultiInterface*, const engine::render::services::TRenderItemList& items,
              const d3d9::D3DVIEWPORT9&, bool bClearColor, bool, float, float, float, float) override {
        m_pLog->draws.push_back(m_iSlot);
        m_pLog->itemCounts.push_back(static_cast<int>(items.GetCount()));
        m_pLog->clearColors.push_back(bClearColor);
    }
    void SetOption(const base::global::CStrId& key, const float* pValues) override {
        if (m_pLog->pfnOnOption != nullptr) m_pLog->pfnOnOption(m_iSlot, key.CStr(), pValues);
        m_pLog->options.push_back(std::to_string(m_iSlot) + ":" + key.CStr() + "=" +
                                  std::to_string(pValues != nullptr ? pValues[0] : -1.0f));
    }
    bool ClearsFrame() const override {
        for (int iSlot : m_pLog->clearsFrame)
            if (iSlot == m_iSlot) return true;
        return false;
    }

private:
    int m_iSlot;
    SServiceLog* m_pLog;
};

// The slot services as the scene manager builds them, over logging render services.
inline engine::scene::CSceneManager* NewLoggingSceneManager(SServiceLog& log) {
    using namespace engine::scene::services;
    const uint32_t tag = base::mem::E_ALLOC_GRX;
    auto rs = [&](int i) { return base::mem::New<CLogRenderService>(tag, i, &log); };
    ISceneDrawService* services[engine::scene::CSceneManager::kSlotCount] = {
        base::mem::New<CBasicSceneDrawService>(tag, rs(0)),    base::mem::New<CBasicHUDDrawService>(tag, 1, rs(1)),
        base::mem::New<CBasicHUDDrawService>(tag, 0, rs(2)),   base::mem::New<CBasicSceneDrawService>(tag, rs(3)),
        base::mem::New<CLoadScreenDrawService>(tag, 0, rs(4)), base::mem::New<CLoadScreenDrawService>(tag, 1, rs(5)),
        base::mem::New<CBasicHUDDrawService>(tag, 0, rs(6)),   base::mem::New<CBasicHUDDrawService>(tag, 0, rs(7)),
    };
    return base::mem::New<engine::scene::CSceneManager>(tag, services);
}

}  // namespace managertest
