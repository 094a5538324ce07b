// Scene lights: parameters passed to the render light, lights without one,
// the fixed animation steps, binding to a light set and the bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/lights/IRenderLightOmni.h"
#include "engine/render/lights/IRenderLightSpot.h"
#include "engine/render/lights/RenderLight.h"
#include "engine/scene/items/TSceneItemCache.h"
#include "engine/scene/lights/SceneLightAmbient.h"
#include "engine/scene/lights/SceneLightDirectional.h"
#include "engine/scene/lights/SceneLightOmni.h"
#include "engine/scene/lights/SceneLightSpot.h"
#include "engine/spatial/Sphere.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/lights/Light.h"
#include "tests/graphics/lights/LightFixture.h"

using base::global::CStrId;
using base::math::CVector3D;
using engine::render::CRenderLight;
using engine::scene::cache::TSceneItemCache;
using engine::scene::sceneItems::CSceneLight;
using engine::scene::sceneItems::CSceneLightAmbient;
using engine::scene::sceneItems::CSceneLightDirectional;
using engine::scene::sceneItems::CSceneLightOmni;
using engine::scene::sceneItems::CSceneLightSpot;
using engine::spatial::CColor;
using engine::spatial::CSphere;
using lighttest::CHeldRes;
using lighttest::Curve;
using tools::render::SLightSource;

namespace {

// Released graphics lights are deleted while the light sets declared before this still live.
struct SFlushAtEnd {
    // Locals are destroyed in reverse order. Declared after the light set and before the lights,
    // this runs when the lights have released their graphics lights and the set they refer to
    // still exists.
    ~SFlushAtEnd() { qvapi::item::CGfxItemManager::GetInstance()->Flush(); }
};

// The light must have a render light, since the pointer is used unchecked. A default-built
// CSceneLight has none.
CRenderLight* RenderLightOf(CSceneLight& light) {
    return static_cast<CRenderLight*>(light.GetRenderLight()->GetInterface("CRenderLight"));
}

// The values differ from each other and are read back by the tests: position 5, -2, 7, maximum
// radius 30 and factor 3.
SLightSource Record(const char* szName, int32_t iKind) {
    SLightSource light;
    light.name = szName;
    light.iKind = iKind;
    light.fDistanceStart = 2.0f;
    light.fDistanceEnd = 30.0f;
    light.fFactor = 3.0f;
    light.afPosition[0] = 5.0f;
    light.afPosition[1] = -2.0f;
    light.afPosition[2] = 7.0f;
    return light;
}

// A record whose maximum radius is animated, so it plays at rate 1.
SLightSource AnimatedRecord(const char* szName, int32_t iKind) {
    SLightSource light = Record(szName, iKind);
    light.iLoopMode = 1;
    light.fLength = 1000.0f;
    // The curve rises by 1 per unit of time, so the radius at time t is 10 + t; at 500 it is 510.
    // Its last key lies at the length of 1000 set above.
    light.distanceEndCurve = Curve({{0.0f, 10.0f}, {1000.0f, 1010.0f}});
    return light;
}

// Compares exactly, without a tolerance, so it suits values that are stored or clamped but not
// ones that come out of a calculation.
void ExpectColour(const CColor& c, float r, float g, float b, float a) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

}  // namespace

// A light built without a name has no render light. The setters are called first with values
// unlike the defaults, so the reads below show that nothing was kept.
TEST(SceneLight, WithoutRenderLightEveryCallIsHarmlessAndReadsDefaults) {
    CSceneLight light;
    EXPECT_EQ(light.GetRenderLight(), nullptr);
    light.Activate();
    light.SetLightFlag(true);
    light.SetRenderLightFlag(true);
    light.SetAnimationTime(4.0f);
    light.SetLightMask(0xffu);
    light.AddLightMaskBit(3);
    light.RemoveLightMaskBit(3);
    light.SetFactor(2.0f);
    light.SetColor0(CColor(0.5f, 0.5f, 0.5f, 0.5f));
    light.SetColor1(CColor(0.5f, 0.5f, 0.5f, 0.5f));
    light.SetResource(nullptr);
    light.Update(0.1f);

    EXPECT_FALSE(light.GetLightFlag());
    EXPECT_FALSE(light.GetRenderLightFlag());
    EXPECT_EQ(light.GetAnimationTime(), 0.0f);
    EXPECT_EQ(light.GetLightMask(), 0u);
    EXPECT_FALSE(light.HasLightMaskBit(3));
    EXPECT_EQ(light.GetFactor(), 0.0f);
    EXPECT_FALSE(light.IsLit());
    // White is the answer when there is no render light. A light that has one but is not bound to
    // a set reads zero colours instead.
    for (const CColor& c : {light.GetColor0(), light.GetColor1(), light.GetColor2(), light.GetColor3()})
        ExpectColour(c, 1.0f, 1.0f, 1.0f, 1.0f);
    base::global::CRntVector<engine::render::IRenderItem*> items;
    light.CollectRenderItems(items);
    // Nothing is added to the list, not even a null entry that a caller would have to skip.
    EXPECT_EQ(items.GetCount(), 0u);
    light.Deactivate();
}

