/*
 * Draws a list of models, effects and lights as a lit frame with shadows. Prepare takes the
 * camera, sorts the items into light groups and flat lists, works out the rigs and group lights
 * and fills the shadow map; the draw steps then work from those results. Draw does the whole
 * sequence, but the steps can also be run singly once Prepare has returned true. Light weights,
 * main lights and their smoothed colours carry over between frames, so each collection counts as
 * one frame of fading.
 */
#include "engine/render/services/ShadowLightingRenderDrawService.h"

#include <cstring>

#include "base/mem/Memory.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/lights/RenderLightSpot.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/shadow/ShadowFillService.h"
#include "engine/spatial/Sphere.h"
#include "graphics/camera/Camera.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/lights/Light.h"
#include "graphics/lights/LightData.h"
#include "graphics/models/Model.h"

namespace engine::render::services {

using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::spatial::CColor;

namespace {

constexpr uint32_t kAllBits = 0xFFFFFFFFu;
// The gfx light's colour slots: first, third and fourth colour.
constexpr uint32_t kFirstColourSlot = 1;
constexpr uint32_t kThirdColourSlot = 2;
constexpr uint32_t kFourthColourSlot = 3;

// Both hooks are file-wide, so installing one affects every instance of the service.
CShadowLightingRenderDrawService::TDepthMaskTest g_pfnDepthMaskTest = nullptr;
CShadowLightingRenderDrawService::TStepObserver g_pfnStepObserver = nullptr;

// Gives null for a null item and passes on whatever GetInterface returns, so callers test the
// result before using it.
CRenderLight* AsLight(IRenderItem* pItem) {
    return pItem != nullptr ? static_cast<CRenderLight*>(pItem->GetInterface("CRenderLight")) : nullptr;
}

// Needs a non-null item, unlike AsLight. CollectModel still tests the result before asking about
// light rigs.
IRenderModel* AsModel(IRenderItem* pItem) { return static_cast<IRenderModel*>(pItem->GetInterface("IRenderModel")); }

void Empty(CShadowLightingRenderDrawService::TItemList& list) { list.Resize(0); }

float RgbLength(const float* c) { return CVector3D(c[0], c[1], c[2]).Length(); }

CVector3D Rgb(const CColor& c) { return CVector3D(c.r, c.g, c.b); }

// The light's own view record: kind, position, direction, the third and
// fourth colours, then the attenuation pairs.
SLightView ViewRecordOf(IRenderItem* pItem) {
    qvapi::light::TLightData data;
    const CRenderLight* pLight = AsLight(pItem);
    qvapi::light::FillLightData(data, pLight != nullptr ? pLight->GetGfxLight() : nullptr);
    SLightView view;
    view.uKind = static_cast<uint32_t>(data.iKind);
    view.avVectors[0] = CVector3D(data.afPosition[0], data.afPosition[1], data.afPosition[2]);
    view.avVectors[1] = CVector3D(data.afDirection[0], data.afDirection[1], data.afDirection[2]);
    view.avVectors[2] = CVector3D(data.afColour2[0], data.afColour2[1], data.afColour2[2]);
    view.avVectors[3] = CVector3D(data.afColour3[0], data.afColour3[1], data.afColour3[2]);
    // The distance pair and then the angle pair go into the words as raw float bits; memcpy does
    // no conversion to integer.
    const float afWords[4] = {data.fDistanceMin, data.fDistanceMax, data.fAngleMin, data.fAngleMax};
    std::memcpy(view.auWords, afWords, sizeof(afWords));
    return view;
}

// A stored colour eased toward its new value: fast when every component falls.
CVector3D Smooth(const CVector3D& stored, const CVector3D& target) {
    // The fast path needs all three components to fall strictly: from 1 toward 0.2 it gives 0.6 in
    // one frame. Otherwise only 1% of the target is mixed in, so from 0 toward 1 the values run
    // 0.01, then 0.0199. A component that stays at 0 does not count as falling and keeps the whole
    // colour on the slow path.
    if (target.x < stored.x && target.y < stored.y && target.z < stored.z) return target * 0.5f + stored * 0.5f;
    return target * (1.0f - 0.99f) + stored * 0.99f;
}

// The first, third and fourth colours all get the same value, so a rig light gives one colour
// whichever slot is read.
void SetRigLight(CRenderLightDirectional& light, const CVector3D& direction, const CVector3D& colour) {
    light.SetDirection(direction);
    light.SetColor(colour.x, colour.y, colour.z, 1.0f);
    light.SetThirdColor(colour.x, colour.y, colour.z, 1.0f);
    light.SetFourthColor(colour.x, colour.y, colour.z, 1.0f);
}

}  // namespace

void CShadowLightingRenderDrawService::SetDepthMaskTest(TDepthMaskTest pfnTest) { g_pfnDepthMaskTest = pfnTest; }

void CShadowLightingRenderDrawService::SetStepObserver(TStepObserver pfnObserver) { g_pfnStepObserver = pfnObserver; }

void CShadowLightingRenderDrawService::Step(const char* szName) {
    CRenderSystem::MarkStep(szName);
    if (g_pfnStepObserver != nullptr) g_pfnStepObserver(szName);
}

CShadowLightingRenderDrawService::CShadowLightingRenderDrawService() = default;

CShadowLightingRenderDrawService::~CShadowLightingRenderDrawService() { Shutdown(); }

// Each object is made only when its pointer is null, so a second call creates nothing twice and a
// call after Shutdown builds everything again.
void CShadowLightingRenderDrawService::Init() {
    if (m_pShadowFill == nullptr) {
        m_pShadowFill = base::mem::New<CShadowFillService>(base::mem::E_ALLOC_GRX);
        m_pShadowFill->Init();
    }
    if (m_pMainRigLight == nullptr) {
        m_pMainRigLight = base::mem::New<CRenderLightDirectional>(base::mem::E_ALLOC_UNKNOW,
                                                                  base::global::CStrId("CompositeLight_Main"));
        m_pMainRigLight->Refresh();
    }
    if (m_pSecondaryRigLight == nullptr) {
        m_pSecondaryRigLight = base::mem::New<CRenderLightDirectional>(
            base::mem::E_ALLOC_UNKNOW, base::global::CStrId("CompositeLight_Secondary"));
        m_pSecondaryRigLight->Refresh();
    }
}

// Each pointer is nulled after its delete, so the destructor's own call finds nothing left to
// release when Shutdown has already run.
void CShadowLightingRenderDrawService::Shutdown() {
    if (m_pSecondaryRigLight != nullptr) {
        // The graphics item is released while the light still exists; after the delete there would
        // be no object to ask.
        m_pSecondaryRigLight->ReleaseGfxItem();
        base::mem::Delete(m_pSecondaryRigLight);
        m_pSecondaryRigLight = nullptr;
    }
    if (m_pMainRigLight != nullptr) {
        m_pMainRigLight->ReleaseGfxItem();
        base::mem::Delete(m_pMainRigLight);
        m_pMainRigLight = nullptr;
    }
    Empty(m_casters);
    Empty(m_receivers);
    m_pShadowLight = nullptr;
    if (m_pShadowFill != nullptr) {
        m_pShadowFill->Shutdown();
        base::mem::Delete(m_pShadowFill);
        m_pShadowFill = nullptr;
    }
}

void CShadowLightingRenderDrawService::Draw(engine::utils::IMultiInterface* pCamera, const TRenderItemList& items,
                                            const d3d9::D3DVIEWPORT9& viewport, bool bClearColor, bool bClearDepth,
                                            float fRed, float fGreen, float fBlue, float fDepth) {
    // When Prepare fails, nothing is drawn and the target is not cleared either.
    if (Prepare(pCamera, items)) {
        CRenderSystem* pSystem = CRenderSystem::GetInstance();
        // The clear settings must be in place before DrawFrame, whose first act is the clear.
        pSystem->SetClearFlags(bClearColor, bClearDepth);
        pSystem->SetClearColor(fRed, fGreen, fBlue);
        pSystem->SetClearDepth(fDepth);
        SRenderViewport pass;
        pass.uX = viewport.X;
        pass.uY = viewport.Y;
        pass.uWidth = viewport.Width;
        pass.uHeight = viewport.Height;
        pass.fMinDepth = viewport.MinZ;
        pass.fMaxDepth = viewport.MaxZ;
        DrawFrame(pass);
        if (m_bResetAfterDraw) pSystem->ResetAfterDraw();
    }
    // The camera is held only for the length of the call, on the failing path too, so no pointer
    // to it outlives the draw.
    m_pCamera = nullptr;
}

void CShadowLightingRenderDrawService::SetOption(const base::global::CStrId&, const float*) {}

// The order matters: collection culls casters, ranks lights and splits the rigs with m_pCamera,
// and the shadow fill needs the casters and shadow light that collection finds. A false return
// comes before any of this and leaves the previous collection as it was.
bool CShadowLightingRenderDrawService::Prepare(engine::utils::IMultiInterface* pCamera, const TItemList& items) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    if (items.GetCount() == 0 || pSystem == nullptr || !pSystem->CheckDevice()) return false;
    m_pCamera = pCamera != nullptr ? static_cast<CRenderCamera*>(pCamera->GetInterface("CRenderCamera")) : nullptr;
    pSystem->SetCamera(m_pCamera, nullptr);
    Collect(items);
    // DrawShadowBlend reads this flag, so a map filled in an earlier frame is not blended when
    // this frame filled none.
    m_uShadowFilled = ShadowFillStep() ? 1 : 0;
    return true;
}

