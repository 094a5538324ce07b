// CShadowLightingRenderDrawService: turns the render items of a 3D slot into
// a lit image. Models, effects and lights are sorted into 32 light groups;
// each group keeps at most seven lights at full weight, fading lights in and
// out by 0.01 a frame, and a main light whose view record the renderer reads.
// Light-rig models get two synthetic directional lights instead. The one
// shadow-casting light's map is filled through a CShadowFillService and
// blended onto the receivers. The 3D post-process service runs the steps
// inside its own frame; Draw runs a whole frame.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/renderables/RenderableLists.h"
#include "engine/render/services/IBasicRenderDrawService.h"

namespace engine::render {
class CRenderCamera;
class CRenderLightDirectional;
class IRenderLight;
class IRenderModel;

// A light render item with its weight (0..1).
using TLightData = CRenderableLists::TLightData;
}  // namespace engine::render

namespace engine::render::services {

class CShadowFillService;

class CShadowLightingRenderDrawService : public IBasicRenderDrawService {
public:
    using TItemList = TRenderItemList;
    using TLightList = base::global::CRntVector<TLightData>;

    static constexpr uint32_t kLightGroupCount = 32;
    // Lights a group keeps at full weight.
    static constexpr uint32_t kFullLights = 7;
    // The sort's scratch table: a group's lights beyond it are left out for the frame.
    static constexpr uint32_t kSortTableSize = 100;
    // A weight's step per frame, and the weight at or below which a fading light is off.
    static constexpr float kWeightStep = 0.01f;
    static constexpr float kWeightOff = 0.0001f;
    // Stored colours of a main-light switch shrink until both are this short.
    static constexpr float kSwitchColourLength = 0.001f;
    // Priorities (lower first).
    static constexpr float kDirectionalPriority = -9999999.0f;
    static constexpr float kLowestPriority = -10000000.0f;
    static constexpr float kOtherPriority = 1.7446744e19f;
    // The radius a shadow caster of (almost) no radius is tested with.
    static constexpr float kCasterMinRadius = 0.001f;
    static constexpr float kCasterDefaultRadius = 150.0f;

    struct TLightGroup {
        uint32_t uLightCount = 0;
        uint32_t uModelCount = 0;
        uint32_t uEffectCount = 0;
        uint32_t uReceiverCount = 0;
        TLightList lights;
        TLightList previousLights;
        TItemList models;
        TItemList effects;
        TItemList receivers;
        // The main light's view record; vectors 2 and 3 hold the smoothed colours.
        SLightView lightView;
        IRenderItem* pMainLight = nullptr;
    };

    // Whether a custom-material effect draws as a depth mask. The effect
    // installs its answer; without one no effect is a depth mask.
    using TDepthMaskTest = bool (*)(IRenderItem* pEffect);
    static void SetDepthMaskTest(TDepthMaskTest pfnTest);
    // Called with every step's name as the step begins (profiling and tests).
    using TStepObserver = void (*)(const char* szStep);
    static void SetStepObserver(TStepObserver pfnObserver);

    CShadowLightingRenderDrawService();
    ~CShadowLightingRenderDrawService() override;
    CShadowLightingRenderDrawService(const CShadowLightingRenderDrawService&) = delete;
    CShadowLightingRenderDrawService& operator=(const CShadowLightingRenderDrawService&) = delete;

    // The shadow fill service and the two rig lights "CompositeLight_Main"
    // and "CompositeLight_Secondary".
    void Init() override;
    // Releases the rig lights and the fill service; forgets casters, receivers and the shadow light.
    void Shutdown() override;
    void Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items, const d3d9::D3DVIEWPORT9& viewport,
              bool bClearColor, bool bClearDepth, float fRed, float fGreen, float fBlue, float fDepth) override;
    // No options.
    void SetOption(const base::global::CStrId& key, const float* pValues) override;

    // Camera, collection and shadow fill; false with no items or a lost device.
    bool Prepare(engine::utils::IMultiInterface* pCamera, const TItemList& items);
    // Sorts the items into groups and lists, computes the rigs and the group lights.
    void Collect(const TItemList& items);
    // Ranks, weighs and fades the lights of every active group, and its main light.
    void UpdateGroupLights();
    // The two rig directions and colours of every light-rig model.
    void ComputeLightRigs();
    // The sort rank of a light item: directional lights first, then by distance.
    float GetLightPriority(IRenderItem* pLight) const;

