// The light groups of the shadow-lighting service: which lights a group
// keeps at full weight, how weights fade in and out, the sort cap, and the
// main light with its smoothed colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/lights/RenderLightDirectional.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/services/ShadowLightingRenderDrawService.h"
#include "graphics/items/GfxItemManager.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderLightDirectional;
using engine::render::CRenderLightOmni;
using engine::render::IRenderItem;
using engine::render::services::CShadowLightingRenderDrawService;
using TGroup = CShadowLightingRenderDrawService::TLightGroup;

namespace {

struct SFlushAtEnd {
    ~SFlushAtEnd() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }
};

// Omni lights of group 0 at distances 100, 200, ... from the origin (the
// eye without a camera): nearer lights sort first.
class ShadowLightingLightsTest : public ::testing::Test {
protected:
    CRenderLightOmni* AddOmni(float fDistance) {
        auto p = std::make_unique<CRenderLightOmni>(CStrId(("Omni" + std::to_string(m_lights.size())).c_str()));
        p->SetRadiusMaxAttenuation(10.0f);
        p->SetPosition(CVector3D(fDistance, 0.0f, 0.0f));
        p->EnableLightGroup(0);
        m_items.PushBack(p.get());
        m_lights.push_back(std::move(p));
        return m_lights.back().get();
    }
    // The weight of a light in group 0 (-1 when the group does not hold it).
    float WeightOf(IRenderItem* pLight) const {
        for (const auto& data : m_service.GetLightGroup(0).lights)
            if (data.pLight == pLight) return data.fWeight;
        return -1.0f;
    }
    void Frame() { m_service.Collect(m_items); }

    SFlushAtEnd m_flush;
    std::vector<std::unique_ptr<CRenderLightOmni>> m_lights;
    CShadowLightingRenderDrawService::TItemList m_items;
    CShadowLightingRenderDrawService m_service;
};

TEST_F(ShadowLightingLightsTest, FewerThanSevenNewLightsStartAtFullWeight) {
    for (int i = 0; i < 6; ++i) AddOmni(100.0f * static_cast<float>(i + 1));
    Frame();
    ASSERT_EQ(m_service.GetActiveGroupCount(), 1u);
    EXPECT_EQ(m_service.GetActiveGroup(0), 0u);
    for (const auto& p : m_lights) EXPECT_EQ(WeightOf(p.get()), 1.0f);
    EXPECT_EQ(m_service.GetLightGroup(0).uLightCount, 6u);
}

TEST_F(ShadowLightingLightsTest, NineLightsKeepSevenAndTheLastTwoFadeWhileAWaitingLightHoldsAtZero) {
    for (int i = 0; i < 9; ++i) AddOmni(100.0f * static_cast<float>(i + 1));
    // All new in a full group: the nearest seven rise by 0.01 a frame, the other two wait at 0.
    Frame();
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(WeightOf(m_lights[i].get()), 0.01f) << i;
    EXPECT_EQ(WeightOf(m_lights[7].get()), 0.0f);
    EXPECT_EQ(WeightOf(m_lights[8].get()), 0.0f);
    // A hundred steps of 0.01 in single precision fall just short of 1: the next one caps.
    for (int f = 1; f < 101; ++f) Frame();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(WeightOf(m_lights[i].get()), 1.0f) << i;
    EXPECT_EQ(WeightOf(m_lights[8].get()), 0.0f);

    // The two waiting lights come nearest: they lead the order but find no
    // free slot; the two lights pushed past the seventh fade by 0.01 a frame.
    m_lights[7]->SetPosition(CVector3D(10.0f, 0.0f, 0.0f));
    m_lights[8]->SetPosition(CVector3D(20.0f, 0.0f, 0.0f));
    const TGroup& group = m_service.GetLightGroup(0);
    int iFrames = 0;
    while (WeightOf(m_lights[5].get()) > 0.0f && iFrames < 200) {
        Frame();
        ++iFrames;
        ASSERT_EQ(group.lights[0].pLight, m_lights[7].get());
        ASSERT_EQ(group.lights[1].pLight, m_lights[8].get());
        if (WeightOf(m_lights[5].get()) > 0.0f) {
            EXPECT_NEAR(WeightOf(m_lights[5].get()), 1.0f - 0.01f * static_cast<float>(iFrames), 1e-4f) << iFrames;
            EXPECT_NEAR(WeightOf(m_lights[6].get()), 1.0f - 0.01f * static_cast<float>(iFrames), 1e-4f) << iFrames;
            EXPECT_EQ(WeightOf(m_lights[7].get()), 0.0f) << iFrames;
            EXPECT_EQ(WeightOf(m_lights[8].get()), 0.0f) << iFrames;
        }
    }
    EXPECT_GE(iFrames, 99);
    EXPECT_LE(iFrames, 101);
    // The frame the faders go out frees two slots, which the waiting lights take at once.
    EXPECT_EQ(WeightOf(m_lights[6].get()), 0.0f);
    EXPECT_FLOAT_EQ(WeightOf(m_lights[7].get()), 0.01f);
    EXPECT_FLOAT_EQ(WeightOf(m_lights[8].get()), 0.01f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WeightOf(m_lights[i].get()), 1.0f) << i;
}