void CShadowLightingRenderDrawService::Collect(const TItemList& items) {
    for (TLightGroup& group : m_aGroups) {
        // Last frame's lights are kept before the list is emptied because UpdateGroup takes their
        // fade weights from here. pMainLight and lightView are deliberately not reset in this
        // loop: the main light's colour smoothing continues from them.
        group.previousLights = group.lights;
        group.uLightCount = group.uModelCount = group.uEffectCount = group.uReceiverCount = 0;
        group.lights.Resize(0);
        Empty(group.models);
        Empty(group.effects);
        Empty(group.receivers);
    }
    Empty(m_casters);
    Empty(m_receivers);
    m_enabledLights.Resize(0);
    Empty(m_depthPrepass);
    Empty(m_depthMask);
    m_rigModels.Resize(0);
    m_pShadowLight = nullptr;

    for (IRenderItem* pItem : items) {
        if (pItem == nullptr) continue;
        switch (pItem->GetCategory()) {
            case E_RENDER_CATEGORY_MODEL: CollectModel(pItem); break;
            case E_RENDER_CATEGORY_LIGHT: CollectLight(pItem); break;
            case E_RENDER_CATEGORY_EFFECT: CollectEffect(pItem); break;
            default: break;
        }
    }

    // Rigs wait until all items are sorted, since a light may come after the model it lights. They
    // also run before UpdateGroupLights, so they see the group's lights in item order, before the
    // list is cut, ranked or faded.
    ComputeLightRigs();
    m_uActiveGroupCount = 0;
    for (uint32_t i = 0; i < kLightGroupCount; ++i) {
        const TLightGroup& group = m_aGroups[i];
        // A group holding only receivers is not active: its models are rig models, which the group
        // passes do not draw. The indices are stored in ascending order, which DrawGroups relies
        // on.
        if (group.uLightCount != 0 || group.uModelCount != 0 || group.uEffectCount != 0)
            m_auActiveGroups[m_uActiveGroupCount++] = i;
    }
    UpdateGroupLights();
}