    void DrawDepthPrepass(bool bAlphaTested, bool bWriteColour);
    void DrawZFill();
    void DrawZMask();
    void DrawLightRigsOpaque() { DrawLightRigs(TRenderable::kMaskOpaque, "COMPOSITE_LIGHTS_PASS_OPAQUE"); }
    void DrawGroupsOpaque() { DrawGroups(TRenderable::kMaskOpaque, "COLOR_PASS_OPAQUE"); }
    void DrawShadowBlend();
    void DrawGroupsTranslucent() { DrawGroups(kMaskTranslucent, "COLOR_PASS_TRANSLUCENT"); }
    void DrawLightRigsTranslucent() { DrawLightRigs(kMaskTranslucent, "COMPOSITE_LIGHTS_PASS_TRANSLUCENT"); }
    // Velocity of the models, then this frame's clip-space transforms into
    // every depth-prepass model's second instance-matrix list.
    void DrawVelocity();
    // Only the second part of DrawVelocity: this frame's transforms kept.
    void KeepVelocityTransforms();
    void DrawFrame(const SRenderViewport& viewport);

    // The camera the collection and the steps use (Prepare takes the slot's).
    void SetCurrentCamera(CRenderCamera* pCamera) { m_pCamera = pCamera; }
    void SetResetAfterDraw(bool bReset) { m_bResetAfterDraw = bReset; }
    void SetShadowsOn(bool bOn) { m_bShadowsOn = bOn; }
    void SetLightRigsOn(bool bOn) { m_bLightRigsOn = bOn; }

    const TLightGroup& GetLightGroup(uint32_t i) const { return m_aGroups[i & (kLightGroupCount - 1)]; }
    uint32_t GetActiveGroupCount() const { return m_uActiveGroupCount; }
    uint32_t GetActiveGroup(uint32_t i) const { return m_auActiveGroups[i]; }
    const TItemList& GetShadowCasters() const { return m_casters; }
    const TItemList& GetShadowReceivers() const { return m_receivers; }
    IRenderLight* GetShadowLight() const { return m_pShadowLight; }
    bool IsShadowFilled() const { return m_uShadowFilled != 0; }
    const base::global::CRntVector<IRenderLight*>& GetEnabledLights() const { return m_enabledLights; }
    const TItemList& GetDepthPrepassItems() const { return m_depthPrepass; }
    const TItemList& GetDepthMaskItems() const { return m_depthMask; }
    const base::global::CRntVector<IRenderModel*>& GetLightRigModels() const { return m_rigModels; }
    CRenderLightDirectional* GetMainRigLight() const { return m_pMainRigLight; }
    CRenderLightDirectional* GetSecondaryRigLight() const { return m_pSecondaryRigLight; }
    CShadowFillService* GetShadowFillService() const { return m_pShadowFill; }
    CRenderCamera* GetCamera() const { return m_pCamera; }

private:
    static constexpr uint32_t kMaskTranslucent = 14;
    static constexpr uint32_t kMaskShadowBlend = 15;

    struct TSortEntry {
        IRenderItem* pLight = nullptr;
        float fWeight = 0.0f;
        float fPriority = 0.0f;
    };

    void CollectModel(IRenderItem* pItem);
    void CollectLight(IRenderItem* pItem);
    void CollectEffect(IRenderItem* pItem);
    void UpdateGroup(TLightGroup& group);
    void UpdateMainLight(TLightGroup& group);
    void DrawLightRigs(uint32_t uMask, const char* szStep);
    void DrawGroups(uint32_t uMask, const char* szStep);
    bool ShadowFillStep();
    static void Step(const char* szName);

    bool m_bResetAfterDraw = true;
    CRenderCamera* m_pCamera = nullptr;
    TLightGroup m_aGroups[kLightGroupCount];
    uint32_t m_auActiveGroups[kLightGroupCount] = {};
    uint32_t m_uActiveGroupCount = 0;
    TItemList m_casters;
    TItemList m_receivers;
    IRenderLight* m_pShadowLight = nullptr;
    bool m_bShadowsOn = true;
    uint32_t m_uShadowFilled = 0;
    base::global::CRntVector<IRenderLight*> m_enabledLights;
    TItemList m_depthPrepass;
    TItemList m_depthMask;
    CRenderLightDirectional* m_pMainRigLight = nullptr;
    CRenderLightDirectional* m_pSecondaryRigLight = nullptr;
    base::global::CRntVector<IRenderModel*> m_rigModels;
    bool m_bLightRigsOn = true;
    CShadowFillService* m_pShadowFill = nullptr;
    TSortEntry m_aSortTable[kSortTableSize];
};

}  // namespace engine::render::services