TEST_F(ShadowLightingLightsTest, AGroupOfMoreThanAHundredLightsKeepsItsFirstHundred) {
    for (int i = 0; i < 103; ++i) AddOmni(100.0f * static_cast<float>(103 - i));
    Frame();
    const TGroup& group = m_service.GetLightGroup(0);
    ASSERT_EQ(group.lights.GetCount(), 100u);
    // The first hundred met, sorted: the nearest of them (the hundredth) leads.
    EXPECT_EQ(group.lights[0].pLight, m_lights[99].get());
    EXPECT_EQ(WeightOf(m_lights[100].get()), -1.0f);
}

TEST_F(ShadowLightingLightsTest, DirectionalLightsSortBeforeSpotAndOmniLights) {
    CRenderLightOmni* pNear = AddOmni(0.0f);  // eye inside its sphere: priority -10
    CRenderLightDirectional sun(CStrId("Sun"));
    sun.EnableLightGroup(0);
    m_items.PushBack(&sun);
    EXPECT_EQ(m_service.GetLightPriority(&sun), CShadowLightingRenderDrawService::kDirectionalPriority);
    EXPECT_FLOAT_EQ(m_service.GetLightPriority(pNear), -10.0f);
    Frame();
    EXPECT_EQ(m_service.GetLightGroup(0).lights[0].pLight, &sun);
    // Bright colours sort a directional light further ahead; an omni light
    // inside a huge sphere is held at the floor.
    sun.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    sun.SetIntensity(2.0f);
    EXPECT_FLOAT_EQ(m_service.GetLightPriority(&sun), -9999999.0f - 1000.0f);
    pNear->SetRadiusMaxAttenuation(1.0f);  // unculled: radius 10,000,000
    pNear->SetThirdColor(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(m_service.GetLightPriority(pNear), CShadowLightingRenderDrawService::kLowestPriority);
}

TEST_F(ShadowLightingLightsTest, DisabledLightsAreLeftOutButMayStillCastTheShadow) {
    CRenderLightOmni* pOff = AddOmni(100.0f);
    CRenderLightOmni* pOn = AddOmni(200.0f);
    pOff->SetEnabled(false);
    pOff->SetCastsShadows(true);
    pOn->SetCastsShadows(true);
    pOn->EnableLightGroup(33);  // group 1
    Frame();
    EXPECT_EQ(WeightOf(pOff), -1.0f);
    EXPECT_EQ(m_service.GetShadowLight(), pOff);
    ASSERT_EQ(m_service.GetEnabledLights().GetCount(), 1u);
    EXPECT_EQ(m_service.GetLightGroup(1).lights[0].pLight, pOn);
    ASSERT_EQ(m_service.GetActiveGroupCount(), 2u);
    EXPECT_EQ(m_service.GetActiveGroup(1), 1u);
}

// Two directional lights; the brighter leads its group.
class ShadowLightingMainLightTest : public ::testing::Test {
protected:
    ShadowLightingMainLightTest() : m_a(CStrId("KeyA")), m_b(CStrId("KeyB")) {
        for (CRenderLightDirectional* p : {&m_a, &m_b}) {
            p->EnableLightGroup(0);
            p->SetThirdColor(0.5f, 0.5f, 0.5f, 1.0f);
            p->SetFourthColor(0.2f, 0.2f, 0.2f, 1.0f);
            p->SetColor(0.1f, 0.1f, 0.1f, 1.0f);
            p->SetIntensity(1.0f);
            m_items.PushBack(p);
        }
        m_a.SetDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_b.SetDirection(CVector3D(0.0f, 1.0f, 0.0f));
        m_a.SetIntensity(50.0f);
    }
    const TGroup& Group() const { return m_service.GetLightGroup(0); }
    void Frame() { m_service.Collect(m_items); }

    SFlushAtEnd m_flush;
    CRenderLightDirectional m_a;
    CRenderLightDirectional m_b;
    CShadowLightingRenderDrawService::TItemList m_items;
    CShadowLightingRenderDrawService m_service;
};

TEST_F(ShadowLightingMainLightTest, TheMainLightEasesItsColoursAndASwitchFadesThemFirst) {
    Frame();
    // Adopted with its whole record, its colours cleared outside cinematic mode.
    EXPECT_EQ(Group().pMainLight, &m_a);
    EXPECT_EQ(Group().lightView.uKind, 1u);
    EXPECT_EQ(Group().lightView.avVectors[1], CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Group().lightView.avVectors[2], CVector3D());
    EXPECT_EQ(Group().lightView.avVectors[3], CVector3D());

    // Rising colours move a hundredth of the way a frame.
    Frame();
    EXPECT_FLOAT_EQ(Group().lightView.avVectors[2].x, 0.5f * (1.0f - 0.99f));
    EXPECT_FLOAT_EQ(Group().lightView.avVectors[3].y, 0.2f * (1.0f - 0.99f));
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(Group().lightView.avVectors[2].x, 0.5f, 0.002f);
    // Falling colours halve the distance a frame.
    m_a.SetThirdColor(0.1f, 0.1f, 0.1f, 1.0f);
    const float fBefore = Group().lightView.avVectors[2].z;
    Frame();
    EXPECT_FLOAT_EQ(Group().lightView.avVectors[2].z, 0.5f * 0.1f + 0.5f * fBefore);

    // B leads now: the stored colours shrink by a tenth a frame while A's record stays.
    m_b.SetIntensity(500.0f);
    float fStored = Group().lightView.avVectors[2].x;
    int iFrames = 0;
    while (Group().pMainLight == &m_a && iFrames < 200) {
        const float fA = Group().lightView.avVectors[2].Length();
        const float fB = Group().lightView.avVectors[3].Length();
        Frame();
        ++iFrames;
        EXPECT_EQ(Group().lightView.avVectors[1], CVector3D(1.0f, 0.0f, 0.0f));
        if (Group().pMainLight == &m_a) {
            fStored *= 0.9f;
            EXPECT_FLOAT_EQ(Group().lightView.avVectors[2].x, fStored);
        } else {
            // Adopted once both colours were that short, keeping them as they were.
            EXPECT_LE(fA, 0.001f);
            EXPECT_LE(fB, 0.001f);
            EXPECT_FLOAT_EQ(Group().lightView.avVectors[2].x, fStored);
        }
    }
    EXPECT_EQ(Group().pMainLight, &m_b);
    EXPECT_GT(iFrames, 10);
    // B's record reaches the group one frame later.
    Frame();
    EXPECT_EQ(Group().lightView.avVectors[1], CVector3D(0.0f, 1.0f, 0.0f));

    // A group that loses its lights forgets the main light and clears the view.
    m_a.SetEnabled(false);
    m_b.SetEnabled(false);
    CShadowLightingRenderDrawService::TItemList others;
    others.PushBack(&m_a);
    m_service.Collect(others);
    EXPECT_EQ(m_service.GetActiveGroupCount(), 0u);
}

}  // namespace