void CShadowLightingRenderDrawService::CollectModel(IRenderItem* pItem) {
    // The mask wraps the group number into 0..31, so 33 lands in group 1 and -1 in group 31. It
    // works only while kLightGroupCount is a power of two.
    TLightGroup& group = m_aGroups[static_cast<uint32_t>(pItem->GetLightGroup()) & (kLightGroupCount - 1)];
    if (pItem->ReceivesShadows()) {
        m_receivers.PushBack(pItem);
        group.receivers.PushBack(pItem);
        ++group.uReceiverCount;
    }
    IRenderModel* pModel = AsModel(pItem);
    // A rig model goes into m_rigModels instead of its group's list, so the colour passes draw it
    // once. With rigs switched off it is lit by its group like other models.
    if (m_bLightRigsOn && pModel != nullptr && pModel->UsesLightRig()) {
        m_rigModels.PushBack(pModel);
    } else {
        group.models.PushBack(pItem);
        ++group.uModelCount;
    }
    if (pItem->CastsShadows()) {
        engine::spatial::CSphere sphere;
        pItem->GetBoundingSphere(sphere);
        // The model's sphere follows its position already: it is tested where it stands.
        if (sphere.GetRadius() < kCasterMinRadius) sphere.SetRadius(kCasterDefaultRadius);
        // Only models whose sphere the camera sees are kept as casters; without a camera no model
        // is. A sphere of radius 0 is tested with radius 150, so it is not culled as a mere point.
        if (m_pCamera != nullptr && m_pCamera->IsSphereVisible(sphere, nullptr)) m_casters.PushBack(pItem);
    }
    // Every model goes in here, rig models included, since the depth and velocity passes do not
    // look at light groups.
    m_depthPrepass.PushBack(pItem);
}

void CShadowLightingRenderDrawService::CollectLight(IRenderItem* pItem) {
    const int iKind = pItem->GetKind();
    if (iKind != E_RENDER_KIND_LIGHT_DIRECTIONAL && iKind != E_RENDER_KIND_LIGHT_SPOT &&
        iKind != E_RENDER_KIND_LIGHT_OMNI)
        return;
    // An item of a light kind that is no render light (made outside the light factories) lights nothing.
    CRenderLight* pLight = AsLight(pItem);
    if (pLight == nullptr) return;
    // An enabled light joins each group it names and so can appear in several, with a separate
    // weight in each. Its starting weight of 1 is only provisional, as UpdateGroup sets it again.
    if (pLight->IsEnabled()) {
        const int iCount = pLight->GetLightGroupCount();
        for (int i = 0; i < iCount; ++i) {
            const int iGroup = pLight->GetLightGroupAt(static_cast<unsigned>(i));
            // A negative group number means no group here; without this test the mask below would
            // wrap it into a real one.
            if (iGroup < 0) continue;
            TLightGroup& group = m_aGroups[static_cast<uint32_t>(iGroup) & (kLightGroupCount - 1)];
            group.lights.PushBack(TLightData{pItem, 1.0f});
            ++group.uLightCount;
        }
        m_enabledLights.PushBack(pLight);
    }
    // The first shadow-casting light in item order wins and later ones are ignored. The test
    // stands outside the enabled check, so a disabled light can be chosen too.
    if (m_pShadowLight == nullptr && pLight->GetCastsShadows()) m_pShadowLight = pLight;
}

