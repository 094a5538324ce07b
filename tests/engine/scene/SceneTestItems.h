// Small scene items, a camera stand-in and a recording render service shared
// by the organizer, scene, registry and draw-service tests.
#pragma once

#include <vector>

#include "base/global/RntVector.h"
#include "engine/render/renderItems/RenderItem.h"
#include "engine/render/services/IRenderService.h"
#include "engine/scene/items/SceneItem.h"
#include "engine/scene/services/ISceneCamera.h"
#include "engine/spatial/Sphere.h"

namespace scenetest {

using engine::render::IRenderItem;

// A render item that only has to be told apart from others.
class CTestRenderItem : public engine::render::CRenderItem {
public:
    qvapi::item::IGfxItem* GetGfxItem() override { return nullptr; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}
};

// A scene item with one render item of its own; counts what it is told.
class CTestItem : public engine::scene::sceneItems::CSceneItem {
public:
    explicit CTestItem(const char* pName = "", int iCategory = 0) {
        SetName(base::global::CStrId(pName));
        m_iCategory = iCategory;
    }
    void Activate() override { ++m_iActivates; }
    void Deactivate() override { ++m_iDeactivates; }
    void CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) override { out.PushBack(&m_render); }
    void SetHidden(bool bHidden) override {
        ++m_iHiddenCalls;
        CSceneItem::SetHidden(bHidden);
    }
    void Update(float dt) override {
        ++m_iUpdates;
        CSceneItem::Update(dt);
    }
    IRenderItem* Render() { return &m_render; }

    CTestRenderItem m_render;
    int m_iActivates = 0;
    int m_iDeactivates = 0;
    int m_iHiddenCalls = 0;
    int m_iUpdates = 0;
};

// A camera item whose view volume is the half space x >= 0.
class CTestCamera : public CTestItem, public engine::scene::services::ISceneCamera {
public:
    CTestCamera() : CTestItem("Camera") { AddInterface(kInterfaceName, static_cast<ISceneCamera*>(this)); }
    void SetAspect(float fAspect) override { m_fAspect = fAspect; }
    bool IsSphereInView(const engine::spatial::CSphere& s, const base::math::CVector3D*) override {
        ++m_iViewTests;
        return s.GetCenter().x + s.GetRadius() >= 0.0f;
    }
    IRenderItem* GetRenderItem() override { return &m_render; }

    float m_fAspect = 0.0f;
    int m_iViewTests = 0;
};

// Records every draw it is asked for.
class CRecordingRenderService : public engine::render::services::IRenderService {
public:
    struct SDraw {
        engine::utils::IMultiInterface* pCamera;
        std::vector<IRenderItem*> items;
        bool bClearColor;
        bool bClearDepth;
        float afColor[4];
    };
    void Init() override { ++m_iInits; }
    void Shutdown() override { ++m_iShutdowns; }
    void Draw(engine::utils::IMultiInterface* pCamera, const engine::render::services::TRenderItemList& items,
              const d3d9::D3DVIEWPORT9&, bool bClearColor, bool bClearDepth, float fRed, float fGreen, float fBlue,
              float fDepth) override {
        m_draws.push_back({pCamera,
                           std::vector<IRenderItem*>(items.begin(), items.end()),
                           bClearColor,
                           bClearDepth,
                           {fRed, fGreen, fBlue, fDepth}});
    }
    void SetOption(const base::global::CStrId& key, const float* pValues) override {
        m_optionKey = key;
        m_fOption0 = pValues != nullptr ? pValues[0] : -1.0f;
    }
    std::vector<SDraw> m_draws;
    int m_iInits = 0;
    int m_iShutdowns = 0;
    base::global::CStrId m_optionKey;
    float m_fOption0 = 0.0f;
};

}  // namespace scenetest