TEST(SceneLight, EachKindOwnsItsNamedRenderLightAndAnswersItsNames) {
    SFlushAtEnd flush;
    CSceneLightDirectional directional(CStrId("Sun"));
    CSceneLightSpot spot(CStrId("Lamp"));
    CSceneLightOmni omni(CStrId("Bulb"));
    CSceneLightAmbient ambient(CStrId("Fill"));
    // One row per kind. The getter for the kind's own render light has a different name in each
    // class, so its result is stored as a bool when the row is built.
    struct SCase {
        CSceneLight* pLight;
        const char* szClass;
        const char* szRenderClass;
        const char* szName;
        bool bKindLight;
    };
    const SCase cases[] = {
        {&directional, "CSceneLightDirectional", "CRenderLightDirectional", "Sun",
         directional.GetRenderLightDirectional() != nullptr},
        {&spot, "CSceneLightSpot", "CRenderLightSpot", "Lamp", spot.GetRenderLightSpot() != nullptr},
        {&omni, "CSceneLightOmni", "CRenderLightOmni", "Bulb", omni.GetRenderLightOmni() != nullptr},
        {&ambient, "CSceneLightAmbient", "CRenderLightAmbient", "Fill", ambient.GetRenderLightAmbient() != nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szClass);
        CSceneLight& light = *c.pLight;
        EXPECT_TRUE(c.bKindLight);
        EXPECT_EQ(light.GetName(), CStrId(c.szName));
        // The address must equal the CSceneLight pointer, because callers cast the result of
        // GetInterface straight to the class they asked for.
        EXPECT_EQ(light.GetInterface(c.szClass), static_cast<void*>(c.pLight));
        EXPECT_EQ(light.GetInterface("CSceneLight"), static_cast<void*>(c.pLight));
        EXPECT_NE(light.GetInterface("CSceneItem"), nullptr);
        ASSERT_NE(light.GetRenderLight(), nullptr);
        EXPECT_NE(light.GetRenderLight()->GetInterface(c.szRenderClass), nullptr);
        // The render light is given the scene light's name.
        EXPECT_EQ(RenderLightOf(light)->GetName(), CStrId(c.szName));

        // Activation is the render light's; the scene collects it as the light's one render item.
        EXPECT_FALSE(light.GetRenderLight()->IsVisible());
        light.Activate();
        EXPECT_TRUE(light.GetRenderLight()->IsVisible());
        base::global::CRntVector<engine::render::IRenderItem*> items;
        light.CollectRenderItems(items);
        ASSERT_EQ(items.GetCount(), 1u);
        EXPECT_EQ(items[0], static_cast<engine::render::IRenderItem*>(light.GetRenderLight()));
        TSceneItemCache record;
        light.SetCacheRecord(&record);
        // The record receives the render item as soon as it is attached, without an update.
        EXPECT_EQ(record.m_pRenderItem, items[0]);
        // The record lives for one pass of the loop but the light lives longer, so it has to be
        // detached before the record goes out of scope.
        light.SetCacheRecord(nullptr);
        light.Deactivate();
        EXPECT_FALSE(light.GetRenderLight()->IsVisible());
    }
}