void CShadowLightingRenderDrawService::CollectEffect(IRenderItem* pItem) {
    // Curve-model and custom-material effects stay in group 0 whatever group the item reports; the
    // default case below uses the item's own group.
    TLightGroup* pGroup = &m_aGroups[0];
    switch (pItem->GetKind()) {
        case E_RENDER_KIND_EFFECT_CURVE_MODELS:
            // Unlike models, these become casters without a visibility test.
            m_casters.PushBack(pItem);
            m_depthPrepass.PushBack(pItem);
            break;
        case E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL:
            // A depth mask returns before it reaches an effect list, so only DrawZMask draws it
            // and the colour passes never do.
            if (g_pfnDepthMaskTest != nullptr && g_pfnDepthMaskTest(pItem)) {
                m_depthMask.PushBack(pItem);
                return;
            }
            break;
        default: pGroup = &m_aGroups[static_cast<uint32_t>(pItem->GetLightGroup()) & (kLightGroupCount - 1)]; break;
    }
    pGroup->effects.PushBack(pItem);
    ++pGroup->uEffectCount;
}

// Lower values sort earlier. A spot or omni light ranks by the distance from the eye to the
// surface of its sphere, less its colour terms: centre 1000 away, radius 300 and terms of 500 give
// 200. Without a camera the distance is taken from a default-constructed position.
float CShadowLightingRenderDrawService::GetLightPriority(IRenderItem* pItem) const {
    CRenderLight* pLight = AsLight(pItem);
    if (pLight == nullptr) return kOtherPriority;  // not a light: the lowest priority
    const qvapi::light::CLight* pGfx = pLight->GetGfxLight();
    // The brighter a light's colours, the earlier it sorts.
    float fColourTerms = 0.0f;
    if (pGfx != nullptr) {
        // Only the first colour is scaled by the light's factor. A first colour of length 1 with
        // factor 1 moves the light 500 units forward, and a third or fourth colour of the same
        // length moves it 2000.
        fColourTerms = RgbLength(pGfx->GetColour(kFirstColourSlot)) * pGfx->GetFactor() * 500.0f +
                       RgbLength(pGfx->GetColour(kThirdColourSlot)) * 2000.0f +
                       RgbLength(pGfx->GetColour(kFourthColourSlot)) * 2000.0f;
    }
    const int iKind = pItem->GetKind();
    if (iKind == E_RENDER_KIND_LIGHT_DIRECTIONAL) return kDirectionalPriority - fColourTerms;
    if (iKind != E_RENDER_KIND_LIGHT_SPOT && iKind != E_RENDER_KIND_LIGHT_OMNI) return kOtherPriority;
    engine::spatial::CSphere sphere;
    pItem->GetBoundingSphere(sphere);
    const CVector3D eye = m_pCamera != nullptr ? m_pCamera->GetPosition() : CVector3D();
    float fPriority = (sphere.GetCenter() - eye).Length() - sphere.GetRadius() - fColourTerms;
    if (fPriority < kDirectionalPriority) fPriority = kLowestPriority;
    return fPriority;
}

void CShadowLightingRenderDrawService::UpdateGroupLights() {
    for (uint32_t i = 0; i < m_uActiveGroupCount; ++i) UpdateGroup(m_aGroups[m_auActiveGroups[i]]);
}

