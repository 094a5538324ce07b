// What the shadow-lighting service's collection makes of models and effects
// (groups, receivers, casters, light-rig models, depth lists), and the two
// synthetic lights of a light-rig model.
#include <gtest/gtest.h>

#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/renderItems/RenderItem.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/services/ShadowLightingRenderDrawService.h"
#include "graphics/items/GfxItemManager.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderCamera;
using engine::render::CRenderLightDirectional;
using engine::render::CRenderLightOmni;
using engine::render::CRenderModel;
using engine::render::IRenderItem;
using engine::render::services::CShadowLightingRenderDrawService;

namespace {

// Flushes the item manager when it is destroyed. What matters is where it is declared, see the
// fixture below.
struct SFlushAtEnd {
    ~SFlushAtEnd() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }
};

// An effect of a kind and light group.
class CEffect : public engine::render::CRenderItem {
public:
    // Kind and light group are the only things that vary. The other overrides do nothing, and
    // there is no graphics item, as collecting sorts items without drawing them.
    CEffect(int iKind, int iGroup) : m_iKind(iKind), m_iGroup(iGroup) {}
    int GetCategory() override { return engine::render::E_RENDER_CATEGORY_EFFECT; }
    int GetKind() override { return m_iKind; }
    int GetLightGroup() override { return m_iGroup; }
    qvapi::item::IGfxItem* GetGfxItem() override { return nullptr; }
    void Refresh() override {}
    void ReleaseGfxItem() override {}
    void Update(float) override {}
    void LoadResource(base::res::CRes*) override {}

private:
    int m_iKind;
    int m_iGroup;
};

bool g_bDepthMask = false;
// Gives the same answer for every item, so the lists that change with it show which kind of effect
// the service treats as a mask.
bool DepthMask(IRenderItem*) { return g_bDepthMask; }