TEST(SceneLight, ParametersReachTheGraphicsLight) {
    SFlushAtEnd flush;
    CSceneLightOmni light(CStrId("Bulb"));
    // The graphics light at the far end of the chain. Values are set on the scene light and read
    // here to show that they passed through the render light.
    qvapi::light::CLight* pGfx = RenderLightOf(light)->GetGfxLight();
    ASSERT_NE(pGfx, nullptr);

    // An unbound light: zero colours, factor 1.
    ExpectColour(light.GetColor2(), 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(light.GetFactor(), 1.0f);
    EXPECT_FALSE(light.IsLit());

    // This flag ends up as shadow casting on the graphics light, while the next one enables or
    // disables the render light.
    light.SetLightFlag(true);
    EXPECT_TRUE(light.GetLightFlag());
    EXPECT_TRUE(pGfx->GetCastsShadows());
    light.SetRenderLightFlag(false);
    EXPECT_FALSE(light.GetRenderLightFlag());
    EXPECT_FALSE(light.GetRenderLight()->IsEnabled());

    // Colours keep the light record's numbering; reads are clamped.
    light.SetColor0(CColor(0.1f, 0.2f, 0.3f, 0.4f));
    // Values outside 0 to 1 on purpose. The graphics light keeps the 2 as it is, while GetColor1
    // returns 1 for it and 0 for the -1.
    light.SetColor1(CColor(2.0f, -1.0f, 0.5f, 1.0f));
    light.SetColor2(CColor(0.3f, 0.3f, 0.3f, 0.3f));
    light.SetColor3(CColor(0.7f, 0.8f, 0.9f, 1.0f));
    EXPECT_EQ(pGfx->GetColour(0)[2], 0.3f);
    EXPECT_EQ(pGfx->GetColour(1)[0], 2.0f);
    EXPECT_EQ(pGfx->GetColour(2)[0], 0.3f);
    EXPECT_EQ(pGfx->GetColour(3)[1], 0.8f);
    ExpectColour(light.GetColor0(), 0.1f, 0.2f, 0.3f, 0.4f);
    ExpectColour(light.GetColor1(), 1.0f, 0.0f, 0.5f, 1.0f);
    ExpectColour(light.GetColor3(), 0.7f, 0.8f, 0.9f, 1.0f);

    // Lit needs a positive factor and a coloured colour 1.
    EXPECT_TRUE(light.IsLit());
    // Colour 1 is still coloured here, so the factor alone makes the light unlit.
    light.SetFactor(0.0f);
    EXPECT_EQ(pGfx->GetFactor(), 0.0f);
    EXPECT_FALSE(light.IsLit());
    light.SetFactor(0.5f);
    // The factor is positive again, so now the black colour decides. An alpha of 1 does not count
    // as colour.
    light.SetColor1(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(light.IsLit());
}

TEST(SceneLight, MaskBitsTakeTheirIndexModulo32AndRebuildTheGroupList) {
    SFlushAtEnd flush;
    CSceneLightSpot light(CStrId("Lamp"));
    engine::render::IRenderLight& render = *light.GetRenderLight();
    // 5 is bits 0 and 2, so the group list has two entries.
    light.SetLightMask(0x5u);
    EXPECT_EQ(render.GetLightGroupCount(), 2);
    // 33 modulo 32 is bit 1, which turns mask 5 into 7.
    light.AddLightMaskBit(33);
    EXPECT_EQ(light.GetLightMask(), 0x7u);
    EXPECT_TRUE(light.HasLightMaskBit(1));
    // 65 modulo 32 is bit 1 as well; reading wraps in the same way as setting.
    EXPECT_TRUE(light.HasLightMaskBit(65));
    EXPECT_EQ(render.GetLightGroupCount(), 3);
    // The list now holds groups 0, 1 and 2, in rising order.
    EXPECT_EQ(render.GetLightGroupAt(1), 1);

    // Clearing a bit that is not set changes nothing, and the list stays right.
    light.RemoveLightMaskBit(4);
    EXPECT_EQ(light.GetLightMask(), 0x7u);
    EXPECT_EQ(render.GetLightGroupCount(), 3);
    // 32 wraps to bit 0, so 7 becomes 6 and the list shrinks to groups 1 and 2.
    light.RemoveLightMaskBit(32);
    EXPECT_EQ(light.GetLightMask(), 0x6u);
    EXPECT_EQ(render.GetLightGroupCount(), 2);
    EXPECT_EQ(render.GetLightGroupAt(0), 1);
    // Only positions 0 and 1 are left; a position past the end gives -1.
    EXPECT_EQ(render.GetLightGroupAt(2), -1);
}

TEST(SceneLight, AnimationStepsThirtyTimesPerSecondOfSceneTime) {
    CHeldRes set(lighttest::WriteLights({AnimatedRecord("Bulb", 3)}));
    // The set has to be loaded before a light can be bound to it.
    ASSERT_TRUE(set->Load());
    SFlushAtEnd flush;
    struct SCase {
        const char* szWhat;
        std::vector<float> frames;
        std::vector<float> steps;  // total steps after each frame
    };
    // A step takes about 0.0333333 seconds. A frame of 0.1 gives 3 steps; two frames of 0.02 give
    // none and then one, because the first 0.02 is carried over. A step is taken only when more
    // than its time has built up.
    const SCase cases[] = {
        {"a long frame catches up", {0.1f}, {3.0f}},
        {"short frames add up", {0.02f, 0.02f}, {0.0f, 1.0f}},
        {"one step's time exactly is not yet a step", {0.0333333f}, {0.0f}},
        {"a frame of 0 steps nothing", {0.0f}, {0.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // A new light for each case, so time left over from one case cannot add a step to the
        // next.
        CSceneLightOmni light(CStrId("Bulb"));
        light.SetResource(set.Get());
        // At speed 1 a step moves the animation time by 1, so the difference from fStart is the
        // number of steps.
        ASSERT_EQ(light.GetRenderLight()->GetAnimationSpeed(), 1.0f);
        const float fStart = light.GetAnimationTime();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            light.OnTransformUpdated(c.frames[i]);
            EXPECT_EQ(light.GetAnimationTime() - fStart, c.steps[i]) << "after frame " << i;
        }
    }

    CSceneLightOmni light(CStrId("Bulb"));
    light.OnTransformUpdated(0.1f);
    // Three steps of 0.0333333 use up 0.0999999 of the 0.1, and the tiny rest stays for the next
    // frame. This light is not bound to a set, so time builds up without an animation too.
    EXPECT_GT(light.GetStepAccumulator(), 0.0f);
    EXPECT_LT(light.GetStepAccumulator(), 0.000001f);
    // A time no number of steps can use up leaves nothing behind.
    light.OnTransformUpdated(INFINITY);
    // Infinity less a step is still infinity, so taking steps off until the time is used up would
    // never end. The rest is dropped instead.
    EXPECT_EQ(light.GetStepAccumulator(), 0.0f);
}

TEST(SceneLight, SetAnimationTimeStopsThePlaybackAndMarksTheNode) {
    CHeldRes set(lighttest::WriteLights({AnimatedRecord("Lamp", 2)}));
    ASSERT_TRUE(set->Load());
    SFlushAtEnd flush;
    CSceneLightSpot light(CStrId("Lamp"));
    light.SetResource(set.Get());
    // Clears the mark a new or newly bound light may carry, so that the mark seen below can come
    // only from SetAnimationTime.
    light.Update(0.0f);
    EXPECT_FALSE(light.NeedsUpdate());

    light.SetAnimationTime(500.0f);
    EXPECT_TRUE(light.NeedsUpdate());
    EXPECT_EQ(light.GetAnimationTime(), 500.0f);
    // Speed 0 is what stops the playback; a bound animated light starts at 1.
    EXPECT_EQ(light.GetRenderLight()->GetAnimationSpeed(), 0.0f);
    // The curve was evaluated at that time: radius 10 + 500.
    EXPECT_FLOAT_EQ(light.GetRenderLightSpot()->GetRadiusMaxAttenuation(), 510.0f);

    // Later updates hold the time and take the evaluated bounds.
    light.Update(1.0f);
    // A full second would otherwise be worth about 30 steps.
    EXPECT_EQ(light.GetAnimationTime(), 500.0f);
    CSphere sphere;
    light.GetBoundingSphere(sphere);
    // The light's bounds use the animated radius at time 500, not the first key's 10.
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 510.0f);
}

TEST(SceneLight, UpdateSkipsHiddenLightsAndNotUpdatableOnesForPositiveTimes) {
    CHeldRes set(lighttest::WriteLights({AnimatedRecord("Sun", 1)}));
    ASSERT_TRUE(set->Load());
    SFlushAtEnd flush;
    CSceneLightDirectional light(CStrId("Sun"));
    light.SetResource(set.Get());

    light.SetUpdatable(false);
    light.OnTransformUpdated(0.1f);
    // The skipped time is not saved up either, so the light does not jump ahead once it may update
    // again.
    EXPECT_EQ(light.GetStepAccumulator(), 0.0f);
    EXPECT_EQ(light.GetAnimationTime(), 0.0f);
    // A time of 0 is still processed: the bounds are taken.
    light.GetRenderLight()->SetPosition(CVector3D(4.0f, 0.0f, 0.0f));
    light.OnTransformUpdated(0.0f);
    CSphere sphere;
    light.GetBoundingSphere(sphere);
    // The render light was moved directly, so 4 can reach the light's bounds only through the
    // update with time 0.
    EXPECT_EQ(sphere.GetCenter().x, 4.0f);

    light.SetUpdatable(true);
    light.SetVisible(false);
    light.OnTransformUpdated(0.1f);
    // Updatable again but hidden, which is enough to skip the frame.
    EXPECT_EQ(light.GetAnimationTime(), 0.0f);
    light.SetVisible(true);
    light.OnTransformUpdated(0.1f);
    // Only this last frame counts, 0.1 seconds or 3 steps. Had the hidden frame been kept, the
    // time would be about 6.
    EXPECT_EQ(light.GetAnimationTime(), 3.0f);
}

TEST(SceneLight, SpotAndOmniStandWhereTheirRecordPutsThem) {
    CHeldRes set(lighttest::WriteLights({Record("Lamp", 2), Record("Bulb", 3)}));
    ASSERT_TRUE(set->Load());
    SFlushAtEnd flush;
    CSceneLightSpot spot(CStrId("Lamp"));
    CSceneLightOmni omni(CStrId("Bulb"));
    for (CSceneLight* pLight : {static_cast<CSceneLight*>(&spot), static_cast<CSceneLight*>(&omni)}) {
        SCOPED_TRACE(pLight->GetName().GetText());
        TSceneItemCache record;
        // Attached before the set is bound, so the checks below see what binding alone writes into
        // the record, without an update.
        pLight->SetCacheRecord(&record);
        pLight->SetResource(set.Get());
        CVector3D position;
        pLight->GetPosition(position);
        EXPECT_EQ(position.x, 5.0f);
        EXPECT_EQ(position.y, -2.0f);
        EXPECT_EQ(position.z, 7.0f);
        EXPECT_EQ(record.m_fCenterX, 5.0f);
        EXPECT_EQ(record.m_fCenterZ, 7.0f);
        // The radius is the record's distance end of 30, not its start of 2.
        EXPECT_EQ(record.m_fRadius, 30.0f);
        EXPECT_EQ(pLight->GetFactor(), 3.0f);

        // Moving the node moves the light; a change of visibility takes its bounds again.
        pLight->SetPosition(CVector3D(1.0f, 2.0f, 3.0f));
        CVector3D lightPosition;
        pLight->GetRenderLight()->GetPosition(lightPosition);
        EXPECT_EQ(lightPosition.y, 2.0f);
        // Moves the render light without telling the node, which stays at 1, 2, 3. From here on an
        // x of 9 means the bounds were taken again and an x of 1 means they were not.
        pLight->GetRenderLight()->SetPosition(CVector3D(9.0f, 9.0f, 9.0f));
        // The light is already visible, so this call changes nothing.
        pLight->SetVisible(true);
        EXPECT_EQ(record.m_fCenterX, 1.0f) << "no change, no refresh";
        pLight->SetVisible(false);
        pLight->GetPosition(position);
        // Hiding the light also moves the node to where its render light stands.
        EXPECT_EQ(position.x, 9.0f);
        EXPECT_EQ(record.m_fCenterX, 9.0f);
        EXPECT_EQ(record.m_uFlags & TSceneItemCache::E_VISIBLE, 0u);
        // The record ends with this pass of the loop while the light lives on.
        pLight->SetCacheRecord(nullptr);
    }
}

TEST(SceneLight, DirectionalAndAmbientStayWhereTheNodeIs) {
    CHeldRes set(lighttest::WriteLights({Record("Sun", 1), Record("Fill", 4)}));
    ASSERT_TRUE(set->Load());
    SFlushAtEnd flush;
    CSceneLightDirectional directional(CStrId("Sun"));
    CSceneLightAmbient ambient(CStrId("Fill"));
    directional.SetResource(set.Get());
    ambient.SetResource(set.Get());
    CVector3D position;
    directional.GetPosition(position);
    // The record's x is 5, so 0 shows that binding leaves the node alone for these two kinds,
    // unlike spot and omni lights.
    EXPECT_EQ(position.x, 0.0f);
    ambient.GetPosition(position);
    EXPECT_EQ(position.x, 0.0f);

    // The ambient light follows its node's world position on update.
    ambient.SetPosition(CVector3D(3.0f, 4.0f, 0.0f));
    // 0.01 seconds is less than one animation step, so the position is passed on even when no step
    // is due.
    ambient.Update(0.01f);
    CVector3D lightPosition;
    ambient.GetRenderLight()->GetPosition(lightPosition);
    EXPECT_EQ(lightPosition.x, 3.0f);
    EXPECT_EQ(lightPosition.y, 4.0f);

    // The directional light's bounds are the render light's: never culled.
    directional.Update(0.01f);
    CSphere sphere;
    directional.GetBoundingSphere(sphere);
    // The record's distance end of 30 plays no part in this radius.
    EXPECT_EQ(sphere.GetRadius(), CRenderLight::kUnculledRadius);
}