void CShadowLightingRenderDrawService::UpdateGroup(TLightGroup& group) {
    // Only the first lights that fit the sort table take part this frame.
    if (group.lights.GetCount() > kSortTableSize) group.lights.Resize(kSortTableSize);
    const uint32_t n = group.lights.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        m_aSortTable[i].pLight = group.lights[i].pLight;
        m_aSortTable[i].fWeight = group.lights[i].fWeight;
        m_aSortTable[i].fPriority = GetLightPriority(group.lights[i].pLight);
    }
    // An exchange sort in place, lowest priority value first. At the full table of 100 lights it
    // makes 4950 comparisons. The resulting order decides which lights count among the first seven
    // and which one leads the main light.
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t j = i + 1; j < n; ++j) {
            if (m_aSortTable[j].fPriority < m_aSortTable[i].fPriority) {
                const TSortEntry t = m_aSortTable[i];
                m_aSortTable[i] = m_aSortTable[j];
                m_aSortTable[j] = t;
            }
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        TLightData& light = group.lights[i];
        light.pLight = m_aSortTable[i].pLight;
        // This start value holds only for a light that was not in the group last frame: full
        // weight in a small group, otherwise 0 so that it has to fade in. A light found in
        // previousLights takes its old weight instead.
        light.fWeight = n < kFullLights ? 1.0f : 0.0f;
        for (const TLightData& previous : group.previousLights) {
            if (previous.pLight == light.pLight) {
                light.fWeight = previous.fWeight;
                break;
            }
        }
    }

    // Slots are counted over the whole list, so a light past the seventh still holds its slot
    // until its weight reaches 0. Say a newcomer ranks third among eight and pushes a full light
    // to eighth place: that light fades for about 100 frames, and only then does the newcomer
    // start at 0.01.
    if (n >= kFullLights) {
        uint32_t uFree = kFullLights;
        for (uint32_t i = 0; i < n && uFree != 0; ++i)
            if (group.lights[i].fWeight > 0.0f) --uFree;
        if (uFree == 0) {
            // Lights past the seventh fade out; one that goes out frees a slot.
            for (uint32_t i = n; i-- > kFullLights;) {
                float& fWeight = group.lights[i].fWeight;
                if (!(fWeight > 0.0f)) continue;
                fWeight -= kWeightStep;
                // Repeated steps of 0.01 need not land exactly on 0. The small threshold absorbs
                // the rounding and sets a true 0, which the slot count and the test for an off
                // light depend on.
                if (fWeight <= kWeightOff) {
                    fWeight = 0.0f;
                    ++uFree;
                }
            }
        }
        for (uint32_t i = 0; i < kFullLights; ++i) {
            float& fWeight = group.lights[i].fWeight;
            // A light that already has some weight owns its slot and keeps rising even when none
            // is free.
            if (!(fWeight < 1.0f)) continue;
            if (fWeight == 0.0f) {
                // A light that is off waits for a free slot.
                if (uFree == 0) continue;
                --uFree;
            }
            fWeight += kWeightStep;
            if (fWeight > 1.0f) fWeight = 1.0f;
        }
    } else {
        // With fewer than seven lights there is no contest for slots, so any light below full
        // weight gains a step.
        for (TLightData& light : group.lights)
            if (light.fWeight < 1.0f) light.fWeight += kWeightStep;
    }
    UpdateMainLight(group);
}

void CShadowLightingRenderDrawService::UpdateMainLight(TLightGroup& group) {
    if (group.lights.GetCount() == 0) {
        group.pMainLight = nullptr;
        group.lightView = SLightView();
        return;
    }
    // A main light that has left the group is dropped at once, without the colour fade used when
    // another light merely outranks it. The pointer is only compared here, not followed, so it may
    // refer to an item that is no longer drawn.
    if (group.pMainLight != nullptr) {
        bool bFound = false;
        for (const TLightData& light : group.lights) bFound = bFound || light.pLight == group.pMainLight;
        if (!bFound) group.pMainLight = nullptr;
    }
    const TLightData& first = group.lights[0];
    if (group.pMainLight == nullptr) {
        group.pMainLight = first.pLight;
        group.lightView = ViewRecordOf(first.pLight);
        // Outside cinematics a fresh main light starts black and its colours rise through Smooth
        // in later frames. In a cinematic it shows its full colours from the first frame.
        if (!CRenderSystem::IsCinematic()) {
            group.lightView.avVectors[2] = CVector3D();
            group.lightView.avVectors[3] = CVector3D();
        }
        return;
    }
    // The record is read anew each frame so that position, direction and attenuation follow the
    // light. The smoothed colours are saved first because the new record would overwrite them.
    const CVector3D storedA = group.lightView.avVectors[2];
    const CVector3D storedB = group.lightView.avVectors[3];
    group.lightView = ViewRecordOf(group.pMainLight);
    group.lightView.avVectors[2] = storedA;
    group.lightView.avVectors[3] = storedB;
    if (first.pLight == group.pMainLight) {
        CRenderLight* pLight = AsLight(first.pLight);
        CColor third;
        CColor fourth;
        if (pLight != nullptr) {
            pLight->GetThirdColor(third);
            pLight->GetFourthColor(fourth);
        }
        // The target is scaled by the light's fade weight, so a main light that is still fading in
        // aims at a dimmer colour.
        group.lightView.avVectors[2] = Smooth(storedA, Rgb(third) * first.fWeight);
        group.lightView.avVectors[3] = Smooth(storedB, Rgb(fourth) * first.fWeight);
        return;
    }
    // Another light leads: the stored colours fade before it takes over.
    if (storedA.Length() > kSwitchColourLength || storedB.Length() > kSwitchColourLength) {
        // A colour of length 1 needs 66 frames at 0.9 to drop under 0.001. Both colours must be
        // that short before the switch.
        group.lightView.avVectors[2] = storedA * 0.9f;
        group.lightView.avVectors[3] = storedB * 0.9f;
    } else {
        // Only the pointer changes this frame; the record still describes the old light. The next
        // update reads the new light's record and raises its colours from these near-black values.
        group.pMainLight = first.pLight;
    }
}