void ExpectNear(const CVector3D& a, const CVector3D& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// The camera at the origin looking down -z.
class ShadowLightingCollectTest : public ::testing::Test {
protected:
    ShadowLightingCollectTest() {
        // The service is given the camera's address before any Collect. The camera is declared
        // ahead of the service and so outlives it.
        m_camera.Setup(60.0f, 0.0f, 1000.0f, CVector3D());
        m_service.SetCurrentCamera(&m_camera);
    }
    void Collect(const CShadowLightingRenderDrawService::TItemList& items) { m_service.Collect(items); }

    // Members are destroyed in reverse order, so as the first one this flushes after the service
    // and the camera are gone.
    SFlushAtEnd m_flush;
    CRenderCamera m_camera;
    CShadowLightingRenderDrawService m_service;
};

// Collects one item of each sort twice, with the depth mask test answering no and then yes, and
// once more with light rigs off.
TEST_F(ShadowLightingCollectTest, ModelsAndEffectsGoToTheirGroupsAndLists) {
    CRenderModel receiver;
    // Set as 34 but expected in group 2, so the number is not used as it stands.
    receiver.SetLightGroup(34);  // group 2
    receiver.SetReceivesShadows(true);
    CRenderModel rigged;
    rigged.SetUsesLightRig(true);
    // The three effects have different groups, to show whose group is kept: only the particles are
    // found in theirs, 7, while the other two count in group 0.
    CEffect curve(engine::render::E_RENDER_KIND_EFFECT_CURVE_MODELS, 5);
    CEffect custom(engine::render::E_RENDER_KIND_EFFECT_CUSTOM_MATERIAL, 6);
    CEffect particles(engine::render::E_RENDER_KIND_EFFECT_PARTICLES, 7);
    CShadowLightingRenderDrawService::TItemList items;
    for (IRenderItem* p : std::initializer_list<IRenderItem*>{&receiver, &rigged, &curve, &custom, &particles})
        items.PushBack(p);

    CShadowLightingRenderDrawService::SetDepthMaskTest(&DepthMask);
    for (bool bDepthMask : {false, true}) {
        g_bDepthMask = bDepthMask;
        // The same list is collected again in the second round. The counts that do not depend on
        // the mask stay the same, so Collect starts afresh and does not add to the last result.
        Collect(items);
        const auto& group0 = m_service.GetLightGroup(0);
        const auto& group2 = m_service.GetLightGroup(2);
        ASSERT_EQ(group2.models.GetCount(), 1u);
        EXPECT_EQ(group2.models[0], &receiver);
        EXPECT_EQ(group2.uReceiverCount, 1u);
        ASSERT_EQ(m_service.GetShadowReceivers().GetCount(), 1u);
        ASSERT_EQ(m_service.GetLightRigModels().GetCount(), 1u);
        EXPECT_EQ(m_service.GetLightRigModels()[0], &rigged);
        EXPECT_EQ(group0.uModelCount, 0u);
        // Curve models cast and fill depth but light in group 0; a depth mask draws only as one.
        EXPECT_EQ(m_service.GetShadowCasters().GetCount(), 1u);
        // The three are both models and the curve effect.
        EXPECT_EQ(m_service.GetDepthPrepassItems().GetCount(), 3u);
        // Without the mask, group 0 has the curve and the custom-material effect. With it, the
        // latter moves to the mask list and one is left.
        EXPECT_EQ(group0.uEffectCount, bDepthMask ? 1u : 2u) << bDepthMask;
        EXPECT_EQ(m_service.GetDepthMaskItems().GetCount(), bDepthMask ? 1u : 0u);
        EXPECT_EQ(m_service.GetLightGroup(7).effects.GetCount(), 1u);
        // Groups 0, 2 and 7 have something; the rig model's group counts nothing.
        ASSERT_EQ(m_service.GetActiveGroupCount(), 3u);
        // Active groups come in rising order, 0, 2, 7, so index 2 is group 7.
        EXPECT_EQ(m_service.GetActiveGroup(2), 7u);
    }
    // The mask test is static and shared by all services, so it is removed before other tests run.
    CShadowLightingRenderDrawService::SetDepthMaskTest(nullptr);
    m_service.SetLightRigsOn(false);
    Collect(items);
    EXPECT_EQ(m_service.GetLightRigModels().GetCount(), 0u);
    // With rigs off the rigged model becomes an ordinary model of group 0. The receiver is in
    // group 2 and does not count here.
    EXPECT_EQ(m_service.GetLightGroup(0).models.GetCount(), 1u);
}

// Each model has a light group to itself, 2 and 3, so the lights of one cannot reach the other's
// rig.
TEST_F(ShadowLightingCollectTest, LightRigsSplitTheGroupsLightsByTheViewDirection) {
    CShadowLightingRenderDrawService::TItemList items;
    CRenderModel behindOnly;
    behindOnly.SetUsesLightRig(true);
    behindOnly.SetLightGroup(2);
    behindOnly.SetPosition(CVector3D(0.0f, 0.0f, -10.0f));
    CRenderLightDirectional back(CStrId("Back"));
    back.EnableLightGroup(2);
    back.SetDirection(CVector3D(0.0f, 0.0f, 1.0f));
    back.SetColor(0.6f, 0.6f, 0.6f, 1.0f);
    back.SetIntensity(1.0f);

    CRenderModel front;
    front.SetUsesLightRig(true);
    front.SetLightGroup(3);
    front.SetPosition(CVector3D(0.0f, 0.0f, -10.0f));
    CRenderLightOmni lamp(CStrId("Lamp"));
    lamp.EnableLightGroup(3);
    // The lamp is 10 from the model with a radius of 20, which leaves a weight of (20 - 10) / 20 =
    // 0.5.
    lamp.SetRadiusMaxAttenuation(20.0f);
    lamp.SetPosition(CVector3D(0.0f, 0.0f, -20.0f));
    lamp.SetColor(0.8f, 0.4f, 0.0f, 1.0f);
    lamp.SetIntensity(1.0f);
    // An omni light out of reach adds nothing.
    CRenderLightOmni far(CStrId("Far"));
    far.EnableLightGroup(3);
    // This lamp is 110 from the model, far beyond its radius of 5, though it shares the group.
    far.SetRadiusMaxAttenuation(5.0f);
    far.SetPosition(CVector3D(0.0f, 0.0f, 100.0f));
    far.SetColor(1.0f, 1.0f, 1.0f, 1.0f);

    for (IRenderItem* p : std::initializer_list<IRenderItem*>{&behindOnly, &back, &front, &lamp, &far})
        items.PushBack(p);
    Collect(items);

    CVector3D d1, d2, c1, c2;
    behindOnly.GetLightRig(d1, d2, c1, c2);
    // Only a light behind the view: no front light, the back light through direction 2.
    EXPECT_EQ(c1, CVector3D());
    ExpectNear(d2, CVector3D(0.0f, 0.0f, 0.25f));
    ExpectNear(c2, CVector3D(0.6f, 0.6f, 0.6f));  // weight capped at 0.5: 0.6 x (1.5 - 0.5)

    front.GetLightRig(d1, d2, c1, c2);
    // Half way into the lamp's radius: half its colour, from the front.
    ExpectNear(d1, CVector3D(0.0f, 0.0f, -1.0f));
    // Half of 0.8, 0.4, 0. Any share from the far white lamp would show up in the blue channel.
    ExpectNear(c1, CVector3D(0.4f, 0.2f, 0.0f));
    ExpectNear(c2, CVector3D());
}

// Neither model is given a radius, and both are behind the camera, which looks down -z.
TEST_F(ShadowLightingCollectTest, ACasterOfNoRadiusIsTestedWithRadius150) {
    CRenderModel nearBehind;
    nearBehind.SetCastsShadows(true);
    nearBehind.SetPosition(CVector3D(0.0f, 0.0f, 100.0f));
    CRenderModel farBehind;
    farBehind.SetCastsShadows(true);
    farBehind.SetPosition(CVector3D(0.0f, 0.0f, 1000.0f));
    CShadowLightingRenderDrawService::TItemList items;
    items.PushBack(&nearBehind);
    items.PushBack(&farBehind);
    Collect(items);
    // 150 reaches the camera from 100 behind it, not from 1000.
    ASSERT_EQ(m_service.GetShadowCasters().GetCount(), 1u);
    EXPECT_EQ(m_service.GetShadowCasters()[0], &nearBehind);
    // Both models stay in the depth list: the radius test drops the far one as a caster only.
    EXPECT_EQ(m_service.GetDepthPrepassItems().GetCount(), 2u);
}

}  // namespace