// Reduces all the lights of a rig model's group to two directional ones. Lights whose vector
// points along the camera's forward direction feed the first, the rest feed the second, and
// DrawLightRigs reads the result back from the model.
void CShadowLightingRenderDrawService::ComputeLightRigs() {
    const CVector3D forward = m_pCamera != nullptr ? m_pCamera->GetDirection() : CVector3D();
    for (IRenderModel* pModel : m_rigModels) {
        CVector3D p;
        pModel->GetReferencePosition(p);
        CVector3D a;
        CVector3D b;
        CVector3D colourA;
        CVector3D colourB;
        float w = 0.0f;
        const TLightGroup& group = m_aGroups[static_cast<uint32_t>(pModel->GetLightGroup()) & (kLightGroupCount - 1)];
        for (const TLightData& data : group.lights) {
            CRenderLight* pLight = AsLight(data.pLight);
            if (pLight == nullptr) continue;
            CColor first;
            pLight->GetColor(first);
            CVector3D v;
            CVector3D c;
            const int iKind = data.pLight->GetKind();
            if (iKind == E_RENDER_KIND_LIGHT_DIRECTIONAL) {
                static_cast<CRenderLightDirectional*>(data.pLight->GetInterface("CRenderLightDirectional"))
                    ->GetDirection(v);
                c = Rgb(first);
            } else if (iKind == E_RENDER_KIND_LIGHT_SPOT || iKind == E_RENDER_KIND_LIGHT_OMNI) {
                engine::spatial::CSphere sphere;
                data.pLight->GetBoundingSphere(sphere);
                v = sphere.GetCenter() - p;
                const float d = v.Length();
                // A light exactly at the model's reference point has no direction. The tiny vector
                // avoids normalising a zero length and barely turns the summed direction, while
                // the light's colour still counts in full.
                if (d == 0.0f) v = CVector3D(0.0f, 0.0f, 0.001f);
                else v.Normalize();
                // Linear falloff from the centre to the sphere's edge: a distance of 25 with
                // radius 100 gives 0.75. Beyond the radius it is negative and the light is skipped
                // below.
                float f = 1.0f - d / sphere.GetRadius();
                if (iKind == E_RENDER_KIND_LIGHT_SPOT) {
                    CVector3D direction;
                    static_cast<CRenderLightSpot*>(data.pLight->GetInterface("CRenderLightSpot"))
                        ->GetDirection(direction);
                    f *= v.Dot(direction);
                }
                // Written as a negated test so that a NaN, as from 0 / 0 with a zero radius, is
                // skipped as well.
                if (!(f > 0.0f)) continue;
                c = Rgb(first) * f;
            } else {
                continue;
            }
            // The mean of the three components weighs the direction: a colour of (1, 0.5, 0)
            // counts as 0.5. Brighter lights therefore pull the summed direction further.
            const float fIntensity = (c.x + c.y + c.z) * 0.33333334f;
            if (forward.Dot(v) > 0.0f) {
                a += v * fIntensity;
                colourA += c;
            } else {
                w += fIntensity;
                b += v * fIntensity;
                colourB += c;
            }
        }
        // The second side's summed intensity dims both colours, and the cap limits how far. A sum
        // of 0.2 scales the colours by 0.8 and 1.3; any sum of 0.5 or more scales them by 0.5 and
        // 1.0.
        if (w > 0.5f) w = 0.5f;
        const CVector3D direction1 = a.GetNormalized();
        const CVector3D back = b.GetNormalized();
        // For a unit forward vector the double cross product is the part of back that is
        // perpendicular to it. The blend so keeps the sideways part whole and a quarter of the
        // part along the view: forward (0, 0, 1) and back (0.6, 0, -0.8) give (0.6, 0, -0.2).
        const CVector3D direction2 = forward.Cross(back.Cross(forward)) * 0.75f + back * 0.25f;
        pModel->SetLightRig(direction1, direction2, colourA * (1.0f - w), colourB * (1.5f - w), false);
    }
}

bool CShadowLightingRenderDrawService::ShadowFillStep() {
    // The step is announced before the checks, so the observer sees it even in a frame that fills
    // no map.
    Step("SHADOW_FILL");
    if (!m_bShadowsOn || m_pShadowLight == nullptr || m_casters.GetCount() == 0 || m_pShadowFill == nullptr)
        return false;
    m_pShadowFill->SetShadowLight(m_pShadowLight);
    m_pShadowFill->Fill(m_pCamera, m_casters);
    return true;
}

// Fills depth for the models and curve-model effects, optionally with colour and with a second
// alpha-tested draw. It ends with the depth masks itself, whereas DrawZFill leaves DrawZMask to
// its caller.
void CShadowLightingRenderDrawService::DrawDepthPrepass(bool bAlphaTested, bool bWriteColour) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    Step("ZFILL_PASS");
    pSystem->SetPassKind(bWriteColour ? 3 : 1, nullptr, nullptr, nullptr);
    pSystem->SetCamera(m_pCamera, nullptr);
    pLists->CollectRenderables(kAllBits, m_depthPrepass, kAllBits);
    pLists->DrawRenderables(TRenderable::kMaskOpaque, true);
    if (bAlphaTested) {
        Step("ZFILLALPHATEST_PASS");
        pSystem->SetPassKind(bWriteColour ? 4 : 7, nullptr, nullptr, nullptr);
        // The second draw uses the renderables already collected above; only the pass kind has
        // changed.
        pLists->DrawOpaqueAgain();
    }
    pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
    DrawZMask();
}

void CShadowLightingRenderDrawService::DrawZFill() {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    Step("ZFILL_PASS");
    pSystem->SetPassKind(1, nullptr, nullptr, nullptr);
    pSystem->SetCamera(m_pCamera, nullptr);
    pLists->CollectRenderables(kAllBits, m_depthPrepass, kAllBits);
    pLists->DrawRenderables(TRenderable::kMaskOpaque, true);
    // Each pass that sets a special kind puts 0 back, because the colour passes set no kind of
    // their own.
    pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
}

void CShadowLightingRenderDrawService::DrawZMask() {
    // Returns before the step marker, so a frame without depth masks does not announce this step.
    if (m_depthMask.GetCount() == 0) return;
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    Step("ZMASK_PASS");
    pSystem->SetPassKind(6, nullptr, nullptr, nullptr);
    pSystem->SetCamera(m_pCamera, nullptr);
    pLists->CollectRenderables(kAllBits, m_depthMask, kAllBits);
    pLists->DrawRenderables(TRenderable::kMaskOpaque, true);
    pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
}

void CShadowLightingRenderDrawService::DrawLightRigs(uint32_t uMask, const char* szStep) {
    if (!m_bLightRigsOn) return;
    Step(szStep);
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    pSystem->SetCamera(m_pCamera, nullptr);
    if (m_pMainRigLight == nullptr || m_pSecondaryRigLight == nullptr) return;  // no rig set
    // All rig models share the same two light objects, so each model must be drawn before the next
    // one overwrites their directions and colours. That is why the models cannot be collected into
    // one batch.
    for (IRenderModel* pModel : m_rigModels) {
        CVector3D direction1;
        CVector3D direction2;
        CVector3D colour1;
        CVector3D colour2;
        pModel->GetLightRig(direction1, direction2, colour1, colour2);
        SetRigLight(*m_pMainRigLight, direction1, colour1);
        SetRigLight(*m_pSecondaryRigLight, direction2, colour2);
        TLightList lights;
        lights.PushBack(TLightData{m_pMainRigLight, 1.0f});
        lights.PushBack(TLightData{m_pSecondaryRigLight, 1.0f});
        SLightView view;
        // The view record describes only the first rig light, with its colour in both colour
        // vectors. The second light reaches the renderer through the light list alone.
        view.uKind = 1;
        view.avVectors[1] = direction1;
        view.avVectors[2] = colour1;
        view.avVectors[3] = colour1;
        pSystem->SetLightView(view);
        pLists->CollectLights(lights);
        pLists->AddRenderables(pModel);
        pLists->DrawRenderables(uMask, true);
    }
}

void CShadowLightingRenderDrawService::DrawGroups(uint32_t uMask, const char* szStep) {
    Step(szStep);
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    pSystem->SetCamera(m_pCamera, nullptr);
    // Runs from the highest active group down, so group 0, where curve-model and custom-material
    // effects are gathered, is drawn last: groups 0, 3 and 7 draw as 7, 3, 0.
    for (uint32_t i = m_uActiveGroupCount; i-- > 0;) {
        const TLightGroup& group = m_aGroups[m_auActiveGroups[i]];
        pSystem->SetLightView(group.lightView);
        pLists->CollectLights(group.lights);
        pLists->CollectMore(group.models, kAllBits, kAllBits);
        pLists->CollectMore(group.effects, kAllBits, kAllBits);
        pLists->DrawRenderables(uMask, true);
    }
}

void CShadowLightingRenderDrawService::DrawShadowBlend() {
    Step("SHADOWBLEND_PASS");
    qvapi::rt::windx9::TRenderTargetInfo* pMap = m_pShadowFill != nullptr ? m_pShadowFill->GetShadowMap() : nullptr;
    // The blend needs a map filled this frame, a camera and at least one receiver. The null test
    // on the map also covers a service without a fill object, so m_pShadowFill can be used
    // directly below.
    if (!m_bShadowsOn || m_uShadowFilled == 0 || pMap == nullptr || m_pCamera == nullptr || m_receivers.GetCount() == 0)
        return;
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    const float afVector[4] = {0.55f, static_cast<float>(pMap->uHeight), static_cast<float>(pMap->uWidth), 1.0f};
    pSystem->SetPassKind(5, pMap->pTexture, &m_pShadowFill->GetLightMatrix(), afVector);
    pSystem->SetCamera(m_pCamera, nullptr);
    pLists->CollectRenderables(kAllBits, m_receivers, kAllBits);
    pLists->DrawRenderables(kMaskShadowBlend, true);
    pSystem->SetPassKind(0, nullptr, nullptr, nullptr);
}

void CShadowLightingRenderDrawService::DrawVelocity() {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    CRenderableLists* pLists = CRenderableLists::GetInstance();
    pSystem->SetCamera(m_pCamera, nullptr);
    // Both pass kinds draw the same models, and the list is cleared and gathered again for each.
    // The category test leaves out the curve-model effects that share the depth-prepass list.
    for (uint32_t uKind : {8u, 9u}) {
        pSystem->SetPassKind(uKind, nullptr, nullptr, nullptr);
        pLists->ClearRenderables();
        for (IRenderItem* pItem : m_depthPrepass)
            if (pItem->GetCategory() == E_RENDER_CATEGORY_MODEL) pLists->AddRenderables(pItem);
        pLists->DrawRenderables(TRenderable::kMaskOpaque, true);
    }
    // Must follow the draws: it overwrites the previous-frame matrices with this frame's
    // transforms.
    KeepVelocityTransforms();
}

void CShadowLightingRenderDrawService::KeepVelocityTransforms() {
    // Drawn without camera data, the velocities have no view to come from.
    qvapi::camera::CCamera* pCamera = m_pCamera != nullptr ? m_pCamera->GetGfxCamera() : nullptr;
    if (pCamera == nullptr) return;
    // The view and projection are copies, so the changes below leave the camera's own matrices
    // alone.
    CMatrix4x4 view = pCamera->m_view;
    // An aspect of 2 scales by 0.5 and 2; the test keeps an aspect of 0 from causing a division by
    // zero.
    if (pCamera->m_fAspect != 0.0f) view.Scale(1.0f / pCamera->m_fAspect, pCamera->m_fAspect, 1.0f);
    CMatrix4x4 projection = pCamera->m_projection;
    if (pCamera->m_bOrthographic == 0) {
        // Both elements are read before the writes because 10 and 14 are themselves replaced. A
        // value of 1.01 in element 10 becomes -1.02.
        const float m22 = projection.m_af[10];
        const float m32 = projection.m_af[14];
        projection.m_af[10] = 1.0f - 2.0f * m22;
        projection.m_af[11] = -2.0f * m32;
        projection.m_af[14] = -1.0f;
    }
    CMatrix4x4 viewProjection;
    CMatrix4x4::Multiply(viewProjection, projection, view);
    // This frame's clip-space transforms are the next frame's previous ones.
    for (IRenderItem* pItem : m_depthPrepass) {
        auto* pModel = dynamic_cast<qvapi::geom::CModel*>(pItem->GetGfxItem());
        // Skips items without a graphics item as well as those whose graphics item is not a
        // CModel, since the cast gives null for both.
        if (pModel == nullptr) continue;
        const uint32_t n = pModel->m_matrices.GetCount();
        // The list only grows. If a model has fewer matrices than before, the entries past n keep
        // their old values.
        if (pModel->m_previousMatrices.GetCount() < n) pModel->m_previousMatrices.Resize(n);
        for (uint32_t i = 0; i < n; ++i)
            CMatrix4x4::Multiply(pModel->m_previousMatrices[i], viewProjection, pModel->m_matrices[i]);
    }
}

// Expects a successful Prepare. Depth and masks come first and opaque colour next; the shadow
// blend follows, so that it lies over the opaque surfaces, and the translucent passes come last
// and are not covered by it.
void CShadowLightingRenderDrawService::DrawFrame(const SRenderViewport& viewport) {
    CRenderSystem* pSystem = CRenderSystem::GetInstance();
    pSystem->Clear();
    pSystem->BeginPass(viewport);
    DrawZFill();
    DrawZMask();
    DrawLightRigsOpaque();
    DrawGroupsOpaque();
    DrawShadowBlend();
    DrawGroupsTranslucent();
    DrawLightRigsTranslucent();
    pSystem->EndPass();
}

}  // namespace engine::render::services
